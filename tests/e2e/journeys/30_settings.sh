#!/usr/bin/env bash
# The settings window, driven as a user (opened by the toolbar's 设置 and by
# 按钮4): each message of a save in its order, every one a notice titled
# "提示" that closes by itself after about five seconds; a title or password
# the file cannot hold is refused; a save that cannot be written says
# "保存失败" and the old password still holds. What was saved holds at the
# next start: the new password opens the notebook and the title is its
# caption; an empty title gives the default caption again. The password
# boxes' labels draw their text in the middle of their rectangles.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
SETTINGS=设置
TITLE=编辑框4_title IDLE_CLOSE=选择框2_30秒消失 OLD=编辑框1_旧密码 NEW=编辑框2_新密码 CONFIRM=编辑框3_新密码2 SAVE=按钮1_Save

login() {
  start_program
  drv wait-window Login >/dev/null
  drv set-text Login 编辑框2 "$1"
  drv click Login 按钮2
}

# passwords OLD NEW CONFIRM: typed into the three password boxes.
passwords() {
  drv set-text "$SETTINGS" "$OLD" "$1"
  drv set-text "$SETTINGS" "$NEW" "$2"
  drv set-text "$SETTINGS" "$CONFIRM" "$3"
}

# expect_record FIELD1..FIELD5: what dat.dll holds.
expect_record() {
  local k=1 field
  for field in "$@"; do
    expect_eq "field $k of dat.dll" "$field" "$(inspect field "$k" "$INC/dat.dll")"
    k=$((k + 1))
  done
}

SS_CENTERIMAGE=$((0x200))

# expect_label_in_middle LABEL TEXT: the label keeps its place and size (in
# the group box 分组框2 at 8, 136) and has its text in the middle of its
# height, to a pixel, in the screenshot $SHOT of the window, frame and all
# (its client area begins at $CLIENT_ORIGIN).
expect_label_in_middle() {
  local label=$1 place=$2 left top width height text_box text_height text_top client_left client_top
  expect_eq "$label's place and size" "$place" "$(drv place "$SETTINGS" "$label")"
  (($(drv style "$SETTINGS" "$label") & SS_CENTERIMAGE)) || fail "$label is not centred vertically"
  read -r left top width height <<<"$place"
  read -r client_left client_top <<<"$CLIENT_ORIGIN"
  left=$((left + client_left)) top=$((top + client_top))
  # What differs from the window's background inside the label: its text.
  text_box=$(convert "$SHOT" -crop "${width}x${height}+${left}+${top}" +repage -fuzz 20% -trim \
    -format '%h %Y' info:)
  read -r text_height text_top <<<"$text_box"
  text_top=${text_top#+}
  local off=$((2 * text_top + text_height - height))
  ((off >= -2 && off <= 2)) ||
    fail "$label's text lies at $text_top to $((text_top + text_height)) of its $height px"
}

# save_says TEXT: 保存(&S) brings this notice, which is then closed with OK.
save_says() {
  drv click "$SETTINGS" "$SAVE"
  expect_eq "the notice" "$1" "$(drv message-box 提示)"
  close_notice
}

step "first start: the window opens empty"
fresh_run_folder
hour=$(hour_now)
login "$hour"
drv wait-window "$MAIN" >/dev/null
drv set-text "$MAIN" 超级编辑框1 '第一行\r\nQQ: 12345'
open_settings
expect_eq "the title box" "" "$(drv get-text "$SETTINGS" "$TITLE")"
SHOT=$(screenshot settings "$SETTINGS")
CLIENT_ORIGIN=$(drv client-origin "$SETTINGS")
expect_label_in_middle 透明标签1 "24 184 56 32"
expect_label_in_middle 透明标签2 "24 226 56 32"
expect_label_in_middle 透明标签3 "24 269 56 32"

step "the checks, in their order"
drv set-text "$SETTINGS" "$TITLE" '我的密码本'
passwords wrong abcdef abcdeg
screenshot settings-typed "$SETTINGS"
drv click "$SETTINGS" "$SAVE"
expect_eq "the notice" 两次密码输入不一致 "$(drv message-box 提示)"
screenshot timed-notice 提示
close_notice
passwords wrong "" ""
save_says 密码不能为空
passwords wrong abcdef abcdef
save_says 旧密码错误,如果您未修改过，默认为程序启动时的当前小时数。
passwords "$hour" abcde abcde
save_says 新密码必须至少6位
expect_no_file "$INC/dat.dll"

step "a title the file cannot hold is refused"
drv set-text "$SETTINGS" "$TITLE" '笑脸 😀'
passwords "$hour" 新密码12 新密码12
save_says 标题或密码包含无法保存的字符
drv set-text "$SETTINGS" "$TITLE" 'a***{***}**b'
save_says 标题或密码包含无法保存的字符
expect_no_file "$INC/dat.dll"

step "a save stores notes, options, title and password"
drv set-text "$SETTINGS" "$TITLE" '我的密码本'
drv click "$SETTINGS" "$IDLE_CLOSE"
save_says 保存完成。
expect_record $'第一行\r\nQQ: 12345' 假 真 我的密码本 新密码12
expect_files "$BAK"
expect_eq "the window keeps what was typed" '我的密码本' "$(drv get-text "$SETTINGS" "$TITLE")"

step "a notice closes by itself after about five seconds"
drv click "$SETTINGS" "$SAVE"  # the hour is no longer the password
expect_eq "the notice" 旧密码错误,如果您未修改过，默认为程序启动时的当前小时数。 "$(drv message-box 提示)"
shown=$(date +%s%N)
drv wait-gone 提示 9000 >/dev/null
elapsed=$((($(date +%s%N) - shown) / 1000000))
((elapsed >= 3500 && elapsed <= 8000)) || fail "the notice closed after $elapsed ms"
echo "   closed by itself after $elapsed ms (of the driver's watch)"

step "a second click while a notice shows brings a second; both close by themselves"
drv click "$SETTINGS" "$SAVE"
drv message-box 提示 >/dev/null
drv click "$SETTINGS" "$SAVE"
sleep 1
expect_eq "notices shown" 2 "$(xdotool search --onlyvisible --name '^提示$' | wc -l)"
drv wait-gone 提示 9000 >/dev/null

step "closing the window discards what was typed; the notebook goes on"
drv set-text "$SETTINGS" "$TITLE" 'not saved'
drv close "$SETTINGS"
drv wait-gone "$SETTINGS" >/dev/null
expect_eq "the caption is set at start only" "$MAIN" "$(drv get-text "$MAIN")"
drv key "$MAIN" 超级编辑框1 ESCAPE
expect_exit 0

step "the next start: the new password, the title as caption"
login "$hour"
expect_eq "the start hour is refused" Login "$(drv wait-window Login >/dev/null; drv get-text Login)"
drv set-text Login 编辑框2 新密码12
drv click Login 按钮2
drv wait-window 我的密码本 >/dev/null
expect_eq "the notes" '第一行\r\nQQ: 12345' "$(drv get-text 我的密码本 超级编辑框1)"
drv click 我的密码本 按钮4  # the spare button opens it as well
drv wait-window "$SETTINGS" >/dev/null
expect_eq "the title box" '我的密码本' "$(drv get-text "$SETTINGS" "$TITLE")"

step "an empty title is stored; the snapshot holds the file before"
cp "$INC/dat.dll" "$WORK/dat.before"
drv set-text "$SETTINGS" "$TITLE" ''
passwords 新密码12 新密码12 新密码12
save_says 保存完成。
expect_record $'第一行\r\nQQ: 12345' 假 真 "" 新密码12
expect_same_file "$WORK/dat.before" "$(ls "$BAK"/Save_* | tail -n1)"
drv close "$SETTINGS"
drv wait-gone "$SETTINGS" >/dev/null
drv key 我的密码本 超级编辑框1 ESCAPE
expect_exit 0
login 新密码12
drv wait-window "$MAIN" >/dev/null
drv key "$MAIN" 超级编辑框1 ESCAPE
expect_exit 0

step "a save that cannot be written says so; the old password still holds"
fresh_run_folder
mkdir -p "$INC/dat.dll"
hour=$(hour_now)
log_in_past_damage "$hour"
open_settings
passwords "$hour" abcdef abcdef
save_says 保存失败
passwords "$hour" abcdef abcdef
save_says 保存失败
expect_dir "$INC/dat.dll"
expect_files "$BAK"
drv close "$SETTINGS"
drv wait-gone "$SETTINGS" >/dev/null
expect_running

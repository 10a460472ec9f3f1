#!/usr/bin/env bash
# No failure is reported as success: a save that cannot be written says
# "保存失败" and damages nothing; closing then asks whether to quit anyway, and
# No keeps the notes. Empty notes of the reserved items are not saved, and
# notes the file cannot hold (a character GBK lacks, the field separator) are
# refused with their own message.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器

# save_says TEXT: the toolbar's save shows this box, which is then closed.
# Typing after the box goes where the focus was before it: the search box.
save_says() {
  drv toolbar-click "$MAIN" 工具条1 0
  expect_eq "the box after saving" "$1" "$(drv message-box 提示)"
  drv answer 提示 OK
  drv wait-gone 提示 >/dev/null
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)" type z
  for _ in $(seq 20); do [ "$(drv get-text "$MAIN" 编辑框1)" = z ] && break; sleep 0.1; done
  expect_eq "typed after the box" z "$(drv get-text "$MAIN" 编辑框1)"
  drv set-text "$MAIN" 编辑框1 ""
}

step "a folder standing where dat.dll must go: the save fails"
fresh_run_folder
mkdir -p "$INC/dat.dll"
hour=$(hour_now)
log_in_past_damage "$hour"
drv set-text "$MAIN" 超级编辑框1 "notes that cannot be written"
save_says 保存失败
expect_dir "$INC/dat.dll"
expect_files "$BAK"
expect_running

step "closing after a failed save asks; No keeps the notes"
drv key "$MAIN" 超级编辑框1 ESCAPE
expect_eq "the question" 保存失败，仍要退出吗？ "$(drv message-box 确认？)"
drv answer 确认？ NO
drv wait-gone 确认？ >/dev/null
expect_running
expect_eq "the notes kept" "notes that cannot be written" "$(drv get-text "$MAIN" 超级编辑框1)"
drv key "$MAIN" 超级编辑框1 ESCAPE
drv message-box 确认？ >/dev/null
drv answer 确认？ YES
expect_exit 0
expect_dir "$INC/dat.dll"
expect_files "$BAK"

step "a write that fails leaves the old dat.dll byte for byte"
fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "stored notes" "" "" "" "pw1234"
cp "$INC/dat.dll" "$WORK/dat.before"
mkdir "$INC/dat.dll.~tmp"  # the temporary file cannot be made
log_in pw1234
drv set-text "$MAIN" 超级编辑框1 "notes that cannot be written"
save_says 保存失败
expect_same_file "$WORK/dat.before" "$INC/dat.dll"
drv key "$MAIN" 超级编辑框1 ESCAPE
drv message-box 确认？ >/dev/null
drv answer 确认？ YES
expect_exit 0
expect_same_file "$WORK/dat.before" "$INC/dat.dll"

step "empty notes are not saved"
fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "stored notes" "" "" "" "pw1234"
cp "$INC/dat.dll" "$WORK/dat.before"
log_in pw1234
drv set-text "$MAIN" 超级编辑框1 ""
save_says 内容为空不保存
expect_same_file "$WORK/dat.before" "$INC/dat.dll"

step "notes the file cannot hold are refused"
drv set-text "$MAIN" 超级编辑框1 "笑脸 😀"
save_says 内容包含无法保存的字符，请修改后再保存
drv set-text "$MAIN" 超级编辑框1 'a***{***}**b'
save_says 内容包含无法保存的字符，请修改后再保存
expect_same_file "$WORK/dat.before" "$INC/dat.dll"
expect_files "$BAK"

step "closing with such notes asks too"
drv set-text "$MAIN" 超级编辑框1 "笑脸 😀"
drv key "$MAIN" 超级编辑框1 ESCAPE
expect_eq "the question" 内容包含无法保存的字符，请修改后再保存，仍要退出吗？ "$(drv message-box 确认？)"
drv answer 确认？ YES
expect_exit 0
expect_same_file "$WORK/dat.before" "$INC/dat.dll"

step "closing with empty notes writes nothing and shows no notice"
log_in pw1234
drv set-text "$MAIN" 超级编辑框1 ""
drv key "$MAIN" 超级编辑框1 ESCAPE
expect_exit 0
expect_same_file "$WORK/dat.before" "$INC/dat.dll"
expect_files "$BAK"

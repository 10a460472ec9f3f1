#!/usr/bin/env bash
# Locking while the notebook runs. Ctrl+L saves the notes shown into their
# category's file, empties and covers the window under the caption 请登录
# and opens the login; the right password brings back the same item with its
# notes. Windows locking the session (sent by the driver: under Wine the
# registration never delivers it) locks the same way: at once from the main
# window, after the settings window was closed (nothing saved from it), and
# after an open question was answered No for the user who is away. Ctrl+L
# works from the about and history windows (closing them first) and does
# nothing in a box. Notes the save cannot keep (a failed write, an emoji)
# leave the window all the same and come back after the login. Cancel at a
# login of Ctrl+L ends the program with exit code 0 and the notes already
# saved.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器 LOCKED=请登录
TREE=树型框1 EDITOR=超级编辑框1 COVER=标签1_遮挡
TOOL_SETTINGS=设置 TOOL_HELP=帮助
# The editor's format for new text, which a lock must not lose.
EDITOR_FORMAT='微软雅黑 11 000000'
MENU=class:#32768 DELETE=2
SESSION_LOCK=7

editor() { drv get-text "$MAIN" $EDITOR; }
work_notes() { inspect category-notes "$INC/工作.dll"; }
# keys KEYS [WINDOW]: pressed in WINDOW (the main window) as on the keyboard.
keys() { xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^${2:-$MAIN}\$" | head -n1)" key "$1"; }
press_ctrl_l() { keys ctrl+l "$@"; }

# is_locked: the login is open over the main window, which shows nothing.
is_locked() {
  drv wait-window Login >/dev/null
  expect_eq "the caption" "$LOCKED" "$(drv get-text "$LOCKED")"
  expect_eq "the editor" "" "$(drv get-text "$LOCKED" $EDITOR)"
  expect_eq "the editor takes input" 0 "$(drv enabled "$LOCKED" $EDITOR)"
  expect_eq "the cover" 1 "$(drv visible "$LOCKED" $COVER)"
}

# back_on ITEM NOTES: after the right password, the same item and its notes.
back_on() {
  enter_password pw1234
  expect_selected "$1"
  expect_eq "the notes shown" "$2" "$(editor)"
  expect_eq "the editor's format" "$EDITOR_FORMAT" "$(drv editor-format "$MAIN" $EDITOR)"
  expect_eq "the editor takes input" 1 "$(drv enabled "$MAIN" $EDITOR)"
  expect_eq "the cover" 0 "$(drv visible "$MAIN" $COVER)"
}

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "默认笔记" "" "" "" "pw1234"
printf '[type]\r\n工作=工作\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
log_in pw1234
expect_eq "the editor's format" "$EDITOR_FORMAT" "$(drv editor-format "$MAIN" $EDITOR)"

step "Ctrl+L in a category: its notes saved, the window emptied and covered, the login open"
click_item 2
drv set-text "$MAIN" $EDITOR '邮箱: a@b.c\r\n密码: 第一版'
press_ctrl_l
is_locked
expect_eq "工作.dll" '邮箱: a@b.c\r\n密码: 第一版' "$(work_notes)"
expect_eq "dat.dll" 默认笔记 "$(inspect field 1 "$INC/dat.dll")"
screenshot 14_lock-locked >/dev/null  # the whole display: the login over the covered window

step "a wrong password changes nothing; the right one brings back 工作 and its notes"
drv set-text Login 编辑框2 wrong
drv click Login 按钮2
expect_eq "still locked" "$LOCKED" "$(drv get-text "$LOCKED")"
drv set-text Login 编辑框2 ""
back_on 2 '邮箱: a@b.c\r\n密码: 第一版'
expect_eq "the tree, not filled again" "$(printf '分类\n  默认分类\n  工作')" "$(drv tree-items "$MAIN" $TREE)"

step "the session locks: the same road"
drv set-text "$MAIN" $EDITOR '密码: 第二版'
drv session-change "$MAIN" $SESSION_LOCK
is_locked
expect_eq "工作.dll" '密码: 第二版' "$(work_notes)"
back_on 2 '密码: 第二版'

step "the session locks with the settings window open: it is closed first"
drv command "$MAIN" $TOOL_SETTINGS
drv wait-window 设置 >/dev/null
drv set-text 设置 编辑框1_旧密码 pw1234
drv session-change "$MAIN" $SESSION_LOCK
drv wait-gone 设置 >/dev/null
is_locked
back_on 2 '密码: 第二版'

for window in 关于 历史版本; do
  step "Ctrl+L in the $window window: closed first, then locked"
  if [ $window = 关于 ]; then drv command "$MAIN" $TOOL_HELP; else keys ctrl+h; fi
  drv wait-window $window >/dev/null
  press_ctrl_l $window
  drv wait-gone $window >/dev/null
  is_locked
  back_on 2 '密码: 第二版'
done

step "Ctrl+L with a box open does nothing: the keys are the box's"
menu_on 2 $DELETE
drv message-box 确认？ >/dev/null
press_ctrl_l 确认？
drv absent Login 1500
drv answer 确认？ NO
drv wait-gone 确认？ >/dev/null
expect_eq "the caption" "$MAIN" "$(drv get-text "$MAIN")"

step "Ctrl+L whose save fails: locks all the same, the notes held out of the window"
rm "$INC/工作.dll"
mkdir "$INC/工作.dll" # the write cannot replace a folder
drv set-text "$MAIN" $EDITOR '密码: 未保存'
press_ctrl_l
is_locked
enter_password pw1234
told 锁定时笔记未能保存，现已放回编辑框，请重新保存。
expect_selected 2
expect_eq "the notes put back" '密码: 未保存' "$(editor)"

step "the session locks all the same: the notes held, Cancel asks, the login puts them back"
drv session-change "$MAIN" $SESSION_LOCK
is_locked
drv click Login 按钮1
expect_eq "the question" 保存失败，仍要退出吗？ "$(drv message-box 确认？)"
drv answer 确认？ NO
enter_password pw1234
told 锁定时笔记未能保存，现已放回编辑框，请重新保存。
expect_selected 2
expect_eq "the notes put back" '密码: 未保存' "$(editor)"
rmdir "$INC/工作.dll"
keys ctrl+s
for _ in $(seq 50); do [ "$(work_notes 2>/dev/null)" = '密码: 未保存' ] && break; sleep 0.1; done
expect_eq "工作.dll, saved as usual" '密码: 未保存' "$(work_notes)"

step "notes GBK cannot hold (an emoji): out of the covered window, back after the login"
drv set-text "$MAIN" $EDITOR '密码: 😀'
drv session-change "$MAIN" $SESSION_LOCK
is_locked
enter_password pw1234
told 锁定时笔记未能保存，现已放回编辑框，请重新保存。
expect_eq "the notes put back" '密码: 😀' "$(editor)"
expect_eq "工作.dll, unchanged" '密码: 未保存' "$(work_notes)"

step "the session locks while a question is open: answered No, then locked"
drv set-text "$MAIN" $EDITOR '密码: 第三版'
menu_on 2 $DELETE
drv message-box 确认？ >/dev/null
drv session-change "$MAIN" $SESSION_LOCK
drv wait-gone 确认？ >/dev/null
is_locked
expect_eq "工作.dll" '密码: 第三版' "$(work_notes)"
expect_eq "the tree, 工作 kept" "$(printf '分类\n  默认分类\n  工作')" "$(drv tree-items "$LOCKED" $TREE)"

step "the session locks while the input box is open: cancelled, then locked"
back_on 2 '密码: 第三版'
menu_on 2 0
drv wait-window class:ChengyuInputBox >/dev/null
drv set-text class:ChengyuInputBox 编辑框1 "half a name"
drv session-change "$MAIN" $SESSION_LOCK
drv wait-gone class:ChengyuInputBox >/dev/null
is_locked
expect_eq "the tree, nothing added" "$(printf '分类\n  默认分类\n  工作')" "$(drv tree-items "$LOCKED" $TREE)"

step "Ctrl+L, then Cancel at its login: the program ends, the notes already saved"
back_on 2 '密码: 第三版'
press_ctrl_l
is_locked
drv click Login 按钮1
expect_exit 0
expect_eq "工作.dll at the end" '密码: 第三版' "$(work_notes)"

#!/usr/bin/env bash
# Find in every category. Ctrl+Shift+F opens 查找全部分类 over the main
# window, offering the main search box's text; 查找(&F) lists one line for
# each match in the default notes and in every category's file, the shown
# category in its unsaved text, and a damaged file once as 无法读取. Ctrl+C
# on a line copies it through the clipboard that forgets. 转到(&G) lands on a
# category that was not shown, the notes left saved first, with the match
# selected in the editor; Enter on a line does the same, offering the
# selection next time. Ctrl+L in the window closes it before the lock; Esc
# closes it.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
TREE=树型框1 EDITOR=超级编辑框1 SEARCH=编辑框1
FIND_ALL=查找全部分类
BOX=编辑框1_查找内容 LIST=列表框1_结果 STATUS=标签1_状态 FIND=按钮1_查找 GO_TO=按钮2_转到
PRIVATE_MARKS='ExcludeClipboardContentFromMonitorProcessing 00000000
CanIncludeInClipboardHistory 00000000
CanUploadToCloudClipboard 00000000'

editor() { drv get-text "$MAIN" $EDITOR; }
# keys KEYS [WINDOW]: pressed in WINDOW (the main window) as on the keyboard.
keys() { xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^${2:-$MAIN}\$" | head -n1)" key "$1"; }

open_find_all() {
  keys ctrl+shift+f
  drv wait-window $FIND_ALL >/dev/null
}

# search_done STATUS: the status line reaches STATUS within 10 s.
search_done() {
  for _ in $(seq 100); do [ "$(drv get-text $FIND_ALL $STATUS)" = "$1" ] && return 0; sleep 0.1; done
  expect_eq "the status line" "$1" "$(drv get-text $FIND_ALL $STATUS)"
}

# found_line INDEX: line INDEX of the list, as Ctrl+C on it copies it. The
# list keeps no text: its window draws the lines.
found_line() {
  drv copy-text before-the-copy
  drv list-click $FIND_ALL $LIST "$1"
  drv key-with ctrl $FIND_ALL $LIST C
  for _ in $(seq 50); do [ "$(drv clipboard)" != "text before-the-copy" ] && break; sleep 0.1; done
  drv clipboard | sed -n 's/^text //p'
}

# go_to INDEX: click line INDEX, then 转到(&G); the window closes.
go_to() {
  drv list-click $FIND_ALL $LIST "$1"
  for _ in $(seq 50); do [ "$(drv enabled $FIND_ALL $GO_TO)" = 1 ] && break; sleep 0.1; done
  drv click $FIND_ALL $GO_TO
  drv wait-gone $FIND_ALL >/dev/null
}

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" 'QQ 12345\r\n密码 PIN 0000' "" "" "" "pw1234"
printf '[type]\r\n工作=工作\r\n银行=银行\r\n杂项=杂项\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
inspect write-notes "$INC/工作.dll" "工作 PIN 1111"
printf 'not sealed' >"$INC/银行.dll"
inspect write-notes "$INC/杂项.dll" '第一行\r\n第二行\r\n卡号 6222 的 PIN 是 8888'
log_in pw1234

step "Ctrl+Shift+F opens the window with the main search box's text offered"
click_item 2
drv set-text "$MAIN" $EDITOR "工作 PIN 2222 未保存"
drv set-text "$MAIN" $SEARCH PIN
drv select "$MAIN" $EDITOR 0 0
open_find_all
expect_eq "the search box" PIN "$(drv get-text $FIND_ALL $BOX)"
expect_eq "the focus" $BOX "$(drv focus $FIND_ALL)"
expect_eq "转到(&G) before a search" 0 "$(drv enabled $FIND_ALL $GO_TO)"

step "查找(&F) lists every match in tree order, the shown notes unsaved, the damaged file once"
# Pressed as the Wine benchmark presses it, timed until the fourth line.
[[ $(drv time-list-lines $FIND_ALL $FIND $LIST 4) =~ ^[0-9]+\.[0-9]$ ]] || fail "no time in ms"
search_done '已查找 4/4 个分类，找到 3 处'
expect_eq "the lines" 4 "$(drv list-count $FIND_ALL $LIST)"
expect_eq "line 0" '[默认分类] 第 2 行：密码 PIN 0000' "$(found_line 0)"
expect_eq "line 1" '[工作] 第 1 行：工作 PIN 2222 未保存' "$(found_line 1)"
expect_eq "line 2" '[银行] 无法读取' "$(found_line 2)"
expect_eq "line 3" '[杂项] 第 3 行：卡号 6222 的 PIN 是 8888' "$(found_line 3)"
expect_eq "the copy's marks" "$PRIVATE_MARKS" "$(drv clipboard | grep -v '^text ')"
expect_eq "the status bar" '已复制，30 秒后清除剪贴板' "$(drv status-text "$MAIN" 状态条1)"
expect_eq "工作.dll, not saved by the search" "工作 PIN 1111" "$(inspect category-notes "$INC/工作.dll")"
screenshot 21_find_all $FIND_ALL >/dev/null

step "转到(&G) on a category not shown: 工作 saved first, 杂项 shown with the match selected"
go_to 3
expect_selected 4
expect_eq "the editor" '第一行\r\n第二行\r\n卡号 6222 的 PIN 是 8888' "$(editor)"
# 第一行 0-2, the break 3, 第二行 4-6, the break 7, "卡号 6222 的 " 8-17.
expect_eq "the selection" "18 21" "$(drv selection "$MAIN" $EDITOR)"
expect_eq "the focus" $EDITOR "$(drv focus "$MAIN")"
expect_eq "工作.dll" "工作 PIN 2222 未保存" "$(inspect category-notes "$INC/工作.dll")"
screenshot 21_find_all-landed "$MAIN" >/dev/null

step "the selection is offered next; Enter searches, and Enter on a line goes to it"
open_find_all
expect_eq "the search box" PIN "$(drv get-text $FIND_ALL $BOX)"
drv set-text $FIND_ALL $BOX 密码
drv key $FIND_ALL $BOX RETURN
search_done '已查找 4/4 个分类，找到 1 处'
drv list-click $FIND_ALL $LIST 0
drv key $FIND_ALL $LIST RETURN
drv wait-gone $FIND_ALL >/dev/null
expect_selected 1
expect_eq "the editor" 'QQ 12345\r\n密码 PIN 0000' "$(editor)"
expect_eq "the selection" "9 11" "$(drv selection "$MAIN" $EDITOR)"

step "Ctrl+L in the window closes it first, then locks; Esc closes it"
open_find_all
keys ctrl+l $FIND_ALL
drv wait-gone $FIND_ALL >/dev/null
drv wait-window Login >/dev/null
enter_password pw1234
expect_selected 1
open_find_all
drv key $FIND_ALL $LIST ESCAPE
drv wait-gone $FIND_ALL >/dev/null

drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0
expect_eq "the clipboard after the exit" empty "$(drv clipboard)"

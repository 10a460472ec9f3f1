#!/usr/bin/env bash
# Each press of "搜索(&C)" (or F3) selects the next occurrence after the
# current match, counting characters as the editor does: a match at position
# 0 moves on, Chinese text is selected exactly, a match on the third line is
# not shifted by the line breaks before it, and after the last match the next
# press starts again from the beginning.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器

fresh_run_folder
mkdir -p "$INC"
# Positions: abc 0-3, abc 7-10, 密码 4-6; line 2 from 11; line 3 from 15:
# abc 19-22, 密码 23-25.
inspect write-record "$INC/dat.dll" "abc 密码 abc\r\n第二行\r\n第三行 abc 密码" "" "" "" "pw1234"

log_in pw1234

# press TEXT EXPECTED...: each press selects what is expected next.
press() {
  local text=$1
  shift
  drv set-text "$MAIN" 编辑框1 "$text"
  for expected in "$@"; do
    drv click "$MAIN" 按钮1
    sleep 0.2
    expect_eq "selection after searching \"$text\"" "$expected" "$(drv selection "$MAIN" 超级编辑框1)"
    expect_eq "focus after searching" 超级编辑框1 "$(drv focus "$MAIN")"
  done
}

step "abc: from position 0 on, then over again"
press abc "0 3" "7 10" "19 22" "19 22" "0 3"
step "密码 (Chinese) continues after the last match"
press 密码 "4 6" "23 25" "23 25" "4 6"
step "letter case must match"
press ABC "4 6"

step "Enter in the search box presses 搜索(&C)"
drv set-text "$MAIN" 编辑框1 第三行
drv key "$MAIN" 编辑框1 RETURN
sleep 0.2
expect_eq "selection after Enter" "15 18" "$(drv selection "$MAIN" 超级编辑框1)"

step "F3 searches again, Ctrl+F goes to the search box"
drv set-text "$MAIN" 编辑框1 abc
window=$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)
xdotool windowfocus --sync "$window" key F3
sleep 0.3
expect_eq "selection after F3" "19 22" "$(drv selection "$MAIN" 超级编辑框1)"
xdotool windowfocus --sync "$window" key ctrl+f
sleep 0.3
expect_eq "focus after Ctrl+F" 编辑框1 "$(drv focus "$MAIN")"

drv sys-close "$MAIN"
expect_exit 0

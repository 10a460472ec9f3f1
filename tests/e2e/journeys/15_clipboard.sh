#!/usr/bin/env bash
# Copy and cut in the editor go through a clipboard that forgets: the text
# arrives with the three formats that keep it out of clipboard history and
# the cloud clipboard, the status bar says the clipboard will be emptied,
# and 30 s later it is (30 s from the copy, also when the window was busy
# for a while meanwhile), unless another program copied meanwhile, whose copy
# is left alone. Cut is one undoable edit; the exit empties our copy; in the
# search box the keys do what an edit box does.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
COPIED='已复制，30 秒后清除剪贴板'
# Each copy of ours carries these before the text.
PRIVATE_MARKS='ExcludeClipboardContentFromMonitorProcessing 00000000
CanIncludeInClipboardHistory 00000000
CanUploadToCloudClipboard 00000000'

fresh_run_folder
mkdir -p "$INC"
# Positions: "user: ann" 0-8, the line break 9, "pw: " 10-13, 工作42 14-17.
inspect write-record "$INC/dat.dll" "user: ann\r\npw: 工作42\r\nend" "" "" "" "pw1234"
log_in pw1234
window=$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)

keys() {
  xdotool windowfocus --sync "$window" key "$@"
  sleep 0.3
}
status() { drv status-text "$MAIN" 状态条1; }
notes() { drv get-text "$MAIN" 超级编辑框1; }
now() { date +%s%N; }
ms_since() { echo $((($(now) - $1) / 1000000)); }

# expect_our_copy TEXT: the clipboard holds TEXT with the marks, and the
# status bar counts.
expect_our_copy() {
  expect_eq "the clipboard" "$PRIVATE_MARKS"$'\n'"text $1" "$(drv clipboard)"
  expect_eq "the status bar" "$COPIED" "$(status)"
}

# wait_for_empty SINCE [LIMIT]: the clipboard is emptied 30 s after the copy
# whose key was pressed after SINCE, not before, and before LIMIT ms (34000);
# prints the milliseconds it took.
wait_for_empty() {
  local limit=${2:-34000}
  while [ "$(drv clipboard)" != empty ]; do
    (($(ms_since "$1") < limit)) || fail "the clipboard still holds the copy after $limit ms"
    sleep 0.5
  done
  local took
  took=$(ms_since "$1")
  ((took >= 30000)) || fail "the clipboard was emptied after $took ms, before 30 s"
  echo "$took"
}

step "Ctrl+C in the editor: the text with the marks, the status bar counts"
drv copy-text before
drv set-text "$MAIN" 编辑框1 工作42
drv click "$MAIN" 按钮1  # selects 14-18 and focuses the editor
sleep 0.3
expect_eq "focus" 超级编辑框1 "$(drv focus "$MAIN")"
copied=$(now)
keys ctrl+c
expect_our_copy 工作42
expect_eq "the notes" 'user: ann\r\npw: 工作42\r\nend' "$(notes)"
screenshot 15_clipboard-counting "$MAIN" >/dev/null

step "30 s after the copy the clipboard and the status bar are empty, though the window was busy"
# Held for 12 s the window misses 11 of its 1 s ticks: a count that added up
# ticks would empty the clipboard 11 s late. The bound leaves room for the
# period of the ticks and of this script's polling.
drv hold-busy "$MAIN" 12000
sleep 8
expect_our_copy 工作42
echo "   emptied after $(wait_for_empty "$copied" 33000) ms"
expect_eq "the status bar after the count" "" "$(status)"

step "cut is one edit Ctrl+Z takes back (Ctrl+X and Shift+Delete)"
for key in ctrl+x shift+Delete; do
  drv select "$MAIN" 超级编辑框1 4 14
  keys "$key"
  expect_our_copy ': ann\r\npw: '
  expect_eq "the notes after $key" 'user工作42\r\nend' "$(notes)"
  keys ctrl+z
  expect_eq "the notes after undoing $key" 'user: ann\r\npw: 工作42\r\nend' "$(notes)"
done

step "another program's copy during the count is left alone"
drv select "$MAIN" 超级编辑框1 0 4
copied=$(now)
keys ctrl+Insert
expect_our_copy user
drv copy-text theirs
sleep 1.5  # the next tick sees it
expect_eq "the status bar after another copy" "" "$(status)"
while (($(ms_since "$copied") < 32000)); do sleep 1; done
expect_eq "their copy after 32 s" "text theirs" "$(drv clipboard)"

step "in the search box the keys copy and cut as an edit box does"
keys ctrl+f  # focuses the search box with its text selected
expect_eq "focus" 编辑框1 "$(drv focus "$MAIN")"
keys ctrl+c
expect_eq "the clipboard after Ctrl+C in the search box" "text 工作42" "$(drv clipboard)"
expect_eq "the status bar" "" "$(status)"
keys shift+Delete
expect_eq "the search box after Shift+Delete" "" "$(drv get-text "$MAIN" 编辑框1)"
expect_eq "the clipboard after Shift+Delete in the search box" "text 工作42" "$(drv clipboard)"

step "no pop-up menu of the editor's own offers a copy"
# The middle of the editor, in the window's own coordinates.
xdotool mousemove --window "$window" 400 300 click 1
sleep 0.3
expect_eq "focus after a click" 超级编辑框1 "$(drv focus "$MAIN")"
xdotool mousemove --window "$window" 400 300 click 3
drv absent class:#32768 1000

step "the exit empties our copy"
drv select "$MAIN" 超级编辑框1 14 18
keys ctrl+c
expect_our_copy 工作42
drv sys-close "$MAIN"
expect_exit 0
expect_eq "the clipboard after the exit" empty "$(drv clipboard)"

#!/usr/bin/env bash
# The option "窗口没有焦点30秒后自动关闭": with it saved checked, another
# program in the foreground for 30 seconds makes the notebook close by its
# normal road, its notes saved; with it unchecked, the notebook stays open.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
NOTEPAD="Untitled - Notepad"

# Another program takes the foreground: Wine's notepad, focused through X.
foreground_elsewhere() {
  (cd "$WORK" && exec "$WINE" notepad </dev/null >"$WORK/notepad.log" 2>&1) &
  BACKGROUND[notepad]=$!  # ended with the journey, whatever happens
  drv wait-window "$NOTEPAD" >/dev/null
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$NOTEPAD\$" | head -n1)"
}

log_in_with_option() {
  fresh_run_folder
  mkdir -p "$INC"
  inspect write-record "$INC/dat.dll" "notes" "" "$1" "" "pw1234"
  log_in pw1234
  drv set-text "$MAIN" 1012 "typed before going away"
}

step "checked: the notebook closes itself, its notes saved"
log_in_with_option 真
foreground_elsewhere
sleep 20
expect_running
expect_exit 0 30
expect_eq "the saved notes" "typed before going away" "$(inspect field 1 "$INC/dat.dll")"
drv close "$NOTEPAD"
drv wait-gone "$NOTEPAD" >/dev/null

step "unchecked: it stays open"
log_in_with_option 假
foreground_elsewhere
sleep 40
expect_running
expect_eq "nothing saved meanwhile" notes "$(inspect field 1 "$INC/dat.dll")"
drv close "$NOTEPAD"
drv sys-close "$MAIN"
expect_exit 0

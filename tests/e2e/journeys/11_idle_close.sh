#!/usr/bin/env bash
# The option "窗口没有焦点30秒后自动关闭": with it saved checked, another
# program in the foreground for 30 seconds makes the notebook close by its
# normal road, its notes saved, and not before (its window still shows at
# 27 s); with it unchecked, the notebook stays open.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
NOTEPAD="Untitled - Notepad"

# Another program takes the foreground: Wine's notepad, focused through X.
# AWAY_MS: when the focus had left, in milliseconds.
foreground_elsewhere() {
  (cd "$WORK" && exec "$WINE" notepad </dev/null >"$WORK/notepad.log" 2>&1) &
  BACKGROUND[notepad]=$!  # ended with the journey, whatever happens
  drv wait-window "$NOTEPAD" >/dev/null
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$NOTEPAD\$" | head -n1)"
  AWAY_MS=$(date +%s%3N)
}

# until_away SECONDS: sleeps until that long after the focus left.
until_away() {
  local left=$((AWAY_MS + $1 * 1000 - $(date +%s%3N)))
  ((left > 0)) || fail "already $1 s after the focus left"
  sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
}

log_in_with_option() {
  fresh_run_folder
  mkdir -p "$INC"
  inspect write-record "$INC/dat.dll" "notes" "" "$1" "" "pw1234"
  log_in pw1234
  drv set-text "$MAIN" 超级编辑框1 "typed before going away"
}

step "checked: the notebook closes itself, its notes saved"
log_in_with_option 真
foreground_elsewhere
# It waits the whole 30 s: the window still shows 27 s after the focus left.
until_away 27
expect_running
expect_eq "the window 27 s after the focus left" 1 "$(drv visible "$MAIN")"
expect_exit 0 23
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

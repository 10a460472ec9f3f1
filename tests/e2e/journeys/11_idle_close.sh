#!/usr/bin/env bash
# The option "窗口没有焦点30秒后自动关闭": with it saved checked, another
# program in the foreground for 30 seconds makes the notebook close by its
# normal road, its notes saved, and not before (its window still shows at
# 27 s); with it unchecked, the notebook stays open. A window or box of its
# own left open does not hold the close up: a question is answered No, the
# about window closed. Notes that cannot be saved are locked away behind the
# login instead of asked about, and come back after it.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
TREE=树型框1 EDITOR=超级编辑框1
MENU=class:#32768 DELETE=2
NOTEPAD="Untitled - Notepad"

# Another program takes the foreground: Wine's notepad, focused through X.
# AWAY_MS: in milliseconds, the moment notepad was started. Wine may give its
# window the focus as soon as it shows, so the focus left at AWAY_MS or later,
# never before.
foreground_elsewhere() {
  AWAY_MS=$(date +%s%3N)
  (cd "$WORK" && exec "$WINE" notepad </dev/null >"$WORK/notepad.log" 2>&1) &
  BACKGROUND[notepad]=$!  # ended with the journey, whatever happens
  drv wait-window "$NOTEPAD" >/dev/null
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$NOTEPAD\$" | head -n1)"
}

# until_away SECONDS: sleeps until that long after AWAY_MS.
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

step "checked, a question left open: answered No, then the notebook closes"
fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "notes" "" 真 "" "pw1234"
printf '[type]\r\n工作=工作\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
log_in pw1234
click_item 2
drv set-text "$MAIN" $EDITOR "typed before the question"
menu_on 2 $DELETE
drv message-box 确认？ >/dev/null
foreground_elsewhere
expect_exit 0 40
expect_eq "工作's saved notes" "typed before the question" "$(inspect category-notes "$INC/工作.dll")"
expect_eq "工作, not deleted" "$(printf '[type]\r\n工作=工作\r')" "$(iconv -f GBK -t UTF-8 "$INC/config.ini")"
drv close "$NOTEPAD"
drv wait-gone "$NOTEPAD" >/dev/null

step "checked, the about window open and the save failing: locked instead, the notes back after the login"
log_in_with_option 真
drv command "$MAIN" 帮助
drv wait-window 关于 >/dev/null
rm "$INC/dat.dll"
mkdir "$INC/dat.dll"  # the write cannot replace a folder
foreground_elsewhere
drv wait-gone 关于 40000 >/dev/null
drv wait-window Login 5000 >/dev/null
expect_running
expect_eq "the caption" 请登录 "$(drv get-text 请登录)"
expect_eq "the covered editor" "" "$(drv get-text 请登录 $EDITOR)"
drv close "$NOTEPAD"
drv wait-gone "$NOTEPAD" >/dev/null
rmdir "$INC/dat.dll"
enter_password pw1234
told 锁定时笔记未能保存，现已放回编辑框，请重新保存。
expect_eq "the notes put back" "typed before going away" "$(drv get-text "$MAIN" $EDITOR)"
drv sys-close "$MAIN"
expect_exit 0
expect_eq "saved at the close" "typed before going away" "$(inspect field 1 "$INC/dat.dll")"

step "unchecked: it stays open"
log_in_with_option 假
foreground_elsewhere
sleep 40
expect_running
expect_eq "nothing saved meanwhile" notes "$(inspect field 1 "$INC/dat.dll")"
drv close "$NOTEPAD"
drv sys-close "$MAIN"
expect_exit 0

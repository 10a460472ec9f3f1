#!/usr/bin/env bash
# The worlds the end-to-end journeys run in. Each world is a private Wine
# prefix with the CJK font settings, a private Xvfb display and a persistent
# wineserver; journeys in different worlds cannot see each other's windows,
# so as many journeys run at once as there are worlds.
#
# Usage: wine-env.sh start [COUNT] | stop
#   start  stops whatever an earlier start left, creates COUNT worlds
#          (default 1) afresh and writes each one's settings to
#          $E2E_STATE/worlds/N/env.sh (N from 0) for the journeys
#   stop   in every world: ends the Windows programs of the prefix, the
#          wineserver and the display (by the process ids that start
#          recorded), and removes the prefix
# E2E_STATE defaults to build/e2e in the source tree.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
state=${E2E_STATE:-$root/build/e2e}
worlds=$state/worlds
# shellcheck source=../../scripts/wine-prefix.sh
source "$root/scripts/wine-prefix.sh"

export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
# No Mono or Gecko installers while the prefix is made, and no menu entries
# written to this machine's desktop.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'

# Xvfb runs no window manager. Wine's X11 driver would wait up to 2 s for
# one to confirm each window it hides (the login window, the saved notice,
# every message box) unless it manages the windows itself, as Windows does.
WORLD_SETTINGS='[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"'

say() { echo "wine-env: $*" >&2; }
die() { say "$*"; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_until() {
  local tries=$1
  shift
  until "$@"; do
    ((tries-- > 0)) || return 1
    sleep 0.1
  done
}

gone() { ! kill -0 "$1" 2>/dev/null; }

stop_pid() {
  local pid=$1
  [ -n "$pid" ] && ! gone "$pid" || return 0
  kill "$pid" 2>/dev/null || true
  wait_until 50 gone "$pid" || kill -9 "$pid" 2>/dev/null || true
}

# Debian's Wine keeps the server's socket in a temporary folder whose name
# the server writes into the prefix.
server_dir() {
  [ -f "$WINEPREFIX/wineserver" ] && echo "${TMPDIR:-/tmp}/$(cat "$WINEPREFIX/wineserver")"
}

# The socket appears when the server is ready, so no wine64 ever starts a
# second, short-lived server of its own.
server_ready() {
  local dir
  dir=$(server_dir) || return 1
  test -S "$(printf '%s/server-%x-%x/socket' "$dir" "$(stat -c '%d' "$WINEPREFIX")" \
    "$(stat -c '%i' "$WINEPREFIX")")"
}

# stop_world DIR
stop_world() {
  local dir=$1
  export WINEPREFIX=$dir/prefix
  if [ -f "$dir/env.sh" ]; then
    # shellcheck source=/dev/null
    source "$dir/env.sh"
    if [ -d "$WINEPREFIX" ]; then "$WINESERVER" -k >/dev/null 2>&1 || true; fi
    stop_pid "$E2E_WINESERVER_PID"
    stop_pid "$E2E_XVFB_PID"
    local server
    server=$(server_dir) || true
    [ -z "$server" ] || rm -rf "$server"
  fi
  rm -rf "$dir"
}

stop() {
  local dir
  for dir in "$worlds"/*/; do
    [ -d "$dir" ] && stop_world "${dir%/}"
  done
  return 0
}

# Xvfb picks a free display number itself and writes it to descriptor 3
# once it accepts connections. Sets DISPLAY and xvfb_pid.
start_display() {
  local dir=$1
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until 100 test -s "$dir/display" || die "Xvfb did not start (see $dir/xvfb.log)"
  export DISPLAY=:$(head -n1 "$dir/display")
}

# A server of our own that outlives every program: a program then starts in
# a fraction of a second instead of bringing the whole Wine session up.
start_wineserver() {
  local dir=$1
  setsid "$WINESERVER" -f -p </dev/null >"$dir/wineserver.log" 2>&1 &
  wineserver_pid=$!
  wait_until 100 server_ready || die "wineserver did not start (see $dir/wineserver.log)"
}

# The first world's prefix is made once; the others copy it, which takes a
# fraction of the time. The system folder's files (most of the prefix) are
# shared as hard links: Wine only reads them, and writes its registry files
# anew rather than in place.
copy_prefix() {
  local from=$1 to=$2
  mkdir -p "$to"
  (cd "$from" && find . -mindepth 1 -maxdepth 1 ! -name drive_c -exec cp -a {} "$to/" \;)
  mkdir -p "$to/drive_c"
  (cd "$from/drive_c" && find . -mindepth 1 -maxdepth 1 ! -name windows -exec cp -a {} "$to/drive_c/" \;)
  cp -al "$from/drive_c/windows" "$to/drive_c/windows"
}

write_env() {
  cat >"$1/env.sh" <<EOF
# Written by tests/e2e/wine-env.sh start; removed by its stop.
export WINEPREFIX='$WINEPREFIX' WINEDEBUG='$WINEDEBUG' WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export DISPLAY='$DISPLAY' LANG='$LANG' LC_ALL='$LC_ALL'
E2E_XVFB_PID=$xvfb_pid
E2E_WINESERVER_PID=$wineserver_pid
EOF
}

xvfb_pid='' wineserver_pid=''

# start_world N: world 0 makes the prefix, the others copy world 0's.
start_world() {
  local n=$1 dir=$worlds/$1
  mkdir -p "$dir"
  export WINEPREFIX=$dir/prefix
  xvfb_pid='' wineserver_pid=''
  start_display "$dir"
  write_env "$dir"
  if ((n == 0)); then
    create_wine_prefix "$dir" "$WORLD_SETTINGS" || die "the Wine prefix could not be made"
  else
    copy_prefix "$worlds/0/prefix" "$WINEPREFIX"
  fi
  start_wineserver "$dir"
  write_env "$dir"
}

start() {
  local count=${1:-1} started=$SECONDS
  [[ $count =~ ^[1-9][0-9]*$ ]] || die "the number of worlds must be 1 or more, not \"$count\""
  stop
  # Whatever fails half-way is taken down again.
  trap 'stop_pid "$xvfb_pid"; stop' EXIT
  for ((n = 0; n < count; n++)); do start_world "$n"; done
  trap - EXIT
  say "$count world(s) under $worlds, ready in $((SECONDS - started)) s"
}

case "${1:-}" in
  start) start "${2:-1}" ;;
  stop) stop ;;
  *) die "usage: $0 start [COUNT] | stop" ;;
esac

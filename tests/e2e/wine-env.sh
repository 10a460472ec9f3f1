#!/usr/bin/env bash
# The world the end-to-end journeys run in: a private Wine prefix with the
# CJK font settings, a private Xvfb display and a persistent wineserver.
#
# Usage: wine-env.sh start|stop
#   start  stops whatever an earlier start left, creates all three afresh
#          and writes their settings to $E2E_STATE/env.sh for the journeys
#   stop   ends the Windows programs of the prefix, the wineserver and the
#          display (by the process ids that start recorded), and removes
#          the prefix
# E2E_STATE defaults to build/e2e in the source tree.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
state=${E2E_STATE:-$root/build/e2e}
env_file=$state/env.sh
prefix=$state/prefix
# shellcheck source=../../scripts/wine-prefix.sh
source "$root/scripts/wine-prefix.sh"

export WINEPREFIX=$prefix WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
# No Mono or Gecko installers while the prefix is made, and no menu entries
# written to this machine's desktop.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'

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

stop() {
  [ -f "$env_file" ] || return 0
  # shellcheck source=/dev/null
  source "$env_file"
  if [ -d "$prefix" ]; then "$WINESERVER" -k >/dev/null 2>&1 || true; fi
  stop_pid "$E2E_WINESERVER_PID"
  stop_pid "$E2E_XVFB_PID"
  local server_dir
  server_dir=$(server_dir) || true
  [ -z "$server_dir" ] || rm -rf "$server_dir"
  rm -rf "$prefix" "$env_file"
}

# Xvfb picks a free display number itself and writes it to descriptor 3
# once it accepts connections.
start_display() {
  rm -f "$state/display"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until 100 test -s "$state/display" || die "Xvfb did not start (see $state/xvfb.log)"
  display=:$(head -n1 "$state/display")
  export DISPLAY=$display
}

# Debian's Wine keeps the server's socket in a temporary folder whose name
# the server writes into the prefix.
server_dir() {
  [ -f "$prefix/wineserver" ] && echo "${TMPDIR:-/tmp}/$(cat "$prefix/wineserver")"
}

# The socket appears when the server is ready, so no wine64 ever starts a
# second, short-lived server of its own.
server_ready() {
  local dir
  dir=$(server_dir) || return 1
  test -S "$(printf '%s/server-%x-%x/socket' "$dir" "$(stat -c '%d' "$prefix")" \
    "$(stat -c '%i' "$prefix")")"
}

# A server of our own that outlives every program: a program then starts in
# a fraction of a second instead of bringing the whole Wine session up.
start_wineserver() {
  setsid "$WINESERVER" -f -p </dev/null >"$state/wineserver.log" 2>&1 &
  wineserver_pid=$!
  wait_until 100 server_ready || die "wineserver did not start (see $state/wineserver.log)"
}

create_prefix() { create_wine_prefix "$state" || die "the Wine prefix could not be made"; }

write_env() {
  cat >"$env_file" <<EOF
# Written by tests/e2e/wine-env.sh start; removed by its stop.
export WINEPREFIX='$WINEPREFIX' WINEDEBUG='$WINEDEBUG' WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export DISPLAY='$display' LANG='$LANG' LC_ALL='$LC_ALL'
E2E_XVFB_PID=$xvfb_pid
E2E_WINESERVER_PID=$wineserver_pid
EOF
}

display='' xvfb_pid='' wineserver_pid=''

start() {
  stop
  mkdir -p "$state"
  rm -rf "$prefix"
  local started=$SECONDS
  # Whatever fails half-way is taken down again.
  trap 'stop; stop_pid "$xvfb_pid"' EXIT
  start_display
  write_env
  create_prefix
  start_wineserver
  write_env
  trap - EXIT
  say "display $display, prefix $prefix, ready in $((SECONDS - started)) s"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) die "usage: $0 start|stop" ;;
esac

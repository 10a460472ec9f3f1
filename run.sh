#!/usr/bin/env bash
# Builds the Windows program and runs it under Wine, as a user would: in a
# run folder of its own (build/run/app, where its data stay between runs)
# and a Wine prefix with the settings that make it draw Chinese
# (build/run/prefix, made by the first run). Installs missing packages first.
#
# With no display (no $DISPLAY), it starts a virtual one, says so, and saves
# a screenshot of the program's window a few seconds after the start.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/ensure-packages.sh run
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$(nproc)" --target ChengyuNotebook

state=$root/build/run
mkdir -p "$state/app"
cp build/win64/ChengyuNotebook.exe "$state/app/"

export WINEPREFIX=$state/prefix WINEDEBUG=-all LANG=C.UTF-8
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
# shellcheck source=scripts/wine-prefix.sh
source scripts/wine-prefix.sh

screenshot=''
if [ -z "${DISPLAY:-}" ]; then
  rm -f "$state/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$state/display" </dev/null \
    >"$state/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$state/display")
  screenshot=$state/screenshot.png
  echo "No display here: the program runs on the virtual display $DISPLAY." >&2
  echo "A screenshot of it will be saved to $screenshot." >&2
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX (once)..." >&2
  create_wine_prefix "$state"
fi

cd "$state/app"
"$WINE" ChengyuNotebook.exe &
program=$!
if [ -n "$screenshot" ]; then
  sleep 8

  import -window root "$screenshot" && echo "Screenshot: $screenshot" >&2
fi
status=0
wait "$program" || status=$?
echo "ChengyuNotebook.exe ended with exit code $status." >&2
exit "$status"

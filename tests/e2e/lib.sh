# shellcheck shell=bash
# Helpers for the end-to-end journeys; source it first:
#
#   source "$(dirname "$0")/../lib.sh"
#   fresh_run_folder
#   start_program
#   drv wait-window 请登录
#   drv set-text Login 编辑框2 "$(hour_now)"
#   ...
#   expect_exit 0
#
# Settings (ctest passes them; by hand the defaults fit the presets):
#   E2E_WIN64_DIR  the win64 build: ChengyuNotebook.exe, tests/e2e/e2e_driver.exe
#   E2E_INSPECT    the native e2e_inspect
#   E2E_STATE      Wine worlds, run folders and screenshots (build/e2e)
# ctest gives each journey one of the worlds that wine-env.sh started (its
# resource "wine"); by hand a journey takes world 0, and starts it for itself
# and stops it at its end when none runs. A journey holds its world alone.
#
# Every helper fails the journey with a message on stderr; the journey stops
# at the first failure, saves a screenshot of the whole display and ends the
# programs it started.

set -euo pipefail

E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
E2E_STATE=${E2E_STATE:-$E2E_ROOT/build/e2e}
E2E_WIN64_DIR=${E2E_WIN64_DIR:-$E2E_ROOT/build/win64}
E2E_INSPECT=${E2E_INSPECT:-$E2E_ROOT/build/native/tests/e2e/e2e_inspect}
E2E_DRIVER=$E2E_WIN64_DIR/tests/e2e/e2e_driver.exe
E2E_EXE=$E2E_WIN64_DIR/ChengyuNotebook.exe
E2E_SCREENSHOTS=$E2E_STATE/screenshots
WINE=/usr/lib/wine/wine64

JOURNEY=$(basename "$0" .sh)
# The journey's own files (program logs, exit codes, driver output); the
# program's folder is $RUN_DIR inside it.
WORK=$E2E_STATE/runs/$JOURNEY
RUN_DIR=$WORK/app
# shellcheck disable=SC2034  # for the journeys
INC=$RUN_DIR/inc BAK=$RUN_DIR/bak
PROGRAM=0                # how many programs this journey started
PREFIX_DPI_CHANGED=0     # set_prefix_dpi was called: the end puts 96 back
declare -A BACKGROUND=() # drv_start name -> process id
OWN_WINE_ENV=0

# Where the journey is: the line of the script that called into this file.
journey_line() {
  local line=${BASH_LINENO[${#BASH_LINENO[@]} - 2]}
  echo "  at $0:$line: $(sed -n "${line}{s/^ *//;p}" "$0")"
}

fail() {
  { echo "FAIL ($JOURNEY): $*"; journey_line; } >&2
  exit 1
}

step() { echo "== $*"; }

for file in "$E2E_EXE" "$E2E_DRIVER"; do
  [ -f "$file" ] || fail "$file is missing: build the win64 preset first"
done
[ -x "$E2E_INSPECT" ] || fail "$E2E_INSPECT is missing: build the native preset first"

rm -rf "$WORK"
mkdir -p "$WORK"

# ---- The Wine world

# The world ctest allotted ("id:N,slots:1"), else world 0.
E2E_WORLD_ID=0
if [[ ${CTEST_RESOURCE_GROUP_0_WINE:-} =~ id:([0-9]+) ]]; then E2E_WORLD_ID=${BASH_REMATCH[1]}; fi
E2E_WORLD=$E2E_STATE/worlds/$E2E_WORLD_ID

# Journeys look for windows by their captions: two in one world would take
# each other's. A journey started while another holds the world (ctest run
# without the preset's resources, or by hand) waits for it. The lock is a
# folder, not an open file, which the Windows programs would inherit and
# keep held after the journey.
WORLD_LOCK=$E2E_STATE/world-locks/$E2E_WORLD_ID
OWN_WORLD_LOCK=0
take_world() {
  local holder
  mkdir -p "${WORLD_LOCK%/*}"
  until mkdir "$WORLD_LOCK" 2>/dev/null; do
    holder=$(cat "$WORLD_LOCK/pid" 2>/dev/null) || holder=''
    if [ -n "$holder" ] && ! kill -0 "$holder" 2>/dev/null; then
      rm -rf "$WORLD_LOCK" # its journey ended without letting go
      continue
    fi
    sleep 0.2
  done
  echo $$ >"$WORLD_LOCK/pid"
  OWN_WORLD_LOCK=1
}
take_world

wine_env_running() {
  [ -f "$E2E_WORLD/env.sh" ] || return 1
  # shellcheck source=/dev/null
  source "$E2E_WORLD/env.sh"
  kill -0 "$E2E_XVFB_PID" 2>/dev/null && kill -0 "$E2E_WINESERVER_PID" 2>/dev/null
}

if ! wine_env_running; then
  ((E2E_WORLD_ID == 0)) || fail "world $E2E_WORLD_ID is not running (wine-env.sh start)"
  E2E_STATE=$E2E_STATE "$E2E_ROOT/tests/e2e/wine-env.sh" start
  OWN_WINE_ENV=1
  wine_env_running || fail "the Wine world did not start"
fi

# ---- Ending: whatever happened, nothing of ours keeps running

on_error() { { echo "FAIL ($JOURNEY)"; journey_line; } >&2; }

on_exit() {
  local status=$?
  trap - ERR
  if ((status != 0)); then
    screenshot "$JOURNEY-failed" >/dev/null 2>&1 &&
      echo "screen at the failure: $E2E_SCREENSHOTS/$JOURNEY-failed.png" >&2
  fi
  local pid_file
  for pid_file in "$WORK"/program.*.pid; do
    if [ -f "$pid_file" ]; then kill -9 "$(cat "$pid_file")" 2>/dev/null || true; fi
  done
  for pid in "${BACKGROUND[@]}"; do kill "$pid" 2>/dev/null || true; done
  if ((PREFIX_DPI_CHANGED)); then write_prefix_dpi 96 || echo "the prefix's DPI stays changed" >&2; fi
  if ((OWN_WINE_ENV)); then E2E_STATE=$E2E_STATE "$E2E_ROOT/tests/e2e/wine-env.sh" stop; fi
  if ((OWN_WORLD_LOCK)); then rm -rf "$WORLD_LOCK"; fi
  exit "$status"
}

trap on_error ERR
trap on_exit EXIT

# ---- The program

# An empty run folder holding only the program.
fresh_run_folder() {
  rm -rf "$RUN_DIR"
  mkdir -p "$RUN_DIR"
  cp "$E2E_EXE" "$RUN_DIR/"
}

# Starts the program in the background; its exit code is kept for
# expect_exit. Sets PROGRAM to the number of this start (1, 2...).
start_program() { start_exe ChengyuNotebook.exe "$@"; }

# log_in PASSWORD: starts the program, types PASSWORD into its login window
# and waits for the main window under its default caption.
log_in() {
  start_program
  enter_password "$1"
}

# enter_password PASSWORD: the login window of the program just started gets
# PASSWORD; waits for the main window under its default caption.
enter_password() {
  drv wait-window Login >/dev/null
  drv set-text Login 编辑框2 "$1"
  drv click Login 按钮2
  drv wait-window 澄屿密码本地存储器 >/dev/null
}

# refused_then_opened WRONG RIGHT: the login window of the program just
# started refuses WRONG without a word, the window staying locked, and opens
# the notebook with RIGHT.
refused_then_opened() {
  drv wait-window Login >/dev/null
  drv set-text Login 编辑框2 "$1"
  drv click Login 按钮2
  drv absent 澄屿密码本地存储器 1500
  expect_eq "login still open" 1 "$(drv visible Login)"
  expect_eq "still locked" 1 "$(drv visible 请登录 标签1_遮挡)"
  enter_password "$2"
}

# What the program says before the login about a dat.dll it cannot read.
DAMAGED_DATA_FILE='数据文件 inc\\dat.dll 已损坏或无法读取，里面的笔记、设置和密码无法使用，登录密码暂时是程序启动时的小时数。原文件不会被覆盖：保存前会先把它原样保留在 bak 文件夹中（以 Damaged_ 开头）。'

# log_in_past_damage PASSWORD: as log_in, for a dat.dll the program cannot
# read: the box that says so comes first, and OK closes it.
log_in_past_damage() {
  start_program
  drv wait-window 提示 >/dev/null
  told "$DAMAGED_DATA_FILE"
  enter_password "$1"
}

# start_exe NAME ARGS...: as start_program, for the program NAME in the run
# folder (a test program copied there).
start_exe() {
  local exe=$1
  shift
  PROGRAM=$((PROGRAM + 1))
  local n=$PROGRAM
  (
    cd "$RUN_DIR"
    "$WINE" "$RUN_DIR/$exe" "$@" </dev/null >"$WORK/program.$n.log" 2>&1 &
    echo $! >"$WORK/program.$n.pid"
    rc=0
    wait $! || rc=$?
    echo "$rc" >"$WORK/program.$n.rc"
  ) 2>>"$WORK/program.$n.log" &
}

# expect_exit CODE [SECONDS] [N]: program N (default: the last started) ends
# within SECONDS (default 10) with exit code CODE.
expect_exit() {
  local code=$1 seconds=${2:-10} n=${3:-$PROGRAM}
  local rc_file=$WORK/program.$n.rc tries=$((seconds * 10))
  until [ -s "$rc_file" ]; do
    ((tries-- > 0)) || fail "program $n still runs after $seconds s"
    sleep 0.1
  done
  expect_eq "exit code of program $n" "$code" "$(cat "$rc_file")"
}

# expect_running [N]: program N has not ended.
expect_running() {
  local n=${1:-$PROGRAM}
  [ ! -e "$WORK/program.$n.rc" ] || fail "program $n ended with code $(cat "$WORK/program.$n.rc")"
}

# set_prefix_dpi DPI: programs started from now on see a screen of DPI dots
# per inch (96 is the default, 144 is 150 %). The journey's end puts 96 back,
# since the journeys after it share the prefix.
set_prefix_dpi() {
  PREFIX_DPI_CHANGED=1
  write_prefix_dpi "$1" || fail "cannot set the prefix's DPI to $1 (see $WORK/reg.log)"
}
write_prefix_dpi() {
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >"$WORK/reg.log" 2>&1
}

# ---- Acting and looking

# The driver; prints its output. Output goes through files: Wine's helper
# processes may inherit the descriptors and would hold a pipe open.
drv() {
  local out err rc=0
  out=$(mktemp "$WORK/drv.XXXXXX")
  err=$out.err
  "$WINE" "$E2E_DRIVER" "$@" </dev/null >"$out" 2>"$err" || rc=$?
  cat "$out"
  cat "$err" >&2
  rm -f "$out" "$err"
  return "$rc"
}

# drv_start NAME ARGS...: the driver in the background, for a command that
# waits on the program while the journey answers a box the program shows.
drv_start() {
  local name=$1
  shift
  rm -f "$WORK/$name".{out,err,rc}
  (
    rc=0
    drv "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || rc=$?
    echo "$rc" >"$WORK/$name.rc"
  ) &
  BACKGROUND[$name]=$!
}

# drv_result NAME [SECONDS]: waits for it (default 30 s), prints its output
# and returns its status. Works inside $(...) too.
drv_result() {
  local name=$1 seconds=${2:-30}
  local tries=$((seconds * 10))
  until [ -s "$WORK/$name.rc" ]; do
    ((tries-- > 0)) || fail "driver command $name still runs after $seconds s"
    sleep 0.1
  done
  cat "$WORK/$name.out"
  cat "$WORK/$name.err" >&2
  return "$(cat "$WORK/$name.rc")"
}

inspect() { "$E2E_INSPECT" "$@"; }

# The local hour as the program reads it ("0" to "23"). Near the turn of an
# hour it first waits for the new one, so that the program started next
# reads the same.
hour_now() {
  if (($(date +%-M) == 59 && $(date +%-S) >= 30)); then
    sleep $((61 - $(date +%-S)))
  fi
  date +%-H
}

# screenshot NAME [WINDOW]: the window with exactly that caption, or the
# whole display, to $E2E_SCREENSHOTS/NAME.png; prints the path.
screenshot() {
  local name=$1 title=${2:-} target=root
  mkdir -p "$E2E_SCREENSHOTS"
  if [ -n "$title" ]; then
    local pattern
    pattern=$(printf '%s' "$title" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    target=$(xdotool search --onlyvisible --name "^$pattern\$" | head -n1)
    [ -n "$target" ] || fail "no window \"$title\" on the display for the screenshot"
  fi
  import -window "$target" "$E2E_SCREENSHOTS/$name.png"
  echo "$E2E_SCREENSHOTS/$name.png"
}

# ---- The main window's tree and boxes (the journey sets MAIN, TREE and MENU)

selected() { drv tree-selected "$MAIN" "$TREE"; }

# expect_selected INDEX: the selection reaches INDEX within 5 s (a switch
# runs in the program's own time).
expect_selected() {
  for _ in $(seq 50); do [ "$(selected)" = "$1" ] && return 0; sleep 0.1; done
  expect_eq "the selected item" "$1" "$(selected)"
}

# click_item INDEX: a left click on the item, which becomes the selection.
click_item() {
  drv tree-click "$MAIN" "$TREE" "$1"
  expect_selected "$1"
}

# pick_from_menu ITEM: choose ITEM of the open pop-up menu. Wine may close a
# fresh menu when a late activation of its owner arrives (after a box closed);
# nothing is chosen then, and the menu is opened again by OPEN (a command).
pick_from_menu() {
  local item=$1 rc
  shift
  for attempt in 1 2 3; do
    "$@"
    drv wait-window $MENU >/dev/null
    rc=0
    drv menu-pick "$item" 2>"$WORK/menu-pick.err" || rc=$?
    [ "$rc" = 0 ] && { drv wait-gone $MENU >/dev/null; return 0; }
    [ "$rc" = 3 ] || { cat "$WORK/menu-pick.err" >&2; return 1; }
    echo "   (the menu closed by itself before a choice; opening it again, try $attempt)"
  done
  echo "FAILED: the menu kept closing by itself" >&2
  return 1
}

# menu_on INDEX ITEM: right-click the item (it becomes the selection first),
# then choose ITEM of the menu.
menu_on() {
  pick_from_menu "$2" right_click_item "$1"
}
right_click_item() {
  drv tree-rclick "$MAIN" "$TREE" "$1" >/dev/null
  drv wait-window $MENU >/dev/null
  expect_selected "$1"
}

# name_category NAME: the input box is open, asking for a category's name,
# its line empty; type NAME and press OK.
name_category() {
  local box=class:ChengyuInputBox line=编辑框1 ok=按钮1
  drv wait-window $box >/dev/null
  expect_eq "the input box's question" 请输入分类名，不要重复，不能为空 "$(drv get-text $box)"
  expect_eq "the input box's line" "" "$(drv get-text $box $line)"
  drv set-text $box $line "$1"
  drv click $box $ok
  drv wait-gone $box >/dev/null
}

# told TEXT: a box "提示" says TEXT; OK closes it.
told() {
  expect_eq "the box's text" "$1" "$(drv message-box 提示)"
  drv answer 提示 OK
  drv wait-gone 提示 >/dev/null
}

# ---- The settings window and the notebook's protection (the journey sets MAIN)

# open_settings: the toolbar's second button, 设置, opens the window.
open_settings() {
  drv toolbar-click "$MAIN" 工具条1 1
  drv wait-window 设置 >/dev/null
}

# close_notice: OK closes the notice, unless it closed by itself first (after
# about five seconds, which a journey slowed by others running beside it may
# take to get there).
close_notice() {
  drv answer 提示 OK 2>"$WORK/answer.err" || drv absent 提示 0 || { cat "$WORK/answer.err" >&2; return 1; }
  drv wait-gone 提示 >/dev/null
}

# The notebook's files that hold notes: all but config.ini and the lock.
note_files() { find "$INC" "$BAK" -type f ! -name config.ini ! -name '*.lock' | sort; }

# change_protection QUESTION WORD [LONG]: the settings window's 保存(&S),
# with the boxes and passwords filled in, asks QUESTION; Yes, and the status
# bar shows WORD (正在加密, 正在解密) and a count while 保存(&S) is disabled;
# the notice "保存完成。" ends it, with the count gone and 保存(&S) enabled
# again. LONG (1): the conversion takes more than one of its slices, and a
# count out of every file but dat.dll shows on the way.
change_protection() {
  local progress total
  drv click 设置 按钮1_Save
  expect_eq "the question" "$1" "$(drv message-box 确认？)"
  progress=$(drv watch-progress "$MAIN" 状态条1 设置 按钮1_Save 提示 60000 answer 确认？ YES)
  total=$(note_files | grep -cv '/inc/dat\.dll$')
  grep -qE "^0 $2 [0-9]+/[0-9]+\$" <<<"$progress" && { ((!${3:-0})) || grep -qE "^0 $2 [0-9]+/$total\$" <<<"$progress"; } ||
    fail "no \"$2 n/${3:+$total}\" with 保存(&S) disabled; the status bar showed:"$'\n'"$progress"
  expect_eq "the notice" 保存完成。 "$(drv message-box 提示)"
  expect_eq "the status bar at the end" "" "$(drv status-text "$MAIN" 状态条1)"
  expect_eq "保存(&S) at the end" 1 "$(drv enabled 设置 按钮1_Save)"
  close_notice
}

# The first bytes of every sealed file.
SEALED_MAGIC=8943594e0d0a1a0a

# head_hex FILE COUNT: the first COUNT bytes of FILE in hex.
head_hex() { head -c "$2" "$1" | od -An -v -tx1 | tr -d ' \n'; }

# des_open FILE: the plain bytes of a DES file in hex, through OpenSSL's
# DES-ECB under the notebook's fixed key (8E 5C 3A 00 00 00 00 00); fails
# when FILE is no sound DES file: its length word disagrees with its size.
des_open() {
  local size hex length
  size=$(stat -c %s "$1")
  ((size > 0 && size % 8 == 0)) || return 1
  hex=$(openssl enc -d -des-ecb -K 8e5c3a0000000000 -nopad -provider legacy -provider default -in "$1" |
    od -An -v -tx1 | tr -d ' \n')
  length=$((16#${hex:6:2}${hex:4:2}${hex:2:2}${hex:0:2}))
  ((length > 0 && length < 2 ** 31 && (length + 11) / 8 * 8 == size)) || return 1
  printf '%s' "${hex:8:$((2 * length))}"
}

# gbk TEXT: TEXT's GBK bytes.
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }

# files_holding TEXT...: those of the note files that hold the GBK bytes of
# any TEXT.
files_holding() {
  local patterns text
  patterns=$(for text in "$@"; do gbk "$text" && echo; done)
  note_files | tr '\n' '\0' | LC_ALL=C xargs -0 grep -lF -- "$patterns" || true
}

# ---- Checks

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  local what=$1 expected=$2 actual=$3
  [ "$expected" = "$actual" ] && return 0
  {
    echo "FAIL ($JOURNEY): $what"
    if [[ "$expected$actual" == *$'\n'* ]]; then
      diff -u --label expected --label actual \
        <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    else
      echo "  expected: $expected"
      echo "  actual:   $actual"
    fi
    journey_line
  } >&2
  exit 1
}

expect_file() { [ -f "$1" ] || fail "no file $1"; }
expect_no_file() { [ ! -e "$1" ] || fail "$1 should not exist"; }
expect_dir() { [ -d "$1" ] || fail "no folder $1"; }

# expect_files DIR NAME...: the folder holds exactly these names.
expect_files() {
  local dir=$1
  shift
  expect_eq "contents of $dir" "$(printf '%s\n' "$@" | sort)" \
    "$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)"
}

# expect_same_file EXPECTED ACTUAL: byte for byte.
expect_same_file() { cmp -s "$1" "$2" || fail "$2 differs from $1"; }

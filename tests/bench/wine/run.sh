#!/usr/bin/env bash
# The Wine benchmark: the real ChengyuNotebook.exe where its user waits,
# each case beside its floor or reference measured in the same run.
#
#   bash tests/bench/wine/run.sh
#
# Builds what it needs (win64: the program, the driver and the bare
# two-window program; native: the inspector; bench: the save's cipher floor),
# starts a Wine world of its own under build/bench-wine (display, prefix,
# kept wineserver) and prints one table:
#   save 1 MiB / 4 KiB   toolbar save press until dat.dll is replaced; floor:
#                        the editor's text read from a second process and
#                        converted to GBK, plus OpenSSL DES-ECB and a flushed
#                        write of those bytes
#   start to login       process creation until the login window is visible,
#                        against bare_two_windows.exe started the same way
#   open N names         Enter(&E) on the login until the main window's
#                        caption shows, with a config.ini of N names; the
#                        ratio row is 10,000 names against 1,000
#   F3 in 1 MiB          the key until the selection reached the match near
#                        the end, against the 100 ms a user should wait at most
#   close 1 MiB          the close after the 1 MiB saves until the process
#                        ended, against the same after the 4 KiB saves
#   leave first / last   a category's notes edited, then 默认分类 selected:
#                        from the selection until the editor shows the
#                        default notes (the edited notes saved on the way),
#                        for the first and the last of 10,000 names, against
#                        the same with 100 names (goal: at most 1.2x, under
#                        100 ms)
#   add, delete          the input box's OK until the tree shows the new
#                        category, and Yes to the delete question until its
#                        item is gone (goal: under 150 ms each), with 10,000
#                        names against 100; both rewrite config.ini, so some
#                        growth is the file's
#   delete, file gone    Yes to the delete question until inc\<name>.dll is
#                        gone (its notes were saved by a switch just before)
# With password encryption (case "sealed"; the sealed notebooks of the logins
# and the save are planted by the independent writer
# tests/support/sealed_reference.py):
#   login sealed / DES   Enter(&E) until the main window's caption, on a
#                        notebook sealed under its password, against the same
#                        on a DES notebook (goal: at most 1000 ms)
#   login sealed / KDF   the same, against the key derivation alone
#                        (Argon2id at the program's cost, timed by the driver
#                        under Wine with the exe's libgcrypt)
#   save 1 MiB sealed    the toolbar save of 1 MiB of notes, sealed, against
#                        the same notes saved as DES (goal: at most 1.1x)
#   encrypt 1,000 (goal) 1,000 categories of 4 KiB with 2 history copies each,
#                        password encryption turned on in the settings window:
#                        from Yes to the question until the notice "保存完成。"
#                        (goal: under 15 s), with the status bar's progress
#                        sampled meanwhile (goal: seen part-way)
# Times are medians (a close, the encryption: one), in milliseconds; a goal
# is judged after its row. Settings: SAVE_RUNS (5), START_RUNS (7),
# OPEN_RUNS (3; the logins too), SEARCH_RUNS (5), CATEGORY_RUNS (5),
# BENCH_CASES (all: "save start open search categories sealed"),
# BENCH_NO_BUILD=1 to use what is built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
SAVE_RUNS=${SAVE_RUNS:-5} START_RUNS=${START_RUNS:-7} OPEN_RUNS=${OPEN_RUNS:-3} SEARCH_RUNS=${SEARCH_RUNS:-5}
CATEGORY_RUNS=${CATEGORY_RUNS:-5}
BENCH_CASES=${BENCH_CASES:-save start open search categories sealed}
export LANG=C.UTF-8 LC_ALL=C.UTF-8

if [ "${BENCH_NO_BUILD:-0}" != 1 ]; then
  (
    cd "$root"
    cmake --preset win64 >/dev/null
    cmake --build --preset win64 -j"$(nproc)" --target ChengyuNotebook e2e_driver bare_two_windows >/dev/null
    cmake --preset native >/dev/null
    cmake --build --preset native -j"$(nproc)" --target e2e_inspect >/dev/null
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j"$(nproc)" --target wine_save_floor >/dev/null
  )
fi
SAVE_FLOOR=$root/build/bench/tests/bench/wine/wine_save_floor
BARE_EXE=$root/build/win64/tests/bench/wine/bare_two_windows.exe

export E2E_STATE=${E2E_STATE:-$root/build/bench-wine}
# shellcheck source=../../e2e/lib.sh
source "$root/tests/e2e/lib.sh"

# Xvfb runs no window manager, and Wine's X11 driver waits up to 2 s for one
# to confirm each window it hides (the login window, the saved notice)
# unless it manages the windows itself, as Windows does. Every case would
# carry those seconds, which no user with a desktop ever waits.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 ||
  fail "the bench's Wine world could not be set to manage its windows itself"

MAIN=澄屿密码本地存储器 EDITOR=超级编辑框1 SEARCH_BOX=编辑框1 TOOLBAR=工具条1 TREE=树型框1
MENU=class:#32768 INPUT=class:ChengyuInputBox ADD=0 DELETE=2
PASSWORD=pw1234
MARKER=终点标记
ROWS=()

# A path as the Windows programs reach it: Wine's drive Z: is the root.
win_path() { printf 'Z:%s' "${1//\//\\}"; }

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# row CASE OURS REFERENCE [NOTE]: one line of the table, with the ratio and
# a note (the goal and its verdict).
row() {
  ROWS+=("$(awk -v c="$1" -v a="$2" -v b="$3" -v n="${4:-}" 'BEGIN {
    printf "%-26s %12.1f %12.1f %8.2f%s", c, a, b, a / b, n == "" ? "" : "  " n }')")
  echo "   ${ROWS[-1]}"
}

# verdict VALUE LIMIT: "met" when VALUE is at most LIMIT, else "MISSED".
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print v <= l ? "met" : "MISSED" }'; }

# notes_file BYTES: UTF-8 notes whose GBK form holds about BYTES, lines of
# accounts with the marker on its own line five lines before the end.
# Prints the file's path, then the marker's position as the editor counts
# characters (a line break is one).
notes_file() {
  local bytes=$1 file=$WORK/notes.$1.txt
  local line_gbk line_chars lines
  line_gbk=$(printf '第000001条 账号 user000001@example.com 密码 Kq7#x2Lp 备注 常用网站\r\n' | iconv -f UTF-8 -t GBK | wc -c)
  line_chars=$(printf '第000001条 账号 user000001@example.com 密码 Kq7#x2Lp 备注 常用网站\r' | wc -m)
  lines=$(((bytes + line_gbk - 1) / line_gbk))
  awk -v n="$lines" -v marker="$MARKER" 'BEGIN {
    for (i = 1; i <= n; i++) {
      if (i == n - 4) printf "%s\r\n", marker
      printf "第%06d条 账号 user%06d@example.com 密码 Kq7#x2Lp 备注 常用网站\r\n", i, i
    }
  }' >"$file"
  echo "$file $(((lines - 5) * line_chars))"
}

# data_folder [NOTES_FILE]: a fresh run folder whose dat.dll opens with
# $PASSWORD and holds the notes of NOTES_FILE (else one line).
data_folder() {
  fresh_run_folder
  mkdir -p "$INC"
  if [ -n "${1:-}" ]; then
    inspect write-record-from "$INC/dat.dll" "$1" "" "" "" "$PASSWORD"
  else
    inspect write-record "$INC/dat.dll" 第一行 "" "" "" "$PASSWORD"
  fi
}

# Closes the program once its case is measured, as its user would, and
# sets CLOSED to the ms until its process ended (the editor's text goes with
# it: deleting a megabyte of it took Wine's rich edit minutes).
end_program() {
  local started
  # The saved notice is modal for its moment: a close meanwhile is dropped.
  drv wait-gone class:ChengyuSavedNotice >/dev/null
  started=$(date +%s%N)
  drv close "$MAIN" >/dev/null
  expect_exit 0 600
  CLOSED=$((($(date +%s%N) - started) / 1000000))
  echo "   closed, the process ended $CLOSED ms later"
}

# save_once: one toolbar save of the notes shown; prints its ms.
save_once() {
  # Snapshot names count seconds: one save per second.
  sleep 1
  drv wait-gone class:ChengyuSavedNotice >/dev/null
  drv time-save "$MAIN" $TOOLBAR 0 "$(win_path "$INC/dat.dll")"
}

# bench_save NAME BYTES
bench_save() {
  local name=$1 notes ours=() floor=() read_ms gbk_bytes cipher_ms
  read -r notes _ < <(notes_file "$2")
  data_folder "$notes"
  log_in "$PASSWORD"
  for _ in $(seq "$SAVE_RUNS"); do
    ours+=("$(save_once)")
    read -r read_ms gbk_bytes < <(drv time-read-text "$MAIN" $EDITOR "$(win_path "$WORK/notes.gbk")")
    [ -n "$read_ms" ] || fail "the editor's text was not read"
    cipher_ms=$("$SAVE_FLOOR" "$WORK/notes.gbk" "$WORK/floor.out" 1)
    floor+=("$(awk -v a="$read_ms" -v b="$cipher_ms" 'BEGIN { print a + b }')")
  done
  expect_eq "the saved notes" "$(cat "$notes")" "$(inspect field 1 "$INC/dat.dll")"
  row "save $name ($gbk_bytes B)" "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${floor[@]}" | median)"
  end_program
}

bench_start() {
  local ours=() bare=()
  data_folder
  cp "$BARE_EXE" "$RUN_DIR/"
  for _ in $(seq "$START_RUNS"); do
    bare+=("$(drv time-start Login "$(win_path "$RUN_DIR/bare_two_windows.exe")" 30000)")
    ours+=("$(drv time-start Login "$(win_path "$RUN_DIR/ChengyuNotebook.exe")" 30000)")
  done
  expect_no_file "$INC/ChengyuNotebook.lock"
  row "start to login" "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${bare[@]}" | median)"
}

# login_times PASSWORD: sets OPENED to the median time from Enter(&E) to the
# caption, the notebook in the run folder opened OPEN_RUNS times.
login_times() {
  local times=()
  for _ in $(seq "$OPEN_RUNS"); do
    start_program
    drv wait-window Login 60000 >/dev/null
    drv set-text Login 编辑框2 "$1"
    times+=("$(drv time-caption Login 按钮2 "$MAIN")")
    end_program
  done
  OPENED=$(printf '%s\n' "${times[@]}" | median)
}

# open_names N: login_times with a config.ini of N names.
open_names() {
  local n=$1
  data_folder
  registry_of "$n"
  login_times "$PASSWORD"
  expect_eq "the names listed" "$n" "$(inspect categories "$INC/config.ini" | wc -l)"
  echo "   open $n names: $OPENED ms"
}

bench_open() {
  local small
  open_names 1000
  small=$OPENED
  open_names 10000
  ROWS+=("$(awk -v a="$OPENED" -v b="$small" 'BEGIN { printf "%-26s %12.1f %12.1f %8.2f", "open 10,000 / 1,000 names", a, b, a / b }')")
}

bench_search() {
  local notes position times=() ms start end
  read -r notes position < <(notes_file 1048576)
  data_folder "$notes"
  log_in "$PASSWORD"
  drv set-text "$MAIN" $SEARCH_BOX "$MARKER"
  for _ in $(seq "$SEARCH_RUNS"); do
    drv far-select "$MAIN" $EDITOR 0 0
    read -r ms start end < <(drv time-search "$MAIN" $EDITOR F3)
    expect_eq "the match found" "$position $((position + ${#MARKER}))" "$start $end"
    times+=("$ms")
    # The press after the only match finds none and moves nothing; the one
    # after it starts from the beginning again, the case timed.
    drv key "$MAIN" $EDITOR F3
    sleep 0.5
  done
  row "F3 in 1 MiB (goal)" "$(printf '%s\n' "${times[@]}" | median)" 100
  end_program
}

# ---- Find in every category: run with the case "search"
#   find all 1,000       Ctrl+Shift+F's window over 1,000 categories of 4 KiB
#                        with the one match in the last: from the press of
#                        查找(&F) until its line is listed; floor:
#                        find_all_floor.exe under the same Wine reading,
#                        unsealing and searching the same files alone (goal:
#                        at most 2x the floor, and under 500 ms). Runs:
#                        FIND_ALL_RUNS (5).
FIND_ALL_RUNS=${FIND_ALL_RUNS:-5}
FIND_ALL_NAMES=1000
FIND_ALL_WINDOW=查找全部分类
FIND_ALL_FLOOR=$root/build/win64/tests/bench/wine/find_all_floor.exe

# find_all_notebook: a run folder with FIND_ALL_NAMES categories of 4 KiB,
# their files written by the inspector; the marker in the last one only.
find_all_notebook() {
  local notes i
  read -r notes _ < <(notes_file 4096)
  data_folder
  registry_of "$FIND_ALL_NAMES"
  grep -v "$MARKER" "$notes" >"$WORK/plain.txt"
  for i in $(seq -f %05g "$FIND_ALL_NAMES"); do
    if [ "$i" = "$(printf %05d "$FIND_ALL_NAMES")" ]; then
      inspect write-notes "$INC/分类$i.dll" "$(cat "$notes")"
    else
      inspect write-notes "$INC/分类$i.dll" "$(cat "$WORK/plain.txt")"
    fi
  done
}

# Each run times ours, then the floor (the median of three reads of every
# file in one process), so that both meet the machine in the same state.
bench_find_all() {
  local ours=() floors=() floor found
  if [ "${BENCH_NO_BUILD:-0}" != 1 ]; then
    (cd "$root" && cmake --build --preset win64 -j"$(nproc)" --target find_all_floor >/dev/null)
  fi
  find_all_notebook
  log_in "$PASSWORD"
  drv set-text "$MAIN" $SEARCH_BOX "$MARKER"
  for _ in $(seq "$FIND_ALL_RUNS"); do
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)" key ctrl+shift+f
    drv wait-window $FIND_ALL_WINDOW >/dev/null
    ours+=("$(drv time-list-lines $FIND_ALL_WINDOW 按钮1_查找 列表框1_结果 1 30000)")
    # 默认分类 is searched too.
    expect_eq "the status line" "已查找 $((FIND_ALL_NAMES + 1))/$((FIND_ALL_NAMES + 1)) 个分类，找到 1 处" \
      "$(drv get-text $FIND_ALL_WINDOW 标签1_状态)"
    drv key $FIND_ALL_WINDOW 列表框1_结果 ESCAPE
    drv wait-gone $FIND_ALL_WINDOW >/dev/null
    read -r floor found < <("$WINE" "$FIND_ALL_FLOOR" "$(win_path "$INC")" "$MARKER" 3 </dev/null | tr -d '\r')
    expect_eq "the floor's matches" 1 "$found"
    floors+=("$floor")
  done
  echo "   ours: ${ours[*]} ms; floor: ${floors[*]} ms"
  row "find all 1,000 x 4 KiB" "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${floors[@]}" | median)"
  row "find all 1,000 (goal)" "$(printf '%s\n' "${ours[@]}" | median)" 500
  end_program
}

# registry_of N: a config.ini of N names, 分类00001 to 分类N.
registry_of() {
  awk -v n="$1" 'BEGIN { printf "[type]\r\n"; for (i = 1; i <= n; i++) printf "分类%05d=分类%05d\r\n", i, i }' |
    iconv -f UTF-8 -t GBK >"$INC/config.ini"
}

# show_item INDEX TEXT: selects the tree's item INDEX and waits until the
# editor shows TEXT.
show_item() {
  drv tree-select "$MAIN" $TREE "$1"
  # A read may meet the editor just as a new one takes its place.
  for _ in $(seq 100); do [ "$(drv get-text "$MAIN" $EDITOR 2>/dev/null)" = "$2" ] && return 0; sleep 0.05; done
  fail "item $1 did not show \"$2\""
}

# leave_edited INDEX: sets LEFT to the median ms from the selection of
# 默认分类, the notes of item INDEX (a category never saved before) just
# edited, until the editor shows the default notes.
leave_edited() {
  local times=() run saved=""
  for run in $(seq "$CATEGORY_RUNS"); do
    show_item "$1" "$saved"
    saved="第 $run 次的笔记"
    drv set-text "$MAIN" $EDITOR "$saved"
    times+=("$(drv time-switch "$MAIN" $TREE 1 $EDITOR 第一行)")
  done
  LEFT=$(printf '%s\n' "${times[@]}" | median)
}

# category_times N: with N names listed, sets LEAVE_FIRST and LEAVE_LAST
# (leave_edited on the first and the last name), ADDED and DELETED (the
# medians of the add and the delete) and GONE (the median from Yes until
# the deleted category's file is gone).
category_times() {
  local n=$1 adds=() deletes=() gone=() run name tree_ms file_ms
  data_folder
  registry_of "$n"
  log_in "$PASSWORD"
  leave_edited 2
  LEAVE_FIRST=$LEFT
  leave_edited $((n + 1))
  LEAVE_LAST=$LEFT
  for run in $(seq "$CATEGORY_RUNS"); do
    name=新的$run
    pick_from_menu $ADD right_click_item 1
    drv wait-window $INPUT >/dev/null
    drv set-text $INPUT 编辑框1 "$name"
    adds+=("$(drv time-tree-change $INPUT 按钮1 "$MAIN" $TREE -)")
    # Notes saved by a switch, as a user leaves them: the delete has a file
    # to move into the history.
    show_item $((n + 2)) ""
    drv set-text "$MAIN" $EDITOR "$name 的笔记"
    show_item 1 第一行
    expect_file "$INC/$name.dll"
    pick_from_menu $DELETE right_click_item $((n + 2))
    drv message-box 确认？ >/dev/null
    read -r tree_ms file_ms < <(drv time-tree-change 确认？ 6 "$MAIN" $TREE "$(win_path "$INC/$name.dll")")
    deletes+=("$tree_ms")
    gone+=("$file_ms")
    expect_no_file "$INC/$name.dll"
    show_item 1 第一行
  done
  expect_eq "the names listed" "$n" "$(inspect categories "$INC/config.ini" | wc -l)"
  ADDED=$(printf '%s\n' "${adds[@]}" | median)
  DELETED=$(printf '%s\n' "${deletes[@]}" | median)
  GONE=$(printf '%s\n' "${gone[@]}" | median)
  echo "   $n names: leave first $LEAVE_FIRST, last $LEAVE_LAST, add $ADDED, delete $DELETED, file gone $GONE ms"
  end_program
}

bench_categories() {
  local small_first small_last small_added small_deleted small_gone
  category_times 100
  small_first=$LEAVE_FIRST small_last=$LEAVE_LAST small_added=$ADDED small_deleted=$DELETED small_gone=$GONE
  category_times 10000
  row "leave first 10,000 / 100" "$LEAVE_FIRST" "$small_first"
  row "leave last 10,000 / 100" "$LEAVE_LAST" "$small_last"
  row "add 10,000 / 100" "$ADDED" "$small_added"
  row "delete 10,000 / 100" "$DELETED" "$small_deleted"
  row "delete, file gone 10k/100" "$GONE" "$small_gone"
}

# ---- Password encryption

SEALED_PASSWORD=pw1234-sealed # at least 10 bytes, as encryption asks
SEP='***{***}**'              # between the record's fields
PYTHON=/usr/bin/python3       # Debian's, with python3-cryptography and python3-argon2
REFERENCE=$root/tests/support/sealed_reference.py
MAGIC=$'\x89CYN\r\n\x1a\n'    # the first bytes of every sealed file
SETTINGS=设置 STATUS=状态条1
ENCRYPTED_CATEGORIES=1000

# is_sealed FILE: FILE begins with the magic.
is_sealed() {
  local first
  LC_ALL=C read -r -N 8 -d '' first <"$1" || true
  [ "$first" = "$MAGIC" ]
}

# hex_of TEXT: TEXT's GBK bytes in hex, as the independent writer takes them.
hex_of() { printf '%s' "$1" | iconv -f UTF-8 -t GBK | od -An -v -tx1 | tr -d ' \n'; }

# sealed_folder NOTES_FILE: as data_folder, with dat.dll sealed under
# $SEALED_PASSWORD by the independent writer.
sealed_folder() {
  fresh_run_folder
  mkdir -p "$INC"
  { iconv -f UTF-8 -t GBK "$1"; printf '%s' "$SEP$SEP$SEP$SEP$SEALED_PASSWORD"; } >"$WORK/record.gbk"
  "$PYTHON" "$REFERENCE" write "$INC" --record-file "$WORK/record.gbk" --notes "" \
    --password "$(hex_of "$SEALED_PASSWORD")"
  rm "$INC/notes.dll"
}

# opened FILE: FILE's plain bytes as UTF-8, opened by the independent reader
# with the keys of dat.dll and $SEALED_PASSWORD.
opened() {
  local args=("$INC/dat.dll")
  [ "$1" = "$INC/dat.dll" ] || args+=("$1")
  "$PYTHON" "$REFERENCE" open "${args[@]}" --password "$(hex_of "$SEALED_PASSWORD")" | xxd -r -p |
    iconv -f GBK -t UTF-8
}

# Sets LOGIN_DES, LOGIN_SEALED and KDF (medians of OPEN_RUNS).
sealed_logins() {
  local kdfs=() ms
  printf '第一行' >"$WORK/one-line.txt"
  data_folder "$WORK/one-line.txt"
  login_times "$PASSWORD"
  LOGIN_DES=$OPENED
  sealed_folder "$WORK/one-line.txt"
  login_times "$SEALED_PASSWORD"
  LOGIN_SEALED=$OPENED
  for _ in $(seq "$OPEN_RUNS"); do
    read -r ms KDF_COST < <(drv time-kdf "$SEALED_PASSWORD" "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')")
    kdfs+=("$ms")
  done
  KDF_COST=$(awk '{ printf "%d MiB, %d passes, %d lane(s)", $1 / 1024, $2, $3 }' <<<"$KDF_COST")
  KDF=$(printf '%s\n' "${kdfs[@]}" | median)
  echo "   login DES $LOGIN_DES, sealed $LOGIN_SEALED ms; the KDF alone (Argon2id, $KDF_COST) $KDF ms"
}

# Sets SAVE_DES and SAVE_SEALED: the medians of SAVE_RUNS saves of the same
# 1 MiB of notes, as DES and sealed.
sealed_saves() {
  local notes des=() sealed=() record
  read -r notes _ < <(notes_file 1048576)
  data_folder "$notes"
  log_in "$PASSWORD"
  for _ in $(seq "$SAVE_RUNS"); do des+=("$(save_once)"); done
  expect_eq "the saved notes" "$(cat "$notes")" "$(inspect field 1 "$INC/dat.dll")"
  end_program
  sealed_folder "$notes"
  log_in "$SEALED_PASSWORD"
  for _ in $(seq "$SAVE_RUNS"); do sealed+=("$(save_once)"); done
  is_sealed "$INC/dat.dll" || fail "dat.dll was not saved sealed"
  record=$(opened "$INC/dat.dll")
  record=${record%%"$SEP"*}
  expect_eq "the saved notes" "$(cat "$notes")" "${record%$'\n'}"
  end_program
  SAVE_DES=$(printf '%s\n' "${des[@]}" | median)
  SAVE_SEALED=$(printf '%s\n' "${sealed[@]}" | median)
}

# Sets ENCRYPTED to the ms from Yes to the question until the notice
# "保存完成。", password encryption turned on in the settings window over
# $ENCRYPTED_CATEGORIES categories of 4 KiB with 2 history copies each; and
# PROGRESS to a status bar sample taken part-way ("正在加密 n/N"), else empty.
sealed_turn_on() {
  local notes name file i files=0 samples=() sample at of
  data_folder
  registry_of "$ENCRYPTED_CATEGORIES"
  read -r notes _ < <(notes_file 4096)
  inspect write-notes "$WORK/notes.dll" "$(sed -e 's/\r$/\\r\\n/' "$notes" | tr -d '\n')"
  for i in $(seq -f %05g "$ENCRYPTED_CATEGORIES"); do
    name=分类$i
    cp "$WORK/notes.dll" "$INC/$name.dll"
    mkdir -p "$BAK/分类/$name"
    cp "$WORK/notes.dll" "$BAK/分类/$name/Save_20240101_000001"
    cp "$WORK/notes.dll" "$BAK/分类/$name/Save_20240101_000002"
  done
  log_in "$PASSWORD"
  drv toolbar-click "$MAIN" $TOOLBAR 1
  drv wait-window "$SETTINGS" >/dev/null
  drv click "$SETTINGS" 选择框3_密码加密
  drv set-text "$SETTINGS" 编辑框1_旧密码 "$PASSWORD"
  drv set-text "$SETTINGS" 编辑框2_新密码 "$SEALED_PASSWORD"
  drv set-text "$SETTINGS" 编辑框3_新密码2 "$SEALED_PASSWORD"
  drv click "$SETTINGS" 按钮1_Save
  drv message-box 确认？ >/dev/null
  drv_start turn-on time-caption 确认？ 6 提示 120000
  # A sample a second: each start of the driver takes a moment of the
  # machine's two cores from the program.
  until [ -s "$WORK/turn-on.rc" ]; do
    sleep 1
    samples+=("$(drv status-text "$MAIN" $STATUS 2>/dev/null)") || true
  done
  ENCRYPTED=$(drv_result turn-on)
  expect_eq "the notice at the end" 保存完成。 "$(drv message-box 提示)"
  drv answer 提示 OK
  PROGRESS=""
  for sample in "${samples[@]}"; do
    [[ $sample =~ ^正在加密\ ([0-9]+)/([0-9]+)$ ]] || continue
    at=${BASH_REMATCH[1]} of=${BASH_REMATCH[2]}
    ((at > 0 && at < of)) && PROGRESS=$sample
    ((at * 2 < of)) || break # the first sample past half-way
  done
  echo "   status bar samples: $(printf '"%s" ' "${samples[@]}")"
  for file in "$INC"/*.dll "$BAK"/Save_* "$BAK"/分类/*/Save_*; do
    is_sealed "$file" || fail "$file was not encrypted"
    files=$((files + 1))
  done
  expect_eq "the files encrypted" $((3 * ENCRYPTED_CATEGORIES + 2)) "$files"
  expect_eq "a category's notes" "$(cat "$notes")" "$(opened "$INC/分类00001.dll")"
  expect_eq "a history copy's notes" "$(cat "$notes")" \
    "$(opened "$BAK/分类/分类$(printf %05d "$ENCRYPTED_CATEGORIES")/Save_20240101_000002")"
  drv close "$SETTINGS"
  drv wait-gone "$SETTINGS" >/dev/null
  echo "   $files files encrypted in $ENCRYPTED ms"
  end_program
}

bench_sealed() {
  local progressed
  sealed_logins
  row "login sealed / DES" "$LOGIN_SEALED" "$LOGIN_DES" \
    "goal: sealed at most 1000 ms: $(verdict "$LOGIN_SEALED" 1000)"
  row "login sealed / KDF" "$LOGIN_SEALED" "$KDF" "(Argon2id, $KDF_COST)"
  sealed_saves
  row "save 1 MiB sealed / DES" "$SAVE_SEALED" "$SAVE_DES" \
    "goal: at most 1.10: $(verdict "$(awk -v a="$SAVE_SEALED" -v b="$SAVE_DES" 'BEGIN { print a / b }')" 1.10)"
  sealed_turn_on
  progressed=$([ -n "$PROGRESS" ] && verdict "$ENCRYPTED" 15000 || echo "MISSED (no progress seen)")
  row "encrypt 1,000 (goal)" "$ENCRYPTED" 15000 "goal: under 15000 ms, progress shown (\"$PROGRESS\"): $progressed"
}

for case in $BENCH_CASES; do
  case $case in
    save)
      step "save 1 MiB and 4 KiB ($SAVE_RUNS runs each)"
      bench_save "1 MiB" 1048576
      closed_large=$CLOSED
      bench_save "4 KiB" 4096
      row "close 1 MiB / 4 KiB" "$closed_large" "$CLOSED"
      ;;
    start)
      step "start to login window ($START_RUNS launches each)"
      bench_start
      ;;
    open)
      step "open 1,000 and 10,000 names ($OPEN_RUNS runs each)"
      bench_open
      ;;
    search)
      step "F3 in 1 MiB of notes ($SEARCH_RUNS runs)"
      bench_search
      step "find all in $FIND_ALL_NAMES categories of 4 KiB ($FIND_ALL_RUNS runs)"
      bench_find_all
      ;;
    categories)
      step "leave an edited category, add and delete one, with 100 and 10,000 names ($CATEGORY_RUNS runs each)"
      bench_categories
      ;;
    sealed)
      step "password encryption: login, save 1 MiB ($OPEN_RUNS and $SAVE_RUNS runs each, beside DES), turn on over $ENCRYPTED_CATEGORIES categories"
      bench_sealed
      ;;
    *) fail "no case \"$case\" (save start open search categories sealed)" ;;
  esac
done

echo
printf '%-26s %12s %12s %8s\n' case "ours ms" "floor ms" ratio
printf '%s\n' "${ROWS[@]}"

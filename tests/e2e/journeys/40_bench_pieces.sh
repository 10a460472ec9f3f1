#!/usr/bin/env bash
# The pieces the Wine benchmark (tests/bench/wine/run.sh) stands on, checked
# for what they report, never for how fast: the bare two-window program
# shows its login and is ended; the press of Enter(&E) is seen through the
# main window's caption; a save is seen when dat.dll is replaced and the
# editor's text read from here matches what was saved; F3 is seen through a
# selection beyond 65,535, where EM_GETSEL cannot reach.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器 EDITOR=超级编辑框1
win_path() { printf 'Z:%s' "${1//\//\\}"; }
is_ms() { [[ $1 =~ ^[0-9]+\.[0-9]$ ]] || fail "\"$1\" is no time in ms"; }

fresh_run_folder
mkdir -p "$INC"
cp "$E2E_WIN64_DIR/tests/bench/wine/bare_two_windows.exe" "$RUN_DIR/"

step "the bare program shows its login and is ended"
is_ms "$(drv time-start Login "$(win_path "$RUN_DIR/bare_two_windows.exe")" 20000)"
drv wait-gone BareMain >/dev/null
drv absent Login 500

step "notes of 4,000 lines; the marker lies past character 65,535"
awk 'BEGIN { for (i = 1; i <= 4000; i++) { if (i == 3990) printf "终点标记\r\n"; printf "第%04d行 账号 user%04d\r\n", i, i } }' >"$WORK/notes.txt"
inspect write-record-from "$INC/dat.dll" "$WORK/notes.txt" "" "" "" pw1234
start_program
drv wait-window Login >/dev/null
drv set-text Login 编辑框2 pw1234
is_ms "$(drv time-caption Login 按钮2 "$MAIN")"
drv wait-gone Login >/dev/null

step "F3 finds the marker; the selection is read beyond 65,535"
# Each line is 19 characters with its break counted as one.
drv set-text "$MAIN" 编辑框1 终点标记
drv far-select "$MAIN" $EDITOR 0 0
read -r ms start end < <(drv time-search "$MAIN" $EDITOR F3)
is_ms "$ms"
expect_eq "the match" "$((3989 * 19)) $((3989 * 19 + 4))" "$start $end"
expect_eq "read again" "$start $end" "$(drv far-selection "$MAIN" $EDITOR)"

step "a save is seen when dat.dll is replaced; the text read here is what was saved"
drv select "$MAIN" $EDITOR 0 0
drv type "$MAIN" $EDITOR '新的第一行\r\n'
is_ms "$(drv time-save "$MAIN" 工具条1 0 "$(win_path "$INC/dat.dll")" 20000)"
expect_eq "the saved notes" "新的第一行"$'\r\n'"$(cat "$WORK/notes.txt")" "$(inspect field 1 "$INC/dat.dll")"
read -r ms bytes < <(drv time-read-text "$MAIN" $EDITOR "$(win_path "$WORK/read.gbk")")
is_ms "$ms"
expect_eq "the bytes read" "$(stat -c %s "$WORK/read.gbk")" "$bytes"
expect_eq "the text read" "$(inspect field 1 "$INC/dat.dll")" "$(iconv -f GBK -t UTF-8 "$WORK/read.gbk")"

drv sys-close "$MAIN"
expect_exit 0 30

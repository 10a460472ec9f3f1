#!/usr/bin/env bash
# The pieces the Wine benchmark (tests/bench/wine/run.sh) stands on, checked
# for what they report, never for how fast: the bare two-window program
# shows its login and is ended; the press of Enter(&E) is seen through the
# main window's caption; a save is seen when dat.dll is replaced and the
# editor's text read from here matches what was saved; F3 is seen through a
# selection beyond 65,535, where EM_GETSEL cannot reach; an add and a delete
# are seen through the tree's number of items (the delete also through its
# file gone), and a switch through the editor's new notes, found afresh;
# the key derivation timed alone gives the key the independent Argon2id
# gives for the same password, salt and cost.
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

step "the key derivation timed alone is Argon2id at the cost it prints"
salt=000102030405060708090a0b0c0d0e0f
read -r ms memory passes lanes key < <(drv time-kdf 一把足够长的钥匙 $salt)
is_ms "$ms"
expect_eq "the derived key" \
  "$(/usr/bin/python3 "$E2E_ROOT/tests/support/sealed_reference.py" argon2id \
    "$(printf 一把足够长的钥匙 | iconv -f UTF-8 -t GBK | od -An -v -tx1 | tr -d ' \n')" $salt "$memory" "$passes" "$lanes")" \
  "${key,,}"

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

step "an add is seen when the tree has one item more; a switch when the editor shows the notes"
TREE=树型框1 MENU=class:#32768 INPUT=class:ChengyuInputBox
# editor_is TEXT: waits until the editor shows TEXT (a read may meet the
# editor just as a new one takes its place).
editor_is() {
  for _ in $(seq 100); do [ "$(drv get-text "$MAIN" $EDITOR 2>/dev/null)" = "$1" ] && return 0; sleep 0.05; done
  fail "the editor does not show \"$1\""
}
pick_from_menu 0 right_click_item 1
drv wait-window $INPUT >/dev/null
drv set-text $INPUT 编辑框1 计时
read -r ms rest < <(drv time-tree-change $INPUT 按钮1 "$MAIN" $TREE -)
is_ms "$ms"
expect_eq "no file watched" "" "$rest"
expect_eq "the tree" "$(printf '%s\n' 分类 "  默认分类" "  计时")" "$(drv tree-items "$MAIN" $TREE)"
drv tree-select "$MAIN" $TREE 2
editor_is ""
drv set-text "$MAIN" $EDITOR 计时笔记
drv tree-select "$MAIN" $TREE 1
expect_selected 1  # the notes left are saved before the selection moves
expect_eq "the notes saved on leaving" 计时笔记 "$(inspect category-notes "$INC/计时.dll")"
is_ms "$(drv time-switch "$MAIN" $TREE 2 $EDITOR 计时笔记)"
expect_eq "the selection" 2 "$(drv tree-selected "$MAIN" $TREE)"

step "a delete is seen when the item and the file are gone"
pick_from_menu 2 right_click_item 2
drv message-box 确认？ >/dev/null
read -r tree_ms file_ms < <(drv time-tree-change 确认？ 6 "$MAIN" $TREE "$(win_path "$INC/计时.dll")")
is_ms "$tree_ms"
is_ms "$file_ms"
expect_no_file "$INC/计时.dll"
expect_eq "the tree" "$(printf '%s\n' 分类 "  默认分类")" "$(drv tree-items "$MAIN" $TREE)"

drv sys-close "$MAIN"
expect_exit 0 30

#!/usr/bin/env bash
# The history window, driven as a user. The default notes saved three times
# leave three snapshots, which Ctrl+H lists newest first with their times and
# the notes' lengths in characters (a line break counts one); the preview shows the selected one's notes; 恢复(&R) puts them into
# the editor as one step Ctrl+Z takes back, and nothing is written until the
# user saves. A Damaged_ file in bak is listed "无法读取" and cannot be
# restored. A category lists the copies in its own history folder (opened
# from the tree's menu), and one restored there is saved into its file; a
# category whose own file is damaged shows its copies but restores none; a
# copy from the preview is marked private and forgotten as the editor's is.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
TREE=树型框1 EDITOR=超级编辑框1
MENU=class:#32768
HISTORY_ITEM=3 # the menu's fourth item, 历史版本(&H)
HISTORY=历史版本
LIST=列表框1 PREVIEW=编辑框1_预览 HINT=标签1_说明 RESTORE=按钮1_恢复

editor() { drv get-text "$MAIN" $EDITOR; }
preview() { drv get-text $HISTORY $PREVIEW; }
dat_notes() { inspect field 1 "$INC/dat.dll"; }

# keys KEYS: pressed in the main window as on the keyboard.
keys() { xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)" key "$1"; }

# save_notes TEXT: the editor gets TEXT, Ctrl+S saves it into dat.dll.
save_notes() {
  drv set-text "$MAIN" $EDITOR "$1"
  keys ctrl+s
  for _ in $(seq 50); do [ "$(dat_notes)" = "$1" ] && break; sleep 0.1; done
  expect_eq "the saved notes" "$1" "$(dat_notes)"
  drv wait-gone class:ChengyuSavedNotice >/dev/null
}

# line_of FILE LENGTH: the list's line for a readable copy: its time, then
# the length of its notes in characters.
line_of() {
  local stamp=${1##*/}
  stamp=${stamp#Save_}
  printf '%s-%s-%s %s:%s:%s  %s 字' "${stamp:0:4}" "${stamp:4:2}" "${stamp:6:2}" \
    "${stamp:9:2}" "${stamp:11:2}" "${stamp:13:2}" "$2"
}

# The snapshots in bak, newest first: a later copy of one second has the
# longer name, so the names' reverse order is the newest first.
snapshots() { find "$BAK" -maxdepth 1 -type f -name 'Save_*' -printf '%f\n' | sort -r; }

# expect_preview TEXT: the preview follows a click within 5 s.
expect_preview() {
  for _ in $(seq 50); do [ "$(preview)" = "$1" ] && return 0; sleep 0.1; done
  expect_eq "the preview" "$1" "$(preview)"
}

# restore_line INDEX: click the line, then 恢复(&R); the window closes.
restore_line() {
  drv list-click $HISTORY $LIST "$1"
  for _ in $(seq 50); do [ "$(drv list-selected $HISTORY $LIST)" = "$1" ] && break; sleep 0.1; done
  expect_eq "the restore button" 1 "$(drv enabled $HISTORY $RESTORE)"
  drv click $HISTORY $RESTORE
  drv wait-gone $HISTORY >/dev/null
}

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "第一版" "" "" "" "pw1234"
printf '[type]\r\n工作=工作\r\n生活=生活\r\n银行=银行\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
inspect write-notes "$INC/工作.dll" "工作笔记 现在"
printf 'not sealed' >"$INC/银行.dll"
log_in pw1234

step "three saves of the default notes leave three snapshots"
for notes in 第二版 第三版 第四版; do
  sleep 1 # a second of its own for each, as a user takes
  save_notes "$notes"
done
mapfile -t kept < <(snapshots)
expect_eq "the snapshots" 3 "${#kept[@]}"
expect_eq "the newest snapshot's notes" 第三版 "$(inspect field 1 "$BAK/${kept[0]}")"

step "Ctrl+H lists them newest first with time and length; the newest is previewed"
keys ctrl+h
drv wait-window $HISTORY >/dev/null
expect_eq "the list" "$(for name in "${kept[@]}"; do line_of "$BAK/$name" 3; echo; done)" \
  "$(drv list-lines $HISTORY $LIST)"
expect_eq "the selected line" 0 "$(drv list-selected $HISTORY $LIST)"
expect_eq "the preview" 第三版 "$(preview)"
expect_eq "the hint" 恢复会替换编辑框中的内容（可以撤销），保存后才写入文件。 "$(drv get-text $HISTORY $HINT)"
expect_eq "the focus" 列表框1 "$(drv focus $HISTORY)"
screenshot history $HISTORY >/dev/null

step "clicking a line previews its notes; 恢复(&R) puts them into the editor and writes nothing"
drv list-click $HISTORY $LIST 1
expect_preview 第二版
dat_before=$(md5sum <"$INC/dat.dll")
restore_line 2
expect_eq "the editor" 第一版 "$(editor)"
expect_eq "dat.dll" "$dat_before" "$(md5sum <"$INC/dat.dll")"
expect_eq "the snapshots after the restore" "${kept[*]}" "$(snapshots | xargs)"

step "the restore is one step: Ctrl+Z gives back what the editor showed"
keys ctrl+z
expect_eq "the editor after Ctrl+Z" 第四版 "$(editor)"

step "from the tree's menu the same window; restored and saved, the notes are written after a snapshot"
menu_on 0 $HISTORY_ITEM
drv wait-window $HISTORY >/dev/null
restore_line 2
expect_eq "the editor" 第一版 "$(editor)"
sleep 1
save_notes 第一版
expect_eq "the password, kept" pw1234 "$(inspect field 5 "$INC/dat.dll")"
expect_eq "the newest snapshot holds the notes replaced" 第四版 "$(inspect field 1 "$BAK/$(snapshots | head -n1)")"

step "a Damaged_ file is listed 无法读取 and cannot be restored; Esc closes"
printf 'not a record at all' >"$BAK/Damaged_20200101_000000"
keys ctrl+h
drv wait-window $HISTORY >/dev/null
expect_eq "the last line" '2020-01-01 00:00:00  无法读取' "$(drv list-lines $HISTORY $LIST | tail -n1)"
last=$(($(drv list-lines $HISTORY $LIST | wc -l) - 1))
drv list-click $HISTORY $LIST $last
for _ in $(seq 50); do [ "$(drv enabled $HISTORY $RESTORE)" = 0 ] && break; sleep 0.1; done
expect_eq "the restore button" 0 "$(drv enabled $HISTORY $RESTORE)"
expect_eq "the preview" "" "$(preview)"
expect_eq "the hint" 这个版本无法读取，不能恢复。 "$(drv get-text $HISTORY $HINT)"
screenshot history-damaged $HISTORY >/dev/null
drv key $HISTORY $LIST RETURN # Enter presses the default button: refused
sleep 0.5
expect_eq "the window after Enter" 1 "$(drv visible $HISTORY)"
drv key $HISTORY $LIST ESCAPE
drv wait-gone $HISTORY >/dev/null
expect_eq "the editor" 第一版 "$(editor)"

step "a category lists its own history folder; a restored copy is saved into its file"
mkdir -p "$BAK/分类/工作"
inspect write-notes "$BAK/分类/工作/Save_20240101_080000" "工作笔记 旧版"
inspect write-notes "$BAK/分类/工作/Save_20240102_080000" '工作笔记\r\n较新'
click_item 2
expect_eq "工作 shown" "工作笔记 现在" "$(editor)"
menu_on 2 $HISTORY_ITEM
drv wait-window $HISTORY >/dev/null
expect_eq "工作's list" "$(line_of "$BAK/分类/工作/Save_20240102_080000" 7; echo; line_of "$BAK/分类/工作/Save_20240101_080000" 7)" \
  "$(drv list-lines $HISTORY $LIST)"
expect_eq "the preview" '工作笔记\r\n较新' "$(preview)"
restore_line 1
expect_eq "the editor" "工作笔记 旧版" "$(editor)"
expect_eq "工作.dll before the save" "工作笔记 现在" "$(inspect category-notes "$INC/工作.dll")"
keys ctrl+s
for _ in $(seq 50); do [ "$(inspect category-notes "$INC/工作.dll")" = "工作笔记 旧版" ] && break; sleep 0.1; done
expect_eq "工作.dll after the save" "工作笔记 旧版" "$(inspect category-notes "$INC/工作.dll")"
drv wait-gone class:ChengyuSavedNotice >/dev/null

step "a category with no history says so"
click_item 3
keys ctrl+h
drv wait-window $HISTORY >/dev/null
expect_eq "the list" "" "$(drv list-lines $HISTORY $LIST)"
expect_eq "the hint" 还没有历史版本。每次保存时，原来保存的内容会留在这里。 "$(drv get-text $HISTORY $HINT)"
expect_eq "the restore button" 0 "$(drv enabled $HISTORY $RESTORE)"
drv click $HISTORY 按钮2_关闭
drv wait-gone $HISTORY >/dev/null

step "a category whose own file is damaged shows its history but restores nothing"
mkdir -p "$BAK/分类/银行"
inspect write-notes "$BAK/分类/银行/Save_20240101_080000" "银行笔记 旧版"
drv tree-click "$MAIN" $TREE 4
told '分类 [银行] 的文件无法读取，可能已损坏。原文件保持不变：这个分类现在不能编辑，也不会保存；删除这个分类时，它的文件会移到 bak 文件夹。'
expect_selected 4
keys ctrl+h
drv wait-window $HISTORY >/dev/null
expect_eq "the preview" "银行笔记 旧版" "$(preview)"
expect_eq "the restore button" 0 "$(drv enabled $HISTORY $RESTORE)"
expect_eq "the hint" '这个分类的文件无法读取，不能在这里恢复。可以从右边复制内容；或者先删除这个分类（它的文件会移到 bak 文件夹），再添加同名分类，然后恢复。' \
  "$(drv get-text $HISTORY $HINT)"
screenshot history-read-only $HISTORY >/dev/null

step "a copy from the preview goes through the clipboard that forgets"
drv copy-text theirs
drv select $HISTORY $PREVIEW 0 4
drv key-with ctrl $HISTORY $PREVIEW C
for _ in $(seq 50); do [ "$(drv clipboard)" != "text theirs" ] && break; sleep 0.1; done
expect_eq "the clipboard" "ExcludeClipboardContentFromMonitorProcessing 00000000
CanIncludeInClipboardHistory 00000000
CanUploadToCloudClipboard 00000000
text 银行笔记" "$(drv clipboard)"
expect_eq "the status bar" '已复制，30 秒后清除剪贴板' "$(drv status-text "$MAIN" 状态条1)"
drv key $HISTORY $LIST ESCAPE
drv wait-gone $HISTORY >/dev/null
expect_eq "the editor" "" "$(editor)"
expect_eq "银行.dll" "not sealed" "$(cat "$INC/银行.dll")"

drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0
expect_eq "the clipboard after the exit" empty "$(drv clipboard)"

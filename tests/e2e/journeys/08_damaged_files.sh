#!/usr/bin/env bash
# Damaged and hand-edited files lose nothing. A dat.dll cut by a byte is told
# before the login and kept in bak as Damaged_<stamp> before the first save
# replaces it; quick saves keep every version. A category file that cannot
# be unsealed is told when opened, shown empty and read-only, never written
# over, and moved into bak when the category is deleted. Names in a
# hand-edited config.ini that are no file of their own (dat, a path, a
# device) are told and touch no file, even when deleted.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
TREE=树型框1 EDITOR=超级编辑框1 SAVE_BUTTON=按钮3
MENU=class:#32768
DELETE=2 # the menu's item

editor() { drv get-text "$MAIN" $EDITOR; }
save() {
  local notice
  notice=$(drv watch-notice 5000 click "$MAIN" $SAVE_BUTTON)
  expect_eq "the notice's text" 保存成功 "${notice#* }"
}

fresh_run_folder
mkdir -p "$INC"

step "a damaged dat.dll is told before the login"
inspect write-record "$INC/dat.dll" "旧笔记" "" "" "" "pw1234"
truncate -s -1 "$INC/dat.dll"
cp "$INC/dat.dll" "$WORK/damaged"
start_program
drv wait-window 提示 >/dev/null
expect_eq "no login window yet" 0 "$(drv visible Login 2>/dev/null || echo 0)"
told "$DAMAGED_DATA_FILE"
enter_password "$(hour_now)"

step "three quick saves keep the damaged file and every version"
for version in 1 2 3; do
  drv set-text "$MAIN" $EDITOR "第${version}版"
  save
  cp "$INC/dat.dll" "$WORK/version$version"
done
damaged=("$BAK"/Damaged_*)
expect_eq "one damaged copy" 1 "${#damaged[@]}"
expect_same_file "$WORK/damaged" "${damaged[0]}"
saves=("$BAK"/Save_*)
expect_eq "a snapshot for each later save" 2 "${#saves[@]}"
expect_same_file "$WORK/version1" "${saves[0]}"
expect_same_file "$WORK/version2" "${saves[1]}"
expect_eq "the notes saved last" 第3版 "$(inspect field 1 "$INC/dat.dll")"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

step "a category file that does not unseal is told, read-only and never written"
inspect write-record "$INC/dat.dll" "默认笔记" "" "" "" "pw1234"
printf '[type]\r\n工作=工作\r\n生活=生活\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
inspect write-notes "$INC/工作.dll" "工作笔记"
inspect write-notes "$INC/生活.dll" "生活笔记"
truncate -s -1 "$INC/生活.dll"
cp "$INC/生活.dll" "$WORK/life.damaged"
rm -f "$BAK"/*
log_in pw1234
click_item 2
drv tree-click "$MAIN" $TREE 3
told "分类 [生活] 的文件无法读取，可能已损坏。原文件保持不变：这个分类现在不能编辑，也不会保存；删除这个分类时，它的文件会移到 bak 文件夹。"
expect_selected 3
expect_eq "the editor" "" "$(editor)"
drv key "$MAIN" $EDITOR X
expect_eq "the editor after a key" "" "$(editor)"
click_item 2
expect_eq "工作 shown again" 工作笔记 "$(editor)"
expect_same_file "$WORK/life.damaged" "$INC/生活.dll"
drv select "$MAIN" $EDITOR -1 -1
drv key "$MAIN" $EDITOR X
expect_eq "工作 takes the same key" 工作笔记x "$(editor)"

step "deleting it moves the damaged file into bak"
drv tree-click "$MAIN" $TREE 3
told "分类 [生活] 的文件无法读取，可能已损坏。原文件保持不变：这个分类现在不能编辑，也不会保存；删除这个分类时，它的文件会移到 bak 文件夹。"
menu_on 3 $DELETE
expect_eq "the question" "请问是否要删除分类 [生活]？删除后，它的文件原样保留在 bak 文件夹中（以 Damaged_ 开头）。" "$(drv message-box 确认？)"
drv answer 确认？ YES
drv wait-gone 确认？ >/dev/null
for _ in $(seq 50); do [ "$(drv tree-items "$MAIN" $TREE | wc -l)" = 3 ] && break; sleep 0.1; done
expect_eq "the tree" "$(printf '%s\n' 分类 '  默认分类' '  工作')" "$(drv tree-items "$MAIN" $TREE)"
expect_no_file "$INC/生活.dll"
damaged=("$BAK"/Damaged_*)
expect_eq "the damaged file kept" 1 "${#damaged[@]}"
expect_same_file "$WORK/life.damaged" "${damaged[0]}"
expect_eq "the registry" 工作 "$(inspect categories "$INC/config.ini")"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

step "names in a hand-edited config.ini that are no file of their own touch no file"
printf '[type]\r\ndat=dat\r\n..\\victim=..\\victim\r\nCON .x=CON .x\r\n' >"$INC/config.ini"
inspect write-notes "$RUN_DIR/victim.dll" "外面的文件"
cp "$INC/dat.dll" "$WORK/dat.before"
cp "$RUN_DIR/victim.dll" "$WORK/victim.before"
log_in pw1234
click_item 1
for item in 2 3 4; do
  name=$(drv tree-items "$MAIN" $TREE | sed -n "$((item + 1))p" | sed 's/^ *//')
  drv tree-click "$MAIN" $TREE $item
  told "分类 [$name] 的名称不能用作文件名（config.ini 可能被手工修改过），它的笔记不会被读取或保存；删除这个分类只会删除 config.ini 中的这一行。"
  expect_selected $item
  expect_eq "the editor on $name" "" "$(editor)"
done
drv tree-click "$MAIN" $TREE 2
told "分类 [dat] 的名称不能用作文件名（config.ini 可能被手工修改过），它的笔记不会被读取或保存；删除这个分类只会删除 config.ini 中的这一行。"
menu_on 2 $DELETE
drv answer 确认？ YES
drv wait-gone 确认？ >/dev/null
# The item after it is shown next, and told about in turn.
told "分类 [..\\\\victim] 的名称不能用作文件名（config.ini 可能被手工修改过），它的笔记不会被读取或保存；删除这个分类只会删除 config.ini 中的这一行。"
for _ in $(seq 50); do [ "$(drv tree-items "$MAIN" $TREE | wc -l)" = 4 ] && break; sleep 0.1; done
expect_eq "the registry" "$(printf '%s\n' '..\\victim' 'CON .x')" "$(inspect categories "$INC/config.ini")"
expect_same_file "$WORK/dat.before" "$INC/dat.dll"
expect_same_file "$WORK/victim.before" "$RUN_DIR/victim.dll"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0
expect_same_file "$WORK/victim.before" "$RUN_DIR/victim.dll"
expect_eq "the default notes" 默认笔记 "$(inspect field 1 "$INC/dat.dll")"

#!/usr/bin/env bash
# A save whose earlier version cannot be kept in bak goes ahead and says so:
# a box the first time, the status bar every time. A delete whose file cannot
# be kept in its history folder fails as a whole: the category, its registry
# line and its file stay as they were.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
TREE=树型框1 EDITOR=超级编辑框1 STATUS=状态条1
MENU=class:#32768 DELETE=2 # the tree menu and its item
MISSED='已保存，但未能在 bak 文件夹中保留上一版本。'

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "默认笔记" "" "" "" "pw1234"
printf '[type]\r\n工作=工作\r\n生活=生活\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
inspect write-notes "$INC/工作.dll" "工作 版本一"
inspect write-notes "$INC/生活.dll" "生活 版本一"
touch "$BAK" # a file where the backup folder must be: no copy can be made
log_in pw1234

step "the first save that keeps no copy goes ahead and tells in a box"
drv set-text "$MAIN" $EDITOR "默认笔记 二"
drv toolbar-click "$MAIN" 工具条1 0
told "$MISSED"
expect_eq "dat.dll's notes" "默认笔记 二" "$(inspect field 1 "$INC/dat.dll")"
expect_eq "the status bar" "$MISSED" "$(drv status-text "$MAIN" $STATUS)"

step "later ones show the saved notice; the status bar still says it"
drv set-text "$MAIN" $EDITOR "默认笔记 三"
notice=$(drv watch-notice 5000 toolbar-click "$MAIN" 工具条1 0)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "dat.dll's notes" "默认笔记 三" "$(inspect field 1 "$INC/dat.dll")"
expect_eq "the status bar" "$MISSED" "$(drv status-text "$MAIN" $STATUS)"

step "a category saved by switching away keeps no copy either, and is saved"
click_item 2
drv set-text "$MAIN" $EDITOR "工作 版本二"
click_item 3
expect_eq "工作.dll" "工作 版本二" "$(inspect category-notes "$INC/工作.dll")"
expect_eq "the status bar" "$MISSED" "$(drv status-text "$MAIN" $STATUS)"

step "a delete whose file cannot go into its history fails and changes nothing"
rm "$BAK"
mkdir -p "$BAK/分类"
touch "$BAK/分类/工作" # a file where 工作's history folder must be
cp "$INC/config.ini" "$WORK/config.before"
cp "$INC/工作.dll" "$WORK/work.before"
menu_on 2 $DELETE
expect_eq "the question" "请问是否要删除分类 [工作]？删除后，添加同名分类即可从历史版本中恢复。" \
  "$(drv message-box 确认？)"
drv answer 确认？ YES
drv wait-gone 确认？ >/dev/null
told 保存失败
expect_eq "the tree" "$(printf '%s\n' 分类 '  默认分类' '  工作' '  生活')" "$(drv tree-items "$MAIN" $TREE)"
expect_same_file "$WORK/config.before" "$INC/config.ini"
expect_same_file "$WORK/work.before" "$INC/工作.dll"

step "closing saves and ends"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

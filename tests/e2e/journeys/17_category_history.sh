#!/usr/bin/env bash
# A category's history on disk: every save of a category first keeps the file
# it replaces in bak\分类\<name>; deleting keeps one more copy and the folder,
# and asks saying so; a category added again under the name finds the folder;
# renaming it moves the history into the new name's folder.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
TREE=树型框1 EDITOR=超级编辑框1
MENU=class:#32768
ADD=0 RENAME=1 DELETE=2 # the menu's items
HISTORY=$BAK/分类

editor() { drv get-text "$MAIN" $EDITOR; }

# history_of NAME: the notes of each file in NAME's history folder, oldest
# first, one a line.
history_of() {
  local file
  for file in $(cd "$HISTORY/$1" && LC_ALL=C ls); do inspect category-notes "$HISTORY/$1/$file"; done
}

# save: the toolbar's save button, which shows the saved notice.
save() {
  notice=$(drv watch-notice 5000 toolbar-click "$MAIN" 工具条1 0)
  expect_eq "the notice's text" 保存成功 "${notice#* }"
}

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "默认笔记" "" "" "" "pw1234"
printf '[type]\r\n工作=工作\r\n生活=生活\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
log_in pw1234

step "the first save of a category has nothing to keep"
click_item 2
drv set-text "$MAIN" $EDITOR '工作 版本一'
save
expect_eq "工作.dll" '工作 版本一' "$(inspect category-notes "$INC/工作.dll")"
expect_no_file "$HISTORY"

step "each later save keeps the file it replaces, by the save button and by switching"
drv set-text "$MAIN" $EDITOR '工作 版本二'
save
drv set-text "$MAIN" $EDITOR '工作 版本三'
click_item 3
expect_eq "工作.dll" '工作 版本三' "$(inspect category-notes "$INC/工作.dll")"
expect_eq "工作's history" "$(printf '%s\n' '工作 版本一' '工作 版本二')" "$(history_of 工作)"
for file in "$HISTORY"/工作/*; do
  [[ $(basename "$file") =~ ^Save_[0-9]{8}_[0-9]{6}(_0[2-9])?$ ]] || fail "history file named $(basename "$file")"
done
expect_files "$HISTORY" 工作

step "deleting asks, saying the category can be brought back; its history stays with one more copy"
menu_on 2 $DELETE
expect_eq "the question" "请问是否要删除分类 [工作]？删除后，添加同名分类即可从历史版本中恢复。" \
  "$(drv message-box 确认？)"
screenshot delete-question 确认？ >/dev/null
drv answer 确认？ YES
drv wait-gone 确认？ >/dev/null
for _ in $(seq 50); do [ "$(drv tree-items "$MAIN" $TREE | wc -l)" = 3 ] && break; sleep 0.1; done
expect_eq "the tree" "$(printf '%s\n' 分类 '  默认分类' '  生活')" "$(drv tree-items "$MAIN" $TREE)"
expect_no_file "$INC/工作.dll"
expect_eq "工作's history" "$(printf '%s\n' '工作 版本一' '工作 版本二' '工作 版本三')" "$(history_of 工作)"

step "added again under its name, the category starts empty beside its history"
menu_on 2 $ADD
name_category 工作
expect_eq "the tree" "$(printf '%s\n' 分类 '  默认分类' '  生活' '  工作')" "$(drv tree-items "$MAIN" $TREE)"
click_item 3
expect_eq "the editor" "" "$(editor)"
expect_eq "工作's history" "$(printf '%s\n' '工作 版本一' '工作 版本二' '工作 版本三')" "$(history_of 工作)"

step "renaming moves the history into the new name's folder"
drv set-text "$MAIN" $EDITOR '工作 版本四'
save
menu_on 3 $RENAME
name_category 邮箱
expect_eq "the tree" "$(printf '%s\n' 分类 '  默认分类' '  生活' '  邮箱')" "$(drv tree-items "$MAIN" $TREE)"
expect_eq "邮箱.dll" '工作 版本四' "$(inspect category-notes "$INC/邮箱.dll")"
expect_eq "邮箱's history" "$(printf '%s\n' '工作 版本一' '工作 版本二' '工作 版本三')" "$(history_of 邮箱)"
expect_files "$HISTORY/工作"

step "closing saves the category shown, keeping what it replaces under the new name"
drv set-text "$MAIN" $EDITOR '邮箱 版本五'
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0
expect_eq "邮箱.dll" '邮箱 版本五' "$(inspect category-notes "$INC/邮箱.dll")"
expect_eq "邮箱's history" "$(printf '%s\n' '工作 版本一' '工作 版本二' '工作 版本三' '工作 版本四')" \
  "$(history_of 邮箱)"

step "a torn copy in a history folder is gone at the next start"
echo torn >"$HISTORY/邮箱/Save_.~tmp"
echo torn >"$HISTORY/Save_.~tmp"
log_in pw1234
expect_no_file "$HISTORY/邮箱/Save_.~tmp"
expect_no_file "$HISTORY/Save_.~tmp"
expect_eq "邮箱's history" "$(printf '%s\n' '工作 版本一' '工作 版本二' '工作 版本三' '工作 版本四')" \
  "$(history_of 邮箱)"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

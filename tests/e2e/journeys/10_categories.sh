#!/usr/bin/env bash
# The category tree as a user works it. Selecting an item saves the notes of
# the category left (the default notes too, from the first switch on) and
# shows the new one's. The right-click menu adds, renames and deletes
# categories through the input box; the reserved items, names already taken
# (letter case ignored, full-width letters too) and names a file cannot bear
# are refused with their reasons; deleting asks first. The mouse over the
# tree shows a cursor of its own (the hand). A save that fails
# keeps the user where they were, and no menu opens. The next start lists
# the categories in config.ini's order.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
TREE=树型框1 EDITOR=超级编辑框1
INPUT=class:ChengyuInputBox INPUT_LINE=编辑框1 INPUT_CANCEL=按钮2
MENU=class:#32768
ADD=0 RENAME=1 DELETE=2 # the menu's items

# tree_is ITEM...: the tree's items depth-first, children indented by two.
tree_is() { expect_eq "the tree" "$(printf '%s\n' "$@")" "$(drv tree-items "$MAIN" $TREE)"; }
editor() { drv get-text "$MAIN" $EDITOR; }
notes_of() { inspect category-notes "$INC/$1.dll"; }

# refused ITEM NAME TEXT: adding or renaming (ITEM of the menu, on 生活) with
# NAME is refused with TEXT, and nothing changes.
refused() {
  local tree registry
  tree=$(drv tree-items "$MAIN" $TREE)
  registry=$(inspect categories "$INC/config.ini")
  menu_on 3 "$1"
  name_category "$2"
  told "$3"
  expect_eq "the tree after refusing $2" "$tree" "$(drv tree-items "$MAIN" $TREE)"
  expect_eq "the registry after refusing $2" "$registry" "$(inspect categories "$INC/config.ini")"
}

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "默认笔记" "" "" "" "pw1234"
printf '[type]\r\n工作=工作\r\n生活=生活\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"
log_in pw1234

step "the tree lists config.ini's categories under 分类; 分类 is shown"
tree_is 分类 "  默认分类" "  工作" "  生活"
expect_eq "the selection" 0 "$(selected)"
expect_eq "the editor" 默认笔记 "$(editor)"

step "the mouse over the tree shows the tree's own cursor, not the status bar's arrow nor the editor's I-beam"
tree_cursor=$(drv cursor-over "$MAIN" $TREE)
[ "$tree_cursor" != "$(drv cursor-over "$MAIN" 状态条1)" ] || fail "the tree shows the status bar's cursor"
[ "$tree_cursor" != "$(drv cursor-over "$MAIN" $EDITOR)" ] || fail "the tree shows the editor's cursor"

step "the first switch saves the edited default notes"
drv set-text "$MAIN" $EDITOR '默认笔记\r\n第二行'
click_item 2
expect_eq "dat.dll's notes" $'默认笔记\r\n第二行' "$(inspect field 1 "$INC/dat.dll")"
expect_eq "工作, never saved" "" "$(editor)"

step "switching saves the category left, empty notes as an empty file"
drv set-text "$MAIN" $EDITOR '工作笔记 user@example.com'
click_item 3
expect_eq "工作.dll" '工作笔记 user@example.com' "$(notes_of 工作)"
expect_eq "生活, never saved" "" "$(editor)"
click_item 2
expect_file "$INC/生活.dll"
expect_eq "生活.dll's size" 0 "$(stat -c %s "$INC/生活.dll")"
expect_eq "工作 shown again" '工作笔记 user@example.com' "$(editor)"
expect_eq "the editor's format, kept by each switch" '微软雅黑 11 000000' "$(drv editor-format "$MAIN" $EDITOR)"

step "reserved to reserved saves through dat.dll (selected without the mouse)"
drv tree-select "$MAIN" $TREE 0
expect_selected 0
drv set-text "$MAIN" $EDITOR '默认笔记 v2'
drv tree-select "$MAIN" $TREE 1
expect_selected 1
expect_eq "dat.dll's notes" '默认笔记 v2' "$(inspect field 1 "$INC/dat.dll")"
expect_eq "默认分类 shows the same notes" '默认笔记 v2' "$(editor)"

step "a right-click on an item selects it, saving the one left, then opens the menu by the mouse"
click_item 2
drv set-text "$MAIN" $EDITOR '工作笔记 v2'
read -r x y < <(drv tree-rclick "$MAIN" $TREE 3)
drv wait-window $MENU >/dev/null
expect_selected 3
expect_eq "工作.dll" '工作笔记 v2' "$(notes_of 工作)"
read -r left top _ < <(drv place $MENU)
expect_eq "the menu's corner" "$((x + 3)) $((y + 3))" "$left $top"
# Without a window manager Wine may have closed the menu already: then there
# is nothing to send Escape to, and it must be gone all the same.
drv key $MENU window ESCAPE || drv wait-gone $MENU >/dev/null
drv wait-gone $MENU >/dev/null

step "a right-click below the items opens no menu"
drv tree-rclick "$MAIN" $TREE blank >/dev/null
drv absent $MENU 1500
expect_eq "the selection" 3 "$(selected)"

step "add: the new category is the last item under 分类; the selection stays"
menu_on 3 $ADD
name_category 银行
tree_is 分类 "  默认分类" "  工作" "  生活" "  银行"
expect_eq "the registry" "$(printf '%s\n' 工作 生活 银行)" "$(inspect categories "$INC/config.ini")"
expect_eq "the selection" 3 "$(selected)"
expect_no_file "$INC/银行.dll"

step "add: Cancel changes nothing"
menu_on 3 $ADD
drv wait-window $INPUT >/dev/null
drv set-text $INPUT $INPUT_LINE 不要的
drv click $INPUT $INPUT_CANCEL
drv wait-gone $INPUT >/dev/null
drv absent 提示 500
tree_is 分类 "  默认分类" "  工作" "  生活" "  银行"

step "add two names of letters, one plain, one full-width; save notes in the first"
menu_on 3 $ADD
name_category Mail
menu_on 3 $ADD
name_category ｍａｉｌ
tree_is 分类 "  默认分类" "  工作" "  生活" "  银行" "  Mail" "  ｍａｉｌ"
click_item 5
drv set-text "$MAIN" $EDITOR 'Mail 笔记'
click_item 3
expect_eq "Mail.dll" 'Mail 笔记' "$(notes_of Mail)"

step "refused: taken names, letter case ignored; the reserved items; bad names"
refused $ADD 银行 已有同名的分类，分类名不能重复
refused $ADD MAIL 已有同名的分类，分类名不能重复
refused $ADD ＭＡＩＬ 已有同名的分类，分类名不能重复
refused $RENAME mail 已有同名的分类，分类名不能重复
refused $ADD 默认分类 这个名称由程序保留，不能用作分类名
refused $RENAME DAT 这个名称由程序保留，不能用作分类名
refused $ADD con.txt 这个名称由程序保留，不能用作分类名
refused $ADD '€\\x' '分类名不能包含 < > : " / \\ | ? * [ ] = 和控制字符'
refused $RENAME '生活.' 分类名不能以空格或分号开头，也不能以空格或句点结尾
menu_on 1 $RENAME
told 默认分类不能修改
menu_on 0 $DELETE
told 默认分类不能删除
tree_is 分类 "  默认分类" "  工作" "  生活" "  银行" "  Mail" "  ｍａｉｌ"

step "rename the category shown: its file and registry line move; its edits are saved under the new name"
click_item 2
drv set-text "$MAIN" $EDITOR '工作笔记 v3'
menu_on 2 $RENAME
name_category 邮箱
tree_is 分类 "  默认分类" "  邮箱" "  生活" "  银行" "  Mail" "  ｍａｉｌ"
expect_eq "the registry" "$(printf '%s\n' 生活 银行 Mail ｍａｉｌ 邮箱)" "$(inspect categories "$INC/config.ini")"
expect_no_file "$INC/工作.dll"
expect_eq "邮箱.dll, as last saved" '工作笔记 v2' "$(notes_of 邮箱)"
expect_eq "the editor" '工作笔记 v3' "$(editor)"
click_item 0
expect_eq "邮箱.dll" '工作笔记 v3' "$(notes_of 邮箱)"
expect_no_file "$INC/工作.dll"

step "rename: the same name changes nothing; a stray file of the new name refuses it"
menu_on 2 $RENAME
name_category 邮箱
drv absent 提示 500
cp "$INC/Mail.dll" "$INC/旧的.dll"
menu_on 2 $RENAME
name_category 旧的
told 已有同名的分类文件，不能改成这个名称
tree_is 分类 "  默认分类" "  邮箱" "  生活" "  银行" "  Mail" "  ｍａｉｌ"
expect_eq "邮箱.dll" '工作笔记 v3' "$(notes_of 邮箱)"
expect_eq "the stray file" 'Mail 笔记' "$(notes_of 旧的)"

step "delete asks first; No changes nothing"
click_item 4
drv set-text "$MAIN" $EDITOR '银行笔记 never saved'
menu_on 4 $DELETE
expect_eq "the question" "请问是否要删除分类 [银行]？" "$(drv message-box 确认？)"
drv answer 确认？ NO
drv wait-gone 确认？ >/dev/null
tree_is 分类 "  默认分类" "  邮箱" "  生活" "  银行" "  Mail" "  ｍａｉｌ"
expect_eq "the editor" '银行笔记 never saved' "$(editor)"
expect_no_file "$INC/银行.dll"

step "delete, Yes: key, file and item go; the next item is shown; the deleted notes go nowhere"
cp "$INC/Mail.dll" "$WORK/Mail.before"
menu_on 4 $DELETE
drv message-box 确认？ >/dev/null
drv answer 确认？ YES
drv wait-gone 确认？ >/dev/null
for _ in $(seq 50); do [ "$(drv tree-items "$MAIN" $TREE | wc -l)" = 5 ] && break; sleep 0.1; done
tree_is 分类 "  默认分类" "  邮箱" "  生活" "  Mail" "  ｍａｉｌ"
expect_eq "the registry" "$(printf '%s\n' 生活 Mail ｍａｉｌ 邮箱)" "$(inspect categories "$INC/config.ini")"
expect_no_file "$INC/银行.dll"
expect_eq "the item after it is shown" 4 "$(selected)"
expect_eq "its notes" 'Mail 笔记' "$(editor)"
expect_same_file "$WORK/Mail.before" "$INC/Mail.dll"

step "a save that fails when leaving: the box, no menu, the user stays with the notes typed"
click_item 3
drv set-text "$MAIN" $EDITOR '生活笔记 typed'
mkdir "$INC/生活.dll.~tmp" # the temporary file cannot be made
drv tree-rclick "$MAIN" $TREE 2 >/dev/null
told 保存失败
drv absent $MENU 1500
expect_eq "the selection" 3 "$(selected)"
expect_eq "the editor" '生活笔记 typed' "$(editor)"
expect_eq "生活.dll's size" 0 "$(stat -c %s "$INC/生活.dll")"
rmdir "$INC/生活.dll.~tmp"
click_item 2
expect_eq "生活.dll" '生活笔记 typed' "$(notes_of 生活)"

step "a look at the tree with a few categories"
click_item 4
screenshot categories "$MAIN" >/dev/null

step "closing saves the shown category; the next start lists config.ini's order"
drv set-text "$MAIN" $EDITOR 'Mail 笔记 v2'
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0
expect_eq "Mail.dll" 'Mail 笔记 v2' "$(notes_of Mail)"
log_in pw1234
tree_is 分类 "  默认分类" "  生活" "  Mail" "  ｍａｉｌ" "  邮箱"
click_item 5
expect_eq "邮箱's notes" '工作笔记 v3' "$(editor)"

step "a rename that changes only the letter case is no clash with itself"
menu_on 3 $RENAME
name_category MAIL
drv absent 提示 500
tree_is 分类 "  默认分类" "  生活" "  MAIL" "  ｍａｉｌ" "  邮箱"
expect_eq "the registry" "$(printf '%s\n' 生活 ｍａｉｌ 邮箱 MAIL)" "$(inspect categories "$INC/config.ini")"
# Wine keeps the file's old letter case on the Linux side; it names the same
# file either way, as Windows does.
expect_eq "the files" "chengyunotebook.lock config.ini dat.dll mail.dll 旧的.dll 生活.dll 邮箱.dll" \
  "$(find "$INC" -mindepth 1 -printf '%f\n' | tr '[:upper:]' '[:lower:]' | sort | xargs)"
click_item 2
click_item 3
expect_eq "MAIL's notes" 'Mail 笔记 v2' "$(editor)"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

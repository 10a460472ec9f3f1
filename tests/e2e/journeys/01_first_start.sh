#!/usr/bin/env bash
# A first start in an empty folder: the folders appear, the window is locked
# under "请登录" behind its cover, the hour of the start logs in, the caption
# becomes the default one and the search box has the focus. Esc ends the
# program; with empty notes nothing is written.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器

fresh_run_folder
hour=$(hour_now)
start_program
drv wait-window Login >/dev/null
drv wait-window 请登录 >/dev/null
# Answered once the login takes input, after the controls under the cover are made.
drv get-text Login 编辑框2 >/dev/null
expect_eq "the cover while locked" 1 "$(drv visible 请登录 标签1_遮挡)"
expect_eq "the editor under the cover takes no input" 0 "$(drv enabled 请登录 超级编辑框1)"
expect_dir "$BAK"
expect_dir "$INC"
expect_files "$INC" ChengyuNotebook.lock

step "the hour of the start is the password"
drv set-text Login 编辑框2 "$hour"
drv click Login 按钮2
drv wait-gone Login >/dev/null
drv wait-window "$MAIN" >/dev/null
expect_eq "the cover after login" 0 "$(drv visible "$MAIN" 标签1_遮挡)"
expect_eq "focus after login" 编辑框1 "$(drv focus "$MAIN")"
expect_eq "notes of a first start" "" "$(drv get-text "$MAIN" 超级编辑框1)"
expect_eq "the tree's images" 1 "$(drv has-images "$MAIN" 树型框1)"
expect_eq "the toolbar's images" 1 "$(drv has-images "$MAIN" 工具条1)"
expect_eq "the controls in the form's order" "$(printf '%s\n' 标签1_遮挡 树型框1 编辑框1 按钮1 工具条1 按钮5 按钮4 \
  按钮3 编辑框2 按钮2 状态条1 超级编辑框1)" "$(drv controls "$MAIN")"
screenshot main-after-login "$MAIN" >/dev/null

step "Esc ends the program, writing nothing for empty notes"
drv key "$MAIN" 编辑框1 ESCAPE
expect_exit 0
expect_files "$INC"
expect_files "$BAK"

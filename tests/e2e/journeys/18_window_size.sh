#!/usr/bin/env bash
# The main window's least size: made smaller than it, the window keeps the
# size at which the toolbar, the search box, the search button, the tree and
# the editor are whole (the spare controls stay beyond the edge); larger
# sizes are taken as they are, and the editor and the tree follow them.
# The journey sizes the window with SetWindowPos, which keeps to the least
# size the window asks for (WM_GETMINMAXINFO) as a drag of its frame does.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
WHOLE=(工具条1 编辑框1 按钮1 树型框1 超级编辑框1)
# The client width at the least size: the search button's right edge (401 +
# 96) and the gap the search box leaves before it (10).
LEAST_CLIENT_WIDTH=507
LEAST_HEIGHT=220 # an editor 100 px tall

outer_size() { local place; place=$(drv place "$MAIN"); echo "${place#* * }"; }
control_size() { local place; place=$(drv place "$MAIN" "$1"); echo "${place#* * }"; }

# expect_whole: every control in WHOLE lies inside the client area, above the
# status bar.
expect_whole() {
  local width height status_top left top w h
  read -r width height <<<"$(drv client-size "$MAIN")"
  read -r _ status_top _ _ <<<"$(drv place "$MAIN" 状态条1)"
  ((status_top < height)) || fail "the status bar lies below the client area"
  for control in "${WHOLE[@]}"; do
    read -r left top w h <<<"$(drv place "$MAIN" "$control")"
    ((left >= 0 && top >= 0 && w > 0 && h > 0)) || fail "$control: $left $top $w $h"
    ((left + w <= width)) || fail "$control ends at $((left + w)), beyond the client width $width"
    [ "$control" = 工具条1 ] && continue # docked above the others, beside the search box
    ((top + h <= status_top)) || fail "$control ends at $((top + h)), under the status bar at $status_top"
  done
}

fresh_run_folder
log_in "$(hour_now)"
toolbar_height=$(control_size 工具条1 | cut -d' ' -f2)
expect_whole

step "made 420 x 330, it keeps the least width; the search button is whole"
drv resize "$MAIN" 420 330
expect_eq "the client width" $LEAST_CLIENT_WIDTH "$(drv client-size "$MAIN" | cut -d' ' -f1)"
expect_eq "the outer height" 330 "$(outer_size | cut -d' ' -f2)"
expect_whole
expect_eq "the toolbar's height (its buttons on one row)" "$toolbar_height" "$(control_size 工具条1 | cut -d' ' -f2)"
for spare in 按钮3 按钮4 按钮5 编辑框2 按钮2; do
  read -r left _ _ _ <<<"$(drv place "$MAIN" $spare)"
  ((left >= LEAST_CLIENT_WIDTH)) || fail "$spare lies inside the window, at $left"
done
screenshot window-least-width "$MAIN" >/dev/null

step "made 300 x 150, it keeps the least size; the editor is 100 px tall"
drv resize "$MAIN" 300 150
expect_eq "the client width" $LEAST_CLIENT_WIDTH "$(drv client-size "$MAIN" | cut -d' ' -f1)"
expect_eq "the outer height" $LEAST_HEIGHT "$(outer_size | cut -d' ' -f2)"
expect_eq "the editor's height" 100 "$(control_size 超级编辑框1 | cut -d' ' -f2)"
expect_whole
screenshot window-least "$MAIN" >/dev/null

step "made larger, it takes the size; the editor and the tree follow"
drv resize "$MAIN" 900 700
expect_eq "the outer size" "900 700" "$(outer_size)"
expect_eq "the editor" "730 580" "$(control_size 超级编辑框1)"
expect_eq "the tree" "149 582" "$(control_size 树型框1)"
expect_whole

step "the window still works"
drv set-text "$MAIN" 超级编辑框1 'after the sizes'
notice=$(drv watch-notice 5000 toolbar-click "$MAIN" 工具条1 0)
expect_eq "the notice's text" 保存成功 "${notice#* }"
drv sys-close "$MAIN"
expect_exit 0

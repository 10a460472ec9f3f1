#!/usr/bin/env bash
# The road of one edit: log in, add a line, save with the toolbar. dat.dll
# then holds the new notes, bak holds the old file byte for byte, and the
# notice "保存成功" shows and goes away by itself. 按钮3 and Ctrl+S save the
# same way.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "第一行" "" "" "" "pw1234"
cp "$INC/dat.dll" "$WORK/dat.before"

log_in pw1234

step "add a line and press the toolbar's save button"
drv select "$MAIN" 超级编辑框1 -1 -1
drv type "$MAIN" 超级编辑框1 '\r\n新的一行 user@example.com'
notice=$(drv watch-notice 5000 toolbar-click "$MAIN" 工具条1 0)
expect_eq "the notice's text" 保存成功 "${notice#* }"
(( ${notice%% *} < 2000 )) || fail "the notice stayed ${notice%% *} ms"
expect_eq "the saved notes" $'第一行\r\n新的一行 user@example.com' "$(inspect field 1 "$INC/dat.dll")"
expect_eq "the password kept" pw1234 "$(inspect field 5 "$INC/dat.dll")"
snapshots=("$BAK"/Save_*)
expect_eq "one snapshot" 1 "${#snapshots[@]}"
expect_same_file "$WORK/dat.before" "${snapshots[0]}"
[[ $(basename "${snapshots[0]}") =~ ^Save_[0-9]{8}_[0-9]{6}$ ]] || fail "snapshot name ${snapshots[0]}"
expect_running

step "按钮3 saves the same way"
drv set-text "$MAIN" 超级编辑框1 '按钮3 saved this'
notice=$(drv watch-notice 5000 click "$MAIN" 按钮3)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "the saved notes" '按钮3 saved this' "$(inspect field 1 "$INC/dat.dll")"

step "Ctrl+S saves the same way"
drv set-text "$MAIN" 超级编辑框1 'Ctrl+S saved this'
drv_start notice watch-notice 8000
sleep 1
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)" key ctrl+s
notice=$(drv_result notice)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "the saved notes" 'Ctrl+S saved this' "$(inspect field 1 "$INC/dat.dll")"

drv key "$MAIN" 超级编辑框1 ESCAPE
expect_exit 0

#!/usr/bin/env bash
# A Msftedit.dll planted beside the program (and so in its current folder)
# is never loaded: the program takes its libraries from the system folder.
# The planted library marks its own loading with a file beside it.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
PLANTED=$E2E_WIN64_DIR/tests/e2e/planted_library.dll
[ -f "$PLANTED" ] || fail "$PLANTED is missing: build the win64 preset first"

fresh_run_folder
cp "$PLANTED" "$RUN_DIR/Msftedit.dll"

step "log in, type and save with the library planted"
log_in "$(hour_now)"
expect_no_file "$RUN_DIR/Msftedit.dll.loaded"
drv set-text "$MAIN" 超级编辑框1 '第一行 typed beside a planted library'
notice=$(drv watch-notice 5000 command "$MAIN" 保存)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "the saved notes" '第一行 typed beside a planted library' "$(inspect field 1 "$INC/dat.dll")"
expect_eq "the editor's text" '第一行 typed beside a planted library' "$(drv get-text "$MAIN" 超级编辑框1)"

drv key "$MAIN" 超级编辑框1 ESCAPE
expect_exit 0
expect_no_file "$RUN_DIR/Msftedit.dll.loaded"

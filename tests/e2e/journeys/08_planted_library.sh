#!/usr/bin/env bash
# Libraries planted beside the program (and so in its current folder) under
# the names of those it binds at run time are never loaded: the program takes
# its libraries from the system folder. Msftedit.dll and wtsapi32.dll are
# bound as the main window is made, bcrypt.dll at the first Ctrl+G. The
# planted library marks its own loading with a file beside it. (Planted
# copies of the imports cannot be shown here: Wine takes its own; the
# load_config.win64 check covers them.)
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
PLANTED=$E2E_WIN64_DIR/tests/e2e/planted_library.dll
[ -f "$PLANTED" ] || fail "$PLANTED is missing: build the win64 preset first"

PLANTED_NAMES=(Msftedit.dll wtsapi32.dll bcrypt.dll)
expect_none_loaded() {
  local name
  for name in "${PLANTED_NAMES[@]}"; do expect_no_file "$RUN_DIR/$name.loaded"; done
}

fresh_run_folder
for name in "${PLANTED_NAMES[@]}"; do cp "$PLANTED" "$RUN_DIR/$name"; done

step "log in, make up a password, type and save with the libraries planted"
log_in "$(hour_now)"
expect_none_loaded
drv set-text "$MAIN" 超级编辑框1 ''
drv key-with ctrl "$MAIN" 超级编辑框1 G
password=$(drv get-text "$MAIN" 超级编辑框1)
expect_eq "the made-up password's length" 16 "${#password}"
expect_none_loaded
drv set-text "$MAIN" 超级编辑框1 '第一行 typed beside a planted library'
notice=$(drv watch-notice 5000 command "$MAIN" 保存)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "the saved notes" '第一行 typed beside a planted library' "$(inspect field 1 "$INC/dat.dll")"
expect_eq "the editor's text" '第一行 typed beside a planted library' "$(drv get-text "$MAIN" 超级编辑框1)"

drv key "$MAIN" 超级编辑框1 ESCAPE
expect_exit 0
expect_none_loaded

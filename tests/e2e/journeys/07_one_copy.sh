#!/usr/bin/env bash
# One copy of the program per data folder: a second start brings the running
# window forward and ends with exit code 0. A start that reaches the same
# folder by another path (a directory link) finds the lock file in inc held,
# says "程序已在运行" and ends with exit code 0, touching nothing. The folder
# can be copied while the program runs, the copy runs on its own, and the
# lock file goes at the exit.
# A temporary file left by a crash in the middle of a save is removed at the
# start.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
LOCK=ChengyuNotebook.lock
LINK=$WORK/link

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "notes" "" "" "" "pw1234"
printf 'torn' >"$INC/dat.dll.~tmp"
ln -s "$RUN_DIR" "$LINK"

# A start through the link: told that the program runs, and gone at OK.
start_through_link() {
  RUN_DIR=$LINK start_program
  expect_eq "the second copy's box" 程序已在运行 "$(drv message-box 提示)"
  drv answer 提示 OK
  expect_exit 0 10
}

start_program
drv wait-window Login >/dev/null
expect_files "$INC" dat.dll "$LOCK"

step "a second start while the first is at the login"
start_program
expect_exit 0 10 2
expect_running 1
expect_eq "still one login window" 1 "$(drv visible Login)"

step "a start through a directory link while the first is at the login"
start_through_link
expect_running 1
expect_eq "still one login window" 1 "$(drv visible Login)"
expect_files "$INC" dat.dll "$LOCK"

drv set-text Login 编辑框2 pw1234
drv click Login 按钮2
drv wait-window "$MAIN" >/dev/null

step "a second start while the first works"
start_program
expect_exit 0 10 3
expect_running 1

step "a start through the link while the first works, then the first saves"
start_through_link
expect_running 1
drv set-text "$MAIN" 超级编辑框1 'saved after the second start'
notice=$(drv watch-notice 5000 command "$MAIN" 保存)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "the saved notes" 'saved after the second start' "$(inspect field 1 "$INC/dat.dll")"

step "the folder is copied while the program runs"
(cd "$WORK" && "$WINE" xcopy /E /I /Y app copy </dev/null >"$WORK/xcopy.log" 2>&1) ||
  fail "xcopy failed: $(cat "$WORK/xcopy.log")"
expect_files "$WORK/copy/inc" dat.dll "$LOCK"
expect_same_file "$INC/dat.dll" "$WORK/copy/inc/dat.dll"

step "the copy, with the lock file it took along, starts and leaves no lock file"
RUN_DIR=$WORK/copy start_program
drv wait-window Login >/dev/null
drv click Login 按钮1
expect_exit 0 10
expect_files "$WORK/copy/inc" dat.dll
expect_running 1

drv sys-close "$MAIN"
expect_exit 0 10 1
expect_no_file "$INC/$LOCK"

step "a lock file that cannot be made (a folder stands in its place) stops nothing"
mkdir "$INC/$LOCK"
printf 'torn' >"$INC/dat.dll.~tmp"
start_program
drv wait-window Login >/dev/null
expect_no_file "$INC/dat.dll.~tmp"
drv click Login 按钮1
expect_exit 0 10
expect_dir "$INC/$LOCK"

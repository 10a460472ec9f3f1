#!/usr/bin/env bash
# One copy of the program per data folder: a second start brings the running
# window forward and ends with exit code 0. A temporary file left by a crash
# in the middle of a save is removed at the start.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "notes" "" "" "" "pw1234"
printf 'torn' >"$INC/dat.dll.~tmp"

start_program
drv wait-window Login >/dev/null
expect_files "$INC" dat.dll

step "a second start while the first is at the login"
start_program
expect_exit 0 10 2
expect_running 1
expect_eq "still one login window" 1 "$(drv visible Login)"

drv set-text Login 1102 pw1234
drv click Login 1103
drv wait-window "$MAIN" >/dev/null

step "a second start while the first works"
start_program
expect_exit 0 10 3
expect_running 1

drv sys-close "$MAIN"
expect_exit 0 10 1

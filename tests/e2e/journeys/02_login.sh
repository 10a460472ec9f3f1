#!/usr/bin/env bash
# The login gate with a stored password: a wrong one leaves the window open
# with what was typed, the right one shows the stored notes. Cancel, and a
# close of the login window by any other means, end the program with exit
# code 0 and write nothing.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器

fresh_run_folder
mkdir -p "$INC"
# Notes that begin like rich-text markup are still shown as they are.
inspect write-record "$INC/dat.dll" "{\\\\rtf1 QQ: 12345}\r\n密码: abc" "" "" "" "pass123"
cp "$INC/dat.dll" "$WORK/dat.before"
hour=$(hour_now)

step "wrong passwords, then the stored one"
start_program
drv wait-window Login >/dev/null
for wrong in "$hour" "pass12" "PASS123" "pass123 "; do
  drv set-text Login 编辑框2 "$wrong"
  drv click Login 按钮2
  sleep 0.3
  expect_eq "login still open after \"$wrong\"" 1 "$(drv visible Login)"
  expect_eq "the typed text stays" "$wrong" "$(drv get-text Login 编辑框2)"
done
expect_eq "still locked" 1 "$(drv visible 请登录 标签1_遮挡)"
drv key Login 编辑框2 ESCAPE
sleep 0.3
expect_eq "Esc does nothing in the login" 1 "$(drv visible Login)"
drv set-text Login 编辑框2 pass123
drv key Login 编辑框2 RETURN  # Enter presses Enter(&E)
drv wait-window "$MAIN" >/dev/null
expect_eq "the stored notes" '{\\rtf1 QQ: 12345}\r\n密码: abc' "$(drv get-text "$MAIN" 超级编辑框1)"
drv sys-close "$MAIN"
expect_exit 0

step "Cancel ends the program and writes nothing"
cp -r "$RUN_DIR" "$WORK/before-cancel"
start_program
drv wait-window Login >/dev/null
drv click Login 按钮1
expect_exit 0
diff -r "$WORK/before-cancel" "$RUN_DIR" || fail "Cancel changed the run folder"

step "closing the login window otherwise acts as Cancel"
start_program
drv wait-window Login >/dev/null
drv close Login
expect_exit 0
diff -r "$WORK/before-cancel" "$RUN_DIR" || fail "closing the login changed the run folder"

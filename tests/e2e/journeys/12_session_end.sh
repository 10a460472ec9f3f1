#!/usr/bin/env bash
# A log-off, a shutdown or the restart manager may come in any state. Locked
# at the login window, the notebook agrees and writes nothing. Working, with
# or without a window or box of its own open (the saved notice included), it
# saves the notes shown without a box or notice and agrees. When that save
# fails it says no and stays on screen with the notes; once the disk takes
# the save again it agrees. The same holds for notes a lock could not save:
# held behind the login, and back in the editor while the box about them
# shows. After the session's end the program is gone with exit code 0 and has
# written nothing more.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
LOCKED=请登录
EDITOR=超级编辑框1 TREE=树型框1
TOOL_SETTINGS=设置 TOOL_HELP=帮助 TOOL_SAVE=保存
SESSION_LOCK=7
MENU=class:#32768 RENAME=1
INPUT=class:ChengyuInputBox

LOCK=ChengyuNotebook.lock

# Every path below inc and bak, and every file's checksum; the one-copy lock
# file, which lives as long as the program, left out.
files_now() {
  (cd "$RUN_DIR" && find inc bak ! -name $LOCK | sort && find inc bak -type f ! -name $LOCK -exec md5sum {} + | sort)
}

# ends_cleanly WINDOW [end-session|end-close-app]: the session ends; the
# program leaves with exit code 0, its lock with it, and the files stay as
# they were.
ends_cleanly() {
  local window=$1 how=${2:-end-session} before
  before=$(files_now)
  drv "$how" "$window" 1
  expect_exit 0
  expect_eq "the files after the end" "$before" "$(files_now)"
  expect_no_file "$INC/$LOCK"
}

# agrees_and_saves NOTES [query-end-session|query-close-app]: the query is
# answered yes, the notes are in dat.dll, and the window is hidden.
agrees_and_saves() {
  local notes=$1 how=${2:-query-end-session}
  expect_eq "may the session end" 1 "$(drv "$how" "$MAIN")"
  expect_eq "the saved notes" "$notes" "$(inspect field 1 "$INC/dat.dll")"
  expect_eq "hidden for the end" 0 "$(drv visible "$MAIN")"
}

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "old notes" "" "" "" "pw1234"

step "locked at the login window: agrees and writes nothing"
start_program
drv wait-window Login >/dev/null
drv set-text Login 编辑框2 "typed, not sent"
before=$(files_now)
expect_eq "may the session end" 1 "$(drv query-end-session "$LOCKED")"
expect_eq "the files after the query" "$before" "$(files_now)"
ends_cleanly "$LOCKED"
expect_eq "the notes kept" "old notes" "$(inspect field 1 "$INC/dat.dll")"

step "working: saves without a box or notice, and agrees"
log_in pw1234
drv set-text "$MAIN" $EDITOR "idle notes"
rm -f "$BAK"/Save_*
cp "$INC/dat.dll" "$WORK/dat.before"
# A box would leave the query unanswered, which fails the driver. The saved
# notice would be gone before the answer comes, so a watch runs beside the
# query; it marks the search box once it is looking.
drv_start notice_watch watch-notice 6000 set-text "$MAIN" 编辑框1 watching
for _ in $(seq 100); do [ "$(drv get-text "$MAIN" 编辑框1)" = watching ] && break; sleep 0.1; done
agrees_and_saves "idle notes"
watch=$(drv_result notice_watch 2>&1) && fail "the saved notice showed: $watch"
[[ $watch == *"no saved notice"* ]] || fail "the watch for the notice failed: $watch"
expect_same_file "$WORK/dat.before" "$(ls "$BAK"/Save_*)"
ends_cleanly "$MAIN"

# open_WHAT: a window or box of the program's own, open over the main window.
open_settings() {
  drv command "$MAIN" $TOOL_SETTINGS
  drv wait-window 设置 >/dev/null
  drv set-text 设置 编辑框1_旧密码 pw1234
}
open_about() {
  drv command "$MAIN" $TOOL_HELP
  drv wait-window 关于 >/dev/null
}
open_history() {
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)" key ctrl+h
  drv wait-window 历史版本 >/dev/null
}
open_tree_menu_item() {
  pick_from_menu "$1" drv tree-rclick "$MAIN" $TREE 0 >/dev/null
}
open_input_box() {
  open_tree_menu_item 0
  drv wait-window $INPUT >/dev/null
  drv set-text $INPUT 编辑框1 "half a name"
}
open_message_box() {
  open_tree_menu_item $RENAME # the reserved item: refused with a box
  expect_eq "the box" 默认分类不能修改 "$(drv message-box 提示)"
}

for what in settings about history input_box message_box; do
  step "with the $what open: saves and agrees"
  log_in pw1234
  drv set-text "$MAIN" $EDITOR "notes under the $what"
  "open_$what"
  agrees_and_saves "notes under the $what"
  ends_cleanly "$MAIN"
done

step "a save that fails: says no and stays on screen with the notes"
log_in pw1234
rm "$INC/dat.dll"
mkdir "$INC/dat.dll"
drv set-text "$MAIN" $EDITOR "notes at risk"
before=$(files_now)
expect_eq "may the session end" 0 "$(drv query-end-session "$MAIN")"
expect_eq "shown" 1 "$(drv visible "$MAIN")"
expect_eq "the files after the refusal" "$before" "$(files_now)"
expect_eq "the notes still shown" "notes at risk" "$(drv get-text "$MAIN" $EDITOR)"
screenshot 12_session_end-refused "$MAIN" >/dev/null
drv end-session "$MAIN" 0
expect_running
expect_eq "shown after the cancelled end" 1 "$(drv visible "$MAIN")"

step "the disk takes the save again: agrees"
rmdir "$INC/dat.dll"
agrees_and_saves "notes at risk"
ends_cleanly "$MAIN"

step "while the saved notice shows: saves and agrees"
log_in pw1234
drv set-text "$MAIN" $EDITOR "notes being saved"
expect_eq "may the session end" 1 \
  "$(drv when-shown class:ChengyuSavedNotice 5000 command "$MAIN" $TOOL_SAVE -- query-end-session "$MAIN")"
expect_eq "the saved notes" "notes being saved" "$(inspect field 1 "$INC/dat.dll")"
drv wait-gone class:ChengyuSavedNotice >/dev/null
expect_eq "hidden for the end" 0 "$(drv visible "$MAIN")"
ends_cleanly "$MAIN"

# lock_with_failing_save NOTES: logged in, NOTES typed, dat.dll made
# unwritable, and the session locked: the notes are held behind the login.
lock_with_failing_save() {
  log_in pw1234
  drv set-text "$MAIN" $EDITOR "$1"
  rm "$INC/dat.dll"
  mkdir "$INC/dat.dll"
  drv session-change "$MAIN" $SESSION_LOCK
  drv wait-window Login >/dev/null
  expect_eq "the covered editor" "" "$(drv get-text "$LOCKED" $EDITOR)"
}

# refuses_then_agrees WINDOW NOTES: the query is answered no while dat.dll
# cannot be written, and yes, with NOTES saved, once it can.
refuses_then_agrees() {
  expect_eq "may the session end" 0 "$(drv query-end-session "$1")"
  expect_eq "shown" 1 "$(drv visible "$1")"
  drv end-session "$1" 0
  expect_running
  rmdir "$INC/dat.dll"
  expect_eq "may the session end" 1 "$(drv query-end-session "$1")"
  expect_eq "the saved notes" "$2" "$(inspect field 1 "$INC/dat.dll")"
}

step "while a lock holds notes it could not save: no, then saved and yes"
lock_with_failing_save "notes held by the lock"
refuses_then_agrees "$LOCKED" "notes held by the lock"
ends_cleanly "$LOCKED"

step "while the box about held notes shows: they count as shown, no, then saved and yes"
lock_with_failing_save "notes put back"
enter_password pw1234
expect_eq "the box" 锁定时笔记未能保存，现已放回编辑框，请重新保存。 "$(drv message-box 提示)"
expect_eq "the notes put back" "notes put back" "$(drv get-text "$MAIN" $EDITOR)"
refuses_then_agrees "$MAIN" "notes put back"
ends_cleanly "$MAIN"

step "the restart manager closes it, a window of its own open: saves, agrees and leaves"
log_in pw1234
drv set-text "$MAIN" $EDITOR "notes for the restart manager"
open_about
agrees_and_saves "notes for the restart manager" query-close-app
ends_cleanly "$MAIN" end-close-app

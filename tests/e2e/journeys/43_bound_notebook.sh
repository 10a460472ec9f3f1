#!/usr/bin/env bash
# Binding to this machine turned on in the settings window (the question
# answered Yes, the progress, the notice): every file is sealed under the
# machine's protection alone and holds none of the notes' GBK bytes, and the
# next start opens it with the password as before, the box ticked. On
# "another computer", where DPAPI refuses the slot, the login says so and no
# file changes. Wine's DPAPI keys its blobs on the user's name (and opens
# them in any prefix), so the program started under another user name stands
# for the other computer: its CryptUnprotectData refuses the blob as made
# elsewhere, with nothing of the product's own changed for the test.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器 LOCKED=请登录 EDITOR=超级编辑框1 TREE=树型框1
SETTINGS=设置 ENCRYPT=选择框3_密码加密 BIND=选择框1_绑定本机
PASSWORD=bindpw12
ASK_BIND='绑定后，数据只能在本机打开；重装系统或换电脑后将无法打开。是否绑定？'
BOUND_ELSEWHERE='此笔记本已绑定到另一台电脑，在本机无法打开。'
MACHINE_ONLY=02 # the header's flags: bound to this machine, no password

# fingerprint: every file of the notebook with its checksum.
fingerprint() { (cd "$RUN_DIR" && find inc bak -type f -exec sha1sum {} + | sort -k2); }

step "a notebook of DES files"
fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" '默认笔记 秘密一' 假 假 "" "$PASSWORD"
inspect write-notes "$INC/工作.dll" '工作笔记 秘密二'
gbk $'[type]\r\n工作=工作\r\n' >"$INC/config.ini"

step "binding on: Yes, the progress, the notice"
log_in "$PASSWORD"
open_settings
expect_eq "the bind box" 0 "$(drv checked "$SETTINGS" "$BIND")"
drv click "$SETTINGS" "$BIND"
drv set-text "$SETTINGS" 编辑框1_旧密码 "$PASSWORD"
drv set-text "$SETTINGS" 编辑框2_新密码 "$PASSWORD"
drv set-text "$SETTINGS" 编辑框3_新密码2 "$PASSWORD"
change_protection "$ASK_BIND" 正在加密
drv close "$SETTINGS"
drv wait-gone "$SETTINGS" >/dev/null
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

step "every file sealed, bound to this machine alone, no GBK of the notes"
while read -r file; do
  header=$(head_hex "$file" 11)
  expect_eq "$file sealed" "$SEALED_MAGIC" "${header:0:16}"
  expect_eq "$file's protection" "$MACHINE_ONLY" "${header:20:2}"
  ! des_open "$file" >/dev/null || fail "$file still opens with the DES key"
done < <(note_files)
expect_eq "files holding the GBK bytes of a note or password" "" "$(files_holding 秘密一 秘密二 "$PASSWORD")"

step "the next start: the password opens it as before, the box ticked"
log_in "$PASSWORD"
expect_eq "the default notes" '默认笔记 秘密一' "$(drv get-text "$MAIN" $EDITOR)"
click_item 2
expect_eq "工作's notes" '工作笔记 秘密二' "$(drv get-text "$MAIN" $EDITOR)"
open_settings
expect_eq "the bind box" 1 "$(drv checked "$SETTINGS" "$BIND")"
expect_eq "the encryption box" 0 "$(drv checked "$SETTINGS" "$ENCRYPT")"
drv close "$SETTINGS"
drv wait-gone "$SETTINGS" >/dev/null
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

step "another computer: DPAPI refuses the slot, the login says so, no file changes"
fingerprint >"$WORK/files.before"
USER=another-computer start_program
drv wait-window Login >/dev/null
drv set-text Login 编辑框2 "$PASSWORD"
drv click Login 按钮2
told "$BOUND_ELSEWHERE"
expect_eq "still locked" 1 "$(drv visible "$LOCKED" 标签1_遮挡)"
drv click Login 按钮1 # Cancel
expect_exit 0
expect_eq "the notebook's files" "$(cat "$WORK/files.before")" "$(fingerprint)"

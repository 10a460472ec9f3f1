#!/usr/bin/env bash
# Password encryption turned on and off in the settings window, on a notebook
# of DES files (the record, a category, a copy of each in bak and the kept
# bytes of a damaged file). On: a password under 10 bytes is refused, the
# question is answered Yes, the status bar counts the files while 保存(&S)
# waits, "保存完成。" ends it. At the next start the old password is refused
# and the new one opens the same notes; every file is sealed, opens with the
# password in the Python reader, opens no more with the DES key and holds
# none of the notes' GBK bytes. Ctrl+L and the login open it again. Off: the
# question answered Yes, and the DES reference (OpenSSL) reads every file
# again; the damaged file's bytes are what they were.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器 LOCKED=请登录 EDITOR=超级编辑框1 TREE=树型框1
SETTINGS=设置 ENCRYPT=选择框3_密码加密 BIND=选择框1_绑定本机 SAVE=按钮1_Save
PYTHON=/usr/bin/python3
REFERENCE=$E2E_ROOT/tests/support/sealed_reference.py
OLD_PASSWORD=旧密码12 PASSWORD=新的钥匙pw12 SHORT_PASSWORD=钥匙12345  # 10 and 9 bytes in GBK
SEP='***{***}**'
ASK_ENCRYPT='开启后，笔记、设置和历史版本都将用登录密码加密；分类名仍以文件名保存，不加密。忘记密码将永远无法打开。是否开启？'
ASK_OFF='关闭后，复制这些文件的人都能读出笔记。是否关闭？'
SECRETS=(秘密一 秘密二 秘密三 秘密四 秘密五 "$OLD_PASSWORD" "$PASSWORD")

utf8_of_hex() { xxd -r -p | iconv -f GBK -t UTF-8; }
gbk_hex() { gbk "$1" | od -An -v -tx1 | tr -d ' \n'; }

# sealed_open FILE [RECORD [KIND]]: FILE's plain bytes as UTF-8, from the
# password alone: a record opens by itself, a category's notes (kind 2) or a
# damaged file's kept bytes (kind 3) with the keys of RECORD.
sealed_open() {
  local hex
  hex=$("$PYTHON" "$REFERENCE" open "${2:-$1}" ${2:+"$1"} --kind "${3:-2}" --password "$(gbk_hex "$PASSWORD")") ||
    fail "the Python reader does not open $1: $hex"
  utf8_of_hex <<<"$hex"
}

passwords() {
  drv set-text "$SETTINGS" 编辑框1_旧密码 "$1"
  drv set-text "$SETTINGS" 编辑框2_新密码 "$2"
  drv set-text "$SETTINGS" 编辑框3_新密码2 "$2"
}

step "a notebook of DES files"
fresh_run_folder
mkdir -p "$INC" "$BAK/分类/工作"
inspect write-record "$INC/dat.dll" '默认笔记 秘密一' 假 假 "" "$OLD_PASSWORD"
inspect write-notes "$INC/工作.dll" '工作笔记 秘密二'
gbk $'[type]\r\n工作=工作\r\n' >"$INC/config.ini"
inspect write-record "$BAK/Save_20240101_080000" '旧的默认 秘密三' 假 假 "" "$OLD_PASSWORD"
inspect write-notes "$BAK/分类/工作/Save_20240101_080000" '旧的工作 秘密四'
gbk '坏文件 秘密五' >"$BAK/Damaged_20240101_080000"
cp "$BAK/Damaged_20240101_080000" "$WORK/damaged.bytes"
# Enough history for the conversion to take more than one of its slices.
inspect write-notes "$WORK/long.dll" "$(printf '账号%.0s' {1..20000})"
for second in $(seq -f %02g 1 40); do cp "$WORK/long.dll" "$BAK/分类/工作/Save_20240101_0801$second"; done

step "encryption on: a short password refused, then Yes, the progress, the notice"
log_in "$OLD_PASSWORD"
open_settings
expect_eq "the encryption box" 0 "$(drv checked "$SETTINGS" "$ENCRYPT")"
drv click "$SETTINGS" "$ENCRYPT"
passwords "$OLD_PASSWORD" "$SHORT_PASSWORD"
drv click "$SETTINGS" "$SAVE"
expect_eq "the refusal" 加密时密码必须至少10位 "$(drv message-box 提示)"
close_notice
des_open "$INC/dat.dll" >/dev/null || fail "the refusal changed dat.dll"
passwords "$OLD_PASSWORD" "$PASSWORD"
change_protection "$ASK_ENCRYPT" 正在加密 1
drv close "$SETTINGS"
drv wait-gone "$SETTINGS" >/dev/null
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

step "the next start: the old password refused, the new one opens the same notes"
start_program
refused_then_opened "$OLD_PASSWORD" "$PASSWORD"
expect_eq "the default notes" '默认笔记 秘密一' "$(drv get-text "$MAIN" $EDITOR)"
click_item 2
expect_eq "工作's notes" '工作笔记 秘密二' "$(drv get-text "$MAIN" $EDITOR)"

step "every file sealed: the Python reader opens them with the password, DES does not, no GBK of the notes"
expect_eq "dat.dll" "默认笔记 秘密一${SEP}假${SEP}假${SEP}${SEP}${PASSWORD}" "$(sealed_open "$INC/dat.dll")"
expect_eq "工作.dll" '工作笔记 秘密二' "$(sealed_open "$INC/工作.dll" "$INC/dat.dll")"
expect_eq "the old copy of dat.dll" "旧的默认 秘密三${SEP}假${SEP}假${SEP}${SEP}${OLD_PASSWORD}" \
  "$(sealed_open "$BAK/Save_20240101_080000")"
expect_eq "the damaged file's bytes" '坏文件 秘密五' "$(sealed_open "$BAK/Damaged_20240101_080000" "$INC/dat.dll" 3)"
while read -r file; do
  expect_eq "$file sealed" "$SEALED_MAGIC" "$(head_hex "$file" 8)"
  ! des_open "$file" >/dev/null || fail "$file still opens with the DES key"
done < <(note_files)
expect_eq "files holding the GBK bytes of a note or password" "" "$(files_holding "${SECRETS[@]}")"

step "Ctrl+L, then the password again: 工作 and its notes"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$MAIN\$" | head -n1)" key ctrl+l
drv wait-window Login >/dev/null
expect_eq "the editor emptied" "" "$(drv get-text "$LOCKED" $EDITOR)"
drv set-text Login 编辑框2 "$PASSWORD"
drv click Login 按钮2
drv wait-window "$MAIN" >/dev/null
expect_selected 2
expect_eq "工作's notes again" '工作笔记 秘密二' "$(drv get-text "$MAIN" $EDITOR)"

step "encryption off: Yes, the progress, the notice"
open_settings
expect_eq "the encryption box" 1 "$(drv checked "$SETTINGS" "$ENCRYPT")"
expect_eq "the bind box" 0 "$(drv checked "$SETTINGS" "$BIND")"
drv click "$SETTINGS" "$ENCRYPT"
passwords "$PASSWORD" "$PASSWORD"
change_protection "$ASK_OFF" 正在解密 1
drv close "$SETTINGS"
drv wait-gone "$SETTINGS" >/dev/null
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

step "every file a DES file again, read by OpenSSL"
expect_eq "dat.dll" "默认笔记 秘密一${SEP}假${SEP}假${SEP}${SEP}${PASSWORD}" "$(des_open "$INC/dat.dll" | utf8_of_hex)"
expect_eq "工作.dll" '工作笔记 秘密二' "$(des_open "$INC/工作.dll" | utf8_of_hex)"
expect_eq "工作's history copy" '旧的工作 秘密四' "$(des_open "$BAK/分类/工作/Save_20240101_080000" | utf8_of_hex)"
expect_eq "the old copy of dat.dll" "旧的默认 秘密三${SEP}假${SEP}假${SEP}${SEP}${OLD_PASSWORD}" \
  "$(des_open "$BAK/Save_20240101_080000" | utf8_of_hex)"
expect_same_file "$WORK/damaged.bytes" "$BAK/Damaged_20240101_080000"
while read -r file; do
  [[ $file == */Damaged_* ]] && continue
  des_open "$file" >/dev/null || fail "$file is no DES file"
done < <(note_files)
log_in "$PASSWORD"
expect_eq "the default notes" '默认笔记 秘密一' "$(drv get-text "$MAIN" $EDITOR)"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

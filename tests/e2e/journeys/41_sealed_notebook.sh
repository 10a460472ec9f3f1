#!/usr/bin/env bash
# A notebook sealed under its login password, as the independent Python
# writer makes it: a wrong password is refused as always, the right one
# opens the notes; an edit is saved, the program closed, and every file is
# still sealed, opening with the password in the Python reader and holding
# none of the notes' GBK bytes. Ctrl+L and the login again open it once more.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器 LOCKED=请登录 EDITOR=超级编辑框1 TREE=树型框1
PYTHON=/usr/bin/python3
REFERENCE=$E2E_ROOT/tests/support/sealed_reference.py
PASSWORD=一把足够长的钥匙pw
SEP='***{***}**'

gbk_hex() { printf '%s' "$1" | iconv -f UTF-8 -t GBK | od -An -v -tx1 | tr -d ' \n'; }
# opened FILE [RECORD]: the plain bytes of FILE (a category file, or the record
# itself), from the password alone, as UTF-8.
opened() {
  local hex
  if [ $# -eq 1 ]; then
    hex=$("$PYTHON" "$REFERENCE" open "$1" --password "$(gbk_hex "$PASSWORD")")
  else
    hex=$("$PYTHON" "$REFERENCE" open "$2" "$1" --password "$(gbk_hex "$PASSWORD")")
  fi
  printf '%s' "$hex" | xxd -r -p | iconv -f GBK -t UTF-8
}
keys() { xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^${2:-$MAIN}\$" | head -n1)" key "$1"; }

fresh_run_folder
mkdir -p "$INC" "$WORK/planted"
"$PYTHON" "$REFERENCE" write "$WORK/planted" --password "$(gbk_hex "$PASSWORD")" \
  --record "$(gbk_hex "默认笔记 秘密一${SEP}${SEP}${SEP}${SEP}${PASSWORD}")" --notes "$(gbk_hex "工作笔记 秘密二")"
mv "$WORK/planted/dat.dll" "$INC/dat.dll"
mv "$WORK/planted/notes.dll" "$INC/工作.dll"
printf '[type]\r\n工作=工作\r\n' | iconv -f UTF-8 -t GBK >"$INC/config.ini"

step "a wrong password is refused without a word; the right one opens the notes"
start_program
refused_then_opened "$(hour_now)" "$PASSWORD"
expect_eq "the default notes" '默认笔记 秘密一' "$(drv get-text "$MAIN" $EDITOR)"
click_item 2
expect_eq "工作's notes" '工作笔记 秘密二' "$(drv get-text "$MAIN" $EDITOR)"

step "an edit saved, the program closed: every file still sealed, opening with the password"
drv set-text "$MAIN" $EDITOR '工作笔记 秘密三'
click_item 1
drv set-text "$MAIN" $EDITOR '默认笔记 秘密四'
notice=$(drv watch-notice 5000 click "$MAIN" 按钮3)
expect_eq "the notice's text" 保存成功 "${notice#* }"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0
expect_eq "dat.dll" "默认笔记 秘密四${SEP}${SEP}${SEP}${SEP}${PASSWORD}" "$(opened "$INC/dat.dll")"
expect_eq "工作.dll" '工作笔记 秘密三' "$(opened "$INC/工作.dll" "$INC/dat.dll")"
for file in "$INC/dat.dll" "$INC/工作.dll" "$BAK"/Save_* "$BAK"/分类/工作/Save_*; do
  expect_eq "$file sealed" 8943594e0d0a1a0a "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')"
  for secret in 秘密一 秘密二 秘密三 秘密四; do
    ! LC_ALL=C grep -qF "$(printf '%s' "$secret" | iconv -f UTF-8 -t GBK)" "$file" || fail "$file holds $secret"
  done
done

step "Ctrl+L, then the password again"
start_program
enter_password "$PASSWORD"
keys ctrl+l
drv wait-window Login >/dev/null
expect_eq "the editor emptied" "" "$(drv get-text "$LOCKED" $EDITOR)"
enter_password "$PASSWORD"
expect_eq "the default notes again" '默认笔记 秘密四' "$(drv get-text "$MAIN" $EDITOR)"
drv key "$MAIN" $EDITOR ESCAPE
expect_exit 0

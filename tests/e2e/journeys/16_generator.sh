#!/usr/bin/env bash
# Ctrl+G makes up a password at the editor's caret: 16 characters of upper-
# and lower-case letters, digits and symbols, no look-alikes, each kind at
# least once. Twice gives two different ones; Ctrl+Z takes the second back in
# one step. From the search box it still goes into the editor, which takes
# the focus. The saved notes hold what the editor shows.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
EDITOR=超级编辑框1
LENGTH=16

# valid_password TEXT: fails the journey unless TEXT is a password as made.
valid_password() {
  local text=$1
  [[ $text =~ ^[ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789!@#$%^\&*=+_-]{16}$ ]] ||
    fail "not 16 characters of the alphabet: $text"
  local kind
  for kind in ABCDEFGHJKLMNPQRSTUVWXYZ abcdefghijkmnpqrstuvwxyz 23456789 '!@#$%^&*=+_-'; do
    [[ $text == *["$kind"]* ]] || fail "no character of $kind in $text"
  done
}

editor_text() { drv get-text "$MAIN" "$EDITOR"; }
ctrl() { drv key-with ctrl "$MAIN" "$1" "$2"; }

fresh_run_folder
log_in "$(hour_now)"

step "Ctrl+G at the caret, then again after the first"
drv set-text "$MAIN" "$EDITOR" 'before after'
drv select "$MAIN" "$EDITOR" 7 7
ctrl "$EDITOR" G
text=$(editor_text)
first=${text:7:LENGTH}
expect_eq "around the first" 'before after' "${text:0:7}${text:7+LENGTH}"
valid_password "$first"
expect_eq "the caret after it" "$((7 + LENGTH)) $((7 + LENGTH))" "$(drv selection "$MAIN" "$EDITOR")"
ctrl "$EDITOR" G
text=$(editor_text)
second=${text:7+LENGTH:LENGTH}
expect_eq "the text" "before ${first}${second}after" "$text"
valid_password "$second"
[ "$first" != "$second" ] || fail "the same password twice: $first"
screenshot generator "$MAIN"

step "Ctrl+Z takes the second back in one step"
ctrl "$EDITOR" Z
expect_eq "after one undo" "before ${first}after" "$(editor_text)"

step "a selection is replaced, also when the focus is in the search box"
drv select "$MAIN" "$EDITOR" 0 6
ctrl "$EDITOR" F
expect_eq "the focus after Ctrl+F" 编辑框1 "$(drv focus "$MAIN")"
ctrl 编辑框1 G
expect_eq "the focus after Ctrl+G" "$EDITOR" "$(drv focus "$MAIN")"
expect_eq "the search box" '' "$(drv get-text "$MAIN" 编辑框1)"
text=$(editor_text)
third=${text:0:LENGTH}
valid_password "$third"
expect_eq "the text" "$third ${first}after" "$text"

step "Ctrl+S saves what the editor shows"
notice=$(drv watch-notice 5000 key-with ctrl "$MAIN" "$EDITOR" S)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "the saved notes" "$text" "$(inspect field 1 "$INC/dat.dll")"

drv sys-close "$MAIN"
expect_exit 0

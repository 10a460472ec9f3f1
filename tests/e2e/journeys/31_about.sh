#!/usr/bin/env bash
# The about window: the toolbar's "帮助" and 按钮5 open it with the about text
# (CR LF lines, about 2100 bytes in GBK); what the user types into it is gone
# at the next opening; Esc and the close box close it, and the main window
# works again afterwards. The box has a vertical scroll bar, since the text
# goes on below its edge; at 96 and at 144 DPI the window and the box keep
# their sizes (scaled), and screenshots show the text's start and end.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器
ABOUT=关于
TEXT=编辑框1

# The about box's text as the driver prints it (\r and \n spelled out).
about_text() { drv get-text "$ABOUT" "$TEXT"; }

# The driver's spelling turned back into the bytes the program keeps (GBK).
gbk_bytes() { printf '%s' "$1" | sed 's/\\r/\r/g; s/\\n/\n/g' | iconv -f UTF-8 -t GBK | wc -c; }

WS_VSCROLL=$((0x00200000)) WS_HSCROLL=$((0x00100000))

# expect_about_window OUTER BOX: the window's outer size, the box's place and
# size in it, and the box's one scroll bar, vertical.
expect_about_window() {
  local place style
  place=$(drv place "$ABOUT")
  expect_eq "the window's outer size" "$1" "${place#* * }"
  expect_eq "the box's place and size" "$2" "$(drv place "$ABOUT" "$TEXT")"
  style=$(drv style "$ABOUT" "$TEXT")
  ((style & WS_VSCROLL)) || fail "the box has no vertical scroll bar (style $style)"
  ((!(style & WS_HSCROLL))) || fail "the box has a horizontal scroll bar (style $style)"
}

# screenshots NAME: the window as it opens, and scrolled to the text's end.
screenshots() {
  screenshot "$1" "$ABOUT"
  drv select "$ABOUT" "$TEXT" 100000 100000
  drv key "$ABOUT" "$TEXT" END
  screenshot "$1-end" "$ABOUT"
}

fresh_run_folder
hour=$(hour_now)
start_program
drv wait-window Login >/dev/null
drv set-text Login 编辑框2 "$hour"
drv click Login 按钮2
drv wait-window "$MAIN" >/dev/null

step "the toolbar's 帮助 opens it with the about text"
drv toolbar-click "$MAIN" 工具条1 2
drv wait-window "$ABOUT" >/dev/null
text=$(about_text)
expect_eq "the first lines" '为什么要写这个程序？\r\n\r\n0、' "${text:0:20}"
[[ "$text" == *'\r\n\r\n安全\r\n\r\n1、请只从 https://chengyu.example/support 获取本程序'* ]] ||
  fail "no safety section with the support address: $text"
[[ "$text" == *'整个 inc 文件夹一起复制过去'* ]] || fail "the inc folder is not named: $text"
[[ "$text" != *签名* ]] || fail "a signature is claimed: $text"
expect_eq "the last line" '更多帮助请访问 https://chengyu.example/support' "${text##*\\r\\n}"
[[ "$text" == *'\r\n\r\n6、快捷键：Ctrl+S 保存，'*'Ctrl+G 在光标处生成 16 位随机密码。\r\n\r\n安全\r\n'* ]] ||
  fail "no keys paragraph before the safety section: $text"
expect_eq "its length in GBK bytes" 2105 "$(gbk_bytes "$text")"
[[ "$text" != *[^r]'\n'* ]] || fail "a line break without CR"
expect_about_window "572 508" "6 9 554 463"
screenshots about

step "typing changes only this opening; Esc closes it"
drv select "$ABOUT" "$TEXT" 0 0
drv type "$ABOUT" "$TEXT" 'typed by the user '
[[ "$(about_text)" == 'typed by the user 为什么'* ]] || fail "the box took no input"
drv key "$ABOUT" "$TEXT" ESCAPE
drv wait-gone "$ABOUT" >/dev/null

step "按钮5 opens it again with the fixed text"
drv click "$MAIN" 按钮5
drv wait-window "$ABOUT" >/dev/null
expect_eq "the text again" "$text" "$(about_text)"
drv close "$ABOUT"
drv wait-gone "$ABOUT" >/dev/null

step "the main window works again"
drv set-text "$MAIN" 超级编辑框1 'after the about window'
notice=$(drv watch-notice 5000 toolbar-click "$MAIN" 工具条1 0)
expect_eq "the notice's text" 保存成功 "${notice#* }"
expect_eq "the saved notes" 'after the about window' "$(inspect field 1 "$INC/dat.dll")"
drv sys-close "$MAIN"
expect_exit 0

step "at 144 DPI the window and its box are half as large again, the scroll bar kept"
set_prefix_dpi 144
log_in "$hour"
drv toolbar-click "$MAIN" 工具条1 2
drv wait-window "$ABOUT" >/dev/null
expect_about_window "858 762" "9 14 831 695"
expect_eq "the text" "$text" "$(about_text)"
screenshots about-144dpi
drv close "$ABOUT"
drv wait-gone "$ABOUT" >/dev/null
drv sys-close "$MAIN"
expect_exit 0

# shellcheck shell=bash
# Making a Wine prefix in which the program shows Chinese; sourced by
# run.sh and tests/e2e/wine-env.sh. Expects WINEPREFIX (and DISPLAY, for
# wineboot's windows) to be set.

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# A multi-string value as a .reg file spells it: UTF-16 code units in hex.
reg_multi_string() {
  printf '%s\0' "$@" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 |
    tr -s ' \n' ',,' | sed 's/^,//; s/,$/,00,00/'
}

# Wine draws Chinese as boxes unless its registry sends the Chinese font
# names to installed CJK fonts and links CJK fonts behind the GUI fonts that
# dialogs and message boxes use.
font_settings() {
  local link
  link=$(reg_multi_string 'wqy-microhei.ttc,WenQuanYi Micro Hei' \
    'NotoSansCJK-Regular.ttc,Noto Sans CJK SC')
  echo 'Windows Registry Editor Version 5.00'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
  for face in 微软雅黑 'Microsoft YaHei' 'Microsoft YaHei UI' SimHei 黑体; do
    echo "\"$face\"=\"WenQuanYi Micro Hei\""
  done
  for face in 宋体 SimSun NSimSun 新宋体; do
    echo "\"$face\"=\"Noto Sans CJK SC\""
  done
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]'
  for face in Tahoma 'MS Shell Dlg' 'Segoe UI' Arial; do
    echo "\"$face\"=hex(7):$link"
  done
}

# Wine's Z: drive is the Unix root.
winepath_of() { echo "Z:${1//\//\\}"; }

# create_wine_prefix LOGDIR [SETTINGS]: creates $WINEPREFIX with the font
# settings and SETTINGS, more lines of a .reg file, if given. The
# prefix is set up under a short-lived server that ends with it: in the
# session that created the prefix, Wine's RPC service never comes up and
# every later program waits 10 s for it.
create_wine_prefix() {
  local logs=$1 settings=${2:-}
  # wineboot and the services it leaves running get files, not our caller's
  # pipes, which would otherwise stay open as long as those services live.
  "$WINE" wineboot -i </dev/null >"$logs/wineboot.log" 2>&1 || {
    echo "wineboot failed (see $logs/wineboot.log)" >&2
    return 1
  }
  # regedit reads .reg files as UTF-16 with a byte order mark.
  {
    printf '\xff\xfe'
    {
      font_settings
      if [ -n "$settings" ]; then printf '\n%s\n' "$settings"; fi
    } | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
  } >"$logs/fonts.reg"
  "$WINE" regedit /S "$(winepath_of "$logs/fonts.reg")" </dev/null >>"$logs/wineboot.log" 2>&1 || {
    echo "importing the font settings failed (see $logs/wineboot.log)" >&2
    return 1
  }
  "$WINESERVER" -w
}

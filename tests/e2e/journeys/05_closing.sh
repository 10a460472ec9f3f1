#!/usr/bin/env bash
# Closing saves as the save button does: by the close box and by Esc, the
# notes go to dat.dll (after a snapshot), the notice shows, and the program
# ends with exit code 0. A log-off saves and lets Windows go on; when it is
# cancelled after all, the window comes back.
source "$(dirname "$0")/../lib.sh"

MAIN=澄屿密码本地存储器

fresh_run_folder
mkdir -p "$INC"
inspect write-record "$INC/dat.dll" "old notes" "" "" "" "pw1234"

for how in sys-close Esc; do
  step "closing by $how saves"
  log_in pw1234
  cp "$INC/dat.dll" "$WORK/dat.before"
  rm -f "$BAK"/Save_*
  drv set-text "$MAIN" 超级编辑框1 "closed by $how"
  if [ "$how" = Esc ]; then
    notice=$(drv watch-notice 5000 key "$MAIN" 超级编辑框1 ESCAPE)
  else
    notice=$(drv watch-notice 5000 sys-close "$MAIN")
  fi
  expect_eq "the notice's text" 保存成功 "${notice#* }"
  expect_exit 0
  expect_eq "the saved notes" "closed by $how" "$(inspect field 1 "$INC/dat.dll")"
  expect_same_file "$WORK/dat.before" "$(ls "$BAK"/Save_*)"
done

step "a log-off saves; cancelled, the window comes back"
log_in pw1234
drv set-text "$MAIN" 超级编辑框1 "saved for the log-off"
expect_eq "may the user log off" 1 "$(drv query-end-session "$MAIN")"
expect_eq "the saved notes" "saved for the log-off" "$(inspect field 1 "$INC/dat.dll")"
expect_eq "hidden during the log-off" 0 "$(drv visible "$MAIN")"
drv end-session "$MAIN" 0
expect_eq "back after the cancelled log-off" 1 "$(drv visible "$MAIN")"
expect_running
drv sys-close "$MAIN"
expect_exit 0

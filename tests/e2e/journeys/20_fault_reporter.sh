#!/usr/bin/env bash
# The fault reporter, in a small program that installs it as the notebook
# does and then fails (tests/e2e/fault_probe): every kind of fault shows one
# stop box titled "程序出现了故障，请联系技术支持" with the error's code and
# note, the program's path, the Windows version and word size, and the
# support address; after OK the process ends with exit code -1 (255 as bash
# shows it), and its exit routine has not run. While the box is up the
# program's window is disabled, whichever thread faulted. A second fault
# while the box is up is not reported again. The fault starts no thread: the
# reporter has made its own when it was installed.
source "$(dirname "$0")/../lib.sh"

TITLE=程序出现了故障，请联系技术支持
SUPPORT="技术支持:   https://chengyu.example/support"
PROBE=$E2E_WIN64_DIR/tests/e2e/fault_probe.exe
PROBE_SOURCE=$E2E_ROOT/tests/e2e/fault_probe/fault_probe.cpp
EXIT_MARK=$RUN_DIR/exit-routine-ran
NEW_THREAD_MARK=$RUN_DIR/thread-made-on-the-fault-path
# Wine reports the Windows version set here to this program alone.
VERSION_KEY='HKCU\Software\Wine\AppDefaults\fault_probe.exe'

[ -f "$PROBE" ] || fail "$PROBE is missing: build the win64 preset first"
fresh_run_folder
cp "$PROBE" "$RUN_DIR/"
PROBE_PATH=$("$WINE" winepath -w "$RUN_DIR/fault_probe.exe" | tr -d '\r')

windows_version() {
  "$WINE" reg add "$VERSION_KEY" /v Version /d "$1" /f >/dev/null 2>&1 || fail "cannot set the version $1"
}

# probe [window] WAY: starts the probe, which then fails that way.
probe() {
  rm -f "$EXIT_MARK" "$NEW_THREAD_MARK" "$RUN_DIR/second-fault-raised" "$RUN_DIR/fault-now"
  start_exe fault_probe.exe "$@"
}

# expect_box CODE MESSAGE POSITION OS: the fault box, line by line, with
# CR LF between the lines. POSITION is an extended regular expression for
# its whole line.
expect_box() {
  local code=$1 message=$2 position=$3 os=$4 escaped text
  escaped=$(drv message-box "$TITLE")
  text=$(printf '%b' "$escaped")  # the driver's escapes \r \n \t \\ undone
  local bare=${text//$'\r\n'/}
  [[ $bare != *[$'\r\n']* ]] || fail "a line of the box does not end in CR LF: $escaped"
  local -a lines
  mapfile -t lines <<<"${text//$'\r\n'/$'\n'}"
  expect_eq "the box's line count" 8 "${#lines[@]}"
  expect_eq "line 1" "ErrorCode:  $code" "${lines[0]}"
  expect_eq "line 2" "ErrorNote:  $message" "${lines[1]}"
  [[ ${lines[2]} =~ $position ]] || fail "line 3, the position, \"${lines[2]}\" does not match $position"
  expect_eq "line 4" "" "${lines[3]}"
  expect_eq "line 5" "Path:  $PROBE_PATH" "${lines[4]}"
  expect_eq "line 6" "OS: $os" "${lines[5]}"
  expect_eq "line 7" "" "${lines[6]}"
  expect_eq "line 8" "$SUPPORT" "${lines[7]}"
}

# OK ends the process with -1, its exit routine not run.
press_ok_and_expect_the_end() {
  drv answer "$TITLE" OK
  expect_exit 255
  expect_no_file "$EXIT_MARK"
  expect_no_file "$NEW_THREAD_MARK"
  drv wait-gone "$TITLE" 2000 >/dev/null || fail "a fault box is still shown after the end"
}

IN_THE_PROBE='^fault_probe\.exe, 0x[0-9A-F]+$'
NOWHERE='^位置不明$'

step "a normal end runs the probe's exit routine (so its absence below means something)"
probe exit
expect_exit 0
expect_file "$EXIT_MARK"

windows_version win10

step "an access violation: the exception code, the access, the place in the module"
probe access-violation
expect_box -1073741819 "内存访问冲突：写入地址 0x0000000000000010" "$IN_THE_PROBE" "未知 , 0 , X64"
screenshot 20_fault_reporter-box "$TITLE" >/dev/null
press_ok_and_expect_the_end

step "an uncaught C++ exception: code 0 and what() it says"
probe throw
expect_box 0 "未处理的C++异常：probe throw" "$NOWHERE" "未知 , 0 , X64"
press_ok_and_expect_the_end

step "a failed allocation: code 0"
probe bad-alloc
expect_box 0 "内存不足" "$NOWHERE" "未知 , 0 , X64"
press_ok_and_expect_the_end

step "a function no system library exports: the file and line of the call"
line=$(grep -n 'failMissingExport("NoSuchExport")' "$PROBE_SOURCE" | cut -d: -f1)
[ -n "$line" ] || fail "no failMissingExport call in $PROBE_SOURCE"
probe missing-export
expect_box 0 "无法找到指定DLL库文件中的输出命令“NoSuchExport”" "^fault_probe\.cpp, $line\$" "未知 , 0 , X64"
press_ok_and_expect_the_end

step "a stack overflow is reported as well, on the window thread or another"
for way in stack-overflow worker-stack-overflow; do
  probe "$way"
  expect_box -1073741571 "栈溢出" "$IN_THE_PROBE" "未知 , 0 , X64"
  press_ok_and_expect_the_end
done

step "a second fault while the box is up is not reported again"
probe second-fault
tries=100
until [ -e "$RUN_DIR/second-fault-raised" ]; do
  ((tries-- > 0)) || fail "the probe's second thread did not fault"
  sleep 0.1
done
sleep 1
expect_box 0 "未处理的C++异常：first fault" "$NOWHERE" "未知 , 0 , X64"
press_ok_and_expect_the_end

step "while the box is up, the program's windows take no input"
# The faulting thread is the one that runs the window (throw, stack-overflow)
# or another while the window's thread goes on (worker).
for way in throw stack-overflow worker; do
  probe window "$way"
  drv wait-window fault_probe >/dev/null
  expect_eq "the probe's window before the fault ($way)" 1 "$(drv enabled fault_probe)"
  touch "$RUN_DIR/fault-now"
  drv message-box "$TITLE" >/dev/null
  expect_eq "the probe's window under the box ($way)" 0 "$(drv enabled fault_probe)"
  press_ok_and_expect_the_end
done

step "the Windows version comes from the process block"
for case in "win7:Win7 , 9" "vista:Vista , 8" "win2003:Win2003 , 7" "win8:未知 , 0"; do
  windows_version "${case%%:*}"
  probe throw
  expect_box 0 "未处理的C++异常：probe throw" "$NOWHERE" "${case#*:} , X64"
  press_ok_and_expect_the_end
done

"$WINE" reg delete "$VERSION_KEY" /f >/dev/null 2>&1

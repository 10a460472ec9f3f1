// The timed notice on Win32. Win32 code only.
#pragma once

#include <windows.h>

#include <string_view>

#include "texts.h"

namespace chengyu::win32 {

// What a notice is when the caller says no more than its text.
inline constexpr UINT TIMED_NOTICE_STYLE = MB_ICONINFORMATION | MB_OK;  // 64
inline constexpr int TIMED_NOTICE_TIMEOUT_MS = 5000;

// Shows `text` (GBK) under `title` (GBK; used as given, even when empty) in
// a message box of `style` with `owner` (none: a window of its own), and
// returns when the user has closed it or `timeoutMs` have passed: the box's
// answer minus 1 (a box that timed out answers 32000).
//
// The box is MessageBoxTimeoutW, found by name at the first notice (see
// system_library_win32.h); when no system library exports it, the fault
// reporter ends the process. Where the box ignores its timeout (Wine 8), a timer of
// ours ends it after the same time.
int showTimedNotice(std::string_view text, UINT style = TIMED_NOTICE_STYLE,
                    std::string_view title = texts::NOTICE_CAPTION, HWND owner = nullptr,
                    int timeoutMs = TIMED_NOTICE_TIMEOUT_MS);

}  // namespace chengyu::win32

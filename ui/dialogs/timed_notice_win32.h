// The timed notice on Win32. Win32 code only.
#pragma once

#include <windows.h>

#include <string_view>

#include "texts.h"
#include "timed_notice.h"

namespace chengyu::win32 {

// Shows `text` (GBK) under `title` (GBK; used as given, even when empty) in
// a message box of `style` with `owner` (none: a window of its own), and
// returns when the user has closed it or `timeoutMs` have passed: the box's
// answer minus 1 (a box that timed out answers 32000).
//
// The box is MessageBoxTimeoutW, found by name at the first notice (see
// FunctionByName); when no system library exports it, the fault reporter
// ends the process. The box also gets a timer of ours that ends it after
// the same time, since some implementations (Wine 8) ignore the timeout.
int showTimedNotice(std::string_view text, UINT style = TIMED_NOTICE_STYLE,
                    std::string_view title = texts::NOTICE_CAPTION, HWND owner = nullptr,
                    int timeoutMs = TIMED_NOTICE_TIMEOUT_MS);

}  // namespace chengyu::win32

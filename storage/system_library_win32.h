// Libraries the program binds while it runs. Win32 code only.
#pragma once

#include <windows.h>

#include <string_view>

namespace chengyu::win32 {

// Loads the library `name` (a file name such as L"Msftedit.dll") by its full
// path in the system folder, so that a file of that name beside the program
// or in the current folder is never loaded in its place. Null when the
// system folder is unknown or the library cannot be loaded there; release it
// with FreeLibrary.
HMODULE loadSystemLibrary(std::wstring_view name);

}  // namespace chengyu::win32

// The system's libraries and the functions of newer Windows, bound while the
// program runs rather than imported, so that the program starts on every
// version it supports and never takes a library from beside itself. Every
// binding of the program is here, each with what it answers where the
// function is missing. Win32 code only.
//
// Each function is bound at its first call and kept for the run; its
// library, loaded by its full path in the system folder, stays loaded. A
// library the process holds already (kernel32, user32) is found as it is
// when the system folder cannot be read. Where the function is missing, its
// wrapper answers as a failed call would, so the caller's handling of a
// failure is its fallback.
//
// A new function: one line that binds it in its wrapper (the source), and
// its declaration here with the Windows that brought it and its fallback.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string_view>

namespace chengyu::win32 {

// Loads the library `name` (a file name such as L"Msftedit.dll") by its full
// path in the system folder, so that a file of that name beside the program
// or in the current folder is never loaded in its place. Null when the
// system folder is unknown or the library cannot be loaded there; release it
// with FreeLibrary.
HMODULE loadSystemLibrary(std::wstring_view name);

namespace bound {

// kernel32, Windows 8 (7 with its update KB2533623). Missing: FALSE; the
// process start then leaves the current folder out of the search.
BOOL setDefaultDllDirectories(DWORD flags);

// kernel32, XP SP2. Missing: FALSE; the fault reporter then names the
// process's own word size.
BOOL isWow64Process(HANDLE process, BOOL* wow64);

// user32, Windows 10 1607. Missing: FALSE; forms then ask
// SystemParametersInfoW, at the system's DPI.
BOOL systemParametersInfoForDpi(UINT action, UINT parameter, void* value, UINT winIni, UINT dpi);

// user32, Windows 10 1607. Missing: 0; forms then take the screen's DPI.
UINT getDpiForWindow(HWND window);

// bcrypt, Vista. Missing: STATUS_PROCEDURE_NOT_FOUND (a failure); the random
// source then has no bytes to give.
LONG bcryptGenRandom(void* algorithm, unsigned char* buffer, ULONG size, ULONG flags);

// wtsapi32, XP. Missing: FALSE; the main window then does not lock with the
// session.
BOOL wtsRegisterSessionNotification(HWND window, DWORD flags);
BOOL wtsUnRegisterSessionNotification(HWND window);

// crypt32, Windows 2000: DPAPI, without prompt structures. Missing: FALSE;
// the machine binding then reports its service unavailable. The output's
// buffer is the caller's to free with LocalFree.
BOOL cryptProtectData(DATA_BLOB* in, const wchar_t* description, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out);
BOOL cryptUnprotectData(DATA_BLOB* in, DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out);
// Whether crypt32's DPAPI could be bound: a failed call of a bound function
// is a refusal, a call that could not be bound is not.
bool cryptDataAvailable();

// The timed notice's box, an export of user32 that no header declares, found
// by name in each library of SYSTEM_LIBRARIES in turn (function_by_name.h).
// No fallback: null where none exports it; the caller reports the fault, and
// the process ends.
using MessageBoxTimeoutFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT, WORD, DWORD);
inline constexpr std::string_view MESSAGE_BOX_TIMEOUT = "MessageBoxTimeoutW";  // the W twin: our texts are UTF-16
MessageBoxTimeoutFunction messageBoxTimeoutW();

}  // namespace bound
}  // namespace chengyu::win32

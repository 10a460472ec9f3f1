#include "session_watch_win32.h"

#include <wtsapi32.h>

#include "system_library_win32.h"

namespace chengyu::win32 {
namespace {

using SessionNotificationFunction = BOOL(WINAPI*)(HWND, DWORD);
using SessionUnregisterFunction = BOOL(WINAPI*)(HWND);

template <typename Function>
Function boundIn(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

void SessionWatch::start(HWND window) {
  stop();
  library_ = loadSystemLibrary(L"wtsapi32.dll");
  if (!library_) return;
  const auto watch = boundIn<SessionNotificationFunction>(library_, "WTSRegisterSessionNotification");
  if (watch && watch(window, NOTIFY_FOR_THIS_SESSION)) {
    window_ = window;
    return;
  }
  FreeLibrary(library_);
  library_ = nullptr;
}

void SessionWatch::stop() {
  if (!library_) return;
  if (const auto unregister = boundIn<SessionUnregisterFunction>(library_, "WTSUnRegisterSessionNotification")) {
    unregister(window_);
  }
  FreeLibrary(library_);
  library_ = nullptr;
  window_ = nullptr;
}

bool SessionWatch::asksForLock(WPARAM change) {
  return change == WTS_SESSION_LOCK || change == WTS_CONSOLE_DISCONNECT || change == WTS_REMOTE_DISCONNECT;
}

}  // namespace chengyu::win32

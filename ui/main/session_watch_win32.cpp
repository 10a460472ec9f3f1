/*
 * Registers a window for this session's change notices through run-time-bound WTS functions; the
 * window is kept only when registration succeeds, and a new start first undoes the old one.
 */
#include "session_watch_win32.h"

#include <wtsapi32.h>

#include "system_library_win32.h"

namespace chengyu::win32 {

void SessionWatch::start(HWND window) {
  stop();
  if (bound::wtsRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION)) window_ = window;
}

void SessionWatch::stop() {
  if (!window_) return;
  bound::wtsUnRegisterSessionNotification(window_);
  window_ = nullptr;
}

bool SessionWatch::asksForLock(WPARAM change) {
  return change == WTS_SESSION_LOCK || change == WTS_CONSOLE_DISCONNECT || change == WTS_REMOTE_DISCONNECT;
}

}  // namespace chengyu::win32

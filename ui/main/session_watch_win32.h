// Whether Windows locks or disconnects the session, for the main window's
// lock. Windows tells a registered window by WM_WTSSESSION_CHANGE; the
// registration (bound at run time, see system_library_win32.h) is made and
// undone here alone. Win32 code only.
#pragma once

#include <windows.h>

namespace chengyu::win32 {

class SessionWatch {
 public:
  SessionWatch() = default;
  SessionWatch(const SessionWatch&) = delete;
  SessionWatch& operator=(const SessionWatch&) = delete;
  ~SessionWatch() { stop(); }

  // Registers `window` for the session's changes. Where wtsapi32.dll or its
  // function is missing, or the registration is refused, nothing is
  // watched: the notebook simply does not lock with the session.
  void start(HWND window);

  // Unregisters the window, which must still exist (its WM_DESTROY is the
  // place). Without a start, or again, nothing.
  void stop();

  // Whether a change (the wParam of WM_WTSSESSION_CHANGE) asks for the lock:
  // the session locked, or disconnected at the console or remotely.
  static bool asksForLock(WPARAM change);

 private:
  HWND window_ = nullptr;  // while registered
};

}  // namespace chengyu::win32

// The login window on Win32. Win32 code only.
#pragma once

#include <windows.h>

#include "login_window.h"
#include "message_pump_win32.h"

namespace chengyu::win32 {

class LoginGateWin32 final : public LoginGate {
 public:
  explicit LoginGateWin32(MessagePump& pump) : pump_(pump) {}
  // The main window, disabled while the login is open.
  void setOwner(HWND owner) { owner_ = owner; }
  // Called each time the login window has been shown, before it takes input:
  // work the user cannot see before the login goes there.
  void whenShown(std::function<void()> shown) { shown_ = std::move(shown); }
  bool run(const std::function<bool(LoginView&)>& check) override;

 private:
  MessagePump& pump_;
  HWND owner_ = nullptr;
  std::function<void()> shown_;
};

}  // namespace chengyu::win32

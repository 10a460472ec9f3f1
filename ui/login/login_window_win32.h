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
  bool run(const std::function<bool(LoginView&)>& check) override;

 private:
  MessagePump& pump_;
  HWND owner_ = nullptr;
};

}  // namespace chengyu::win32

// Message boxes, the notices and the modal windows on Win32. Win32 code
// only. The timed notice, the settings, about, history and find-all windows
// live in files of their own (timed_notice_win32.cpp,
// settings_window_win32.cpp, about_window_win32.cpp,
// history_window_win32.cpp, find_all_window_win32.cpp).
#pragma once

#include <windows.h>

#include "dialogs.h"
#include "message_pump_win32.h"

namespace chengyu::win32 {

class DialogsWin32 final : public Dialogs {
 public:
  explicit DialogsWin32(MessagePump& pump) : pump_(pump) {}
  // The window whose input waits while a box is open (the main window).
  void setOwner(HWND owner) { owner_ = owner; }

  Answer messageBox(std::string_view text, std::string_view caption, BoxKind kind) override;
  void showSavedNotice() override;
  InputResult inputBox(std::string_view caption) override;
  void showTimedNotice(std::string_view text) override;
  void showSettingsWindow(SettingsEvents& events) override;
  void showAboutWindow() override;
  void showHistoryWindow(HistoryEvents& events) override;
  void showFindAllWindow(FindAllEvents& events) override;

 private:
  MessagePump& pump_;
  HWND owner_ = nullptr;
};

}  // namespace chengyu::win32

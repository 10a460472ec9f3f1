// The one message loop of the program and its nested modal loops, with the
// program's keyboard rules. Win32 code only.
//
// Keys: Esc in the main window asks it to close (an open IME composition
// turns the key into VK_PROCESSKEY, so it never gets here as Esc); in other
// windows of ours it is the command IDCANCEL, which each may ignore. Ctrl+S, Ctrl+F and F3 are the main
// window's keyboard commands, and so are copy and cut (Ctrl+C, Ctrl+Insert,
// Ctrl+X, Shift+Delete), which the main window hands back to the control
// with the focus unless that is the editor. Tab, mnemonics and Enter (the default button)
// work in every window that asks for them with WS_EX_CONTROLPARENT.
#pragma once

#include <windows.h>

namespace chengyu::win32 {

class MessagePump {
 public:
  MessagePump() = default;
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;
  ~MessagePump();

  // The main window, which gets Esc and the keyboard commands.
  void setMainWindow(HWND main);

  // Runs until the quit message; returns its exit code.
  int run();

  // Runs a modal window's messages until the window is gone. A quit message
  // that arrives meanwhile is posted again for the outer loop.
  void runUntilGone(HWND window);

 private:
  void dispatch(MSG& msg);

  HWND main_ = nullptr;
  HACCEL keys_ = nullptr;
};

// Opens `window` modally over `owner` (which may be null): the owner takes
// no input until the window is gone, then gets its activation and focus
// back. The window ends itself with endModal.
void runModal(MessagePump& pump, HWND window, HWND owner);

// Gives the owner its input back before destroying the modal window, so
// that Windows hands the activation to the owner and not to another program.
void endModal(HWND window);

}  // namespace chengyu::win32

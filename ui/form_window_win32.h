// The frame every window of ours shares, on Win32: the window made from its
// form and routed to its object, the form's controls, the focus kept across
// deactivation, the default button, Esc and the close box, the DPI change
// and the end of a modal run. A window derived from it adds only its own
// commands and notifications. Win32 code only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "form.h"
#include "form_win32.h"
#include "form_window.h"
#include "message_pump_win32.h"
#include "window_proc_win32.h"

namespace chengyu::win32 {

// What a window needs beyond its form.
struct WindowSetup {
  std::wstring className;
  DWORD exStyle = 0;          // extended styles besides WS_EX_CONTROLPARENT
  DWORD style = 0;            // 0: what the form's frame asks for
  int firstFocus = 0;         // the control focused when the window is first active; 0: the window itself
  bool refocusFirst = false;  // every activation focuses firstFocus again, not the control last focused
  bool takesInput = true;     // false: no Tab, mnemonics or Enter (no WS_EX_CONTROLPARENT)
  bool programIcon = false;   // the program's icon in the caption and the taskbar
  // The controls made at creation when not the whole form: the window makes
  // the others itself, and wipes its password boxes among them itself.
  std::span<const ControlSpec> madeAtCreation{};
};

class FormWindow : private DpiChangeSteps {
 public:
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND handle() const { return window_; }

 protected:
  FormWindow(const FormSpec& form, WindowSetup setup) : form_(form), setup_(std::move(setup)) {}
  // A window still open goes without reaching the object being destroyed.
  ~FormWindow() override;

  // Creates the window centred on the screen, owned by `owner` (may be
  // null); the creation handler runs inside, once the controls exist. The
  // window is not shown yet. False when it cannot be made.
  bool create(std::string_view caption, HWND owner);
  // Shows the window and runs it modally over `owner`; returns when the
  // window is gone.
  void runModal(MessagePump& pump, HWND owner, int showCommand = SW_SHOW, ModalKind kind = ModalKind::Window);
  // Ends the modal run: now, or once the running handler has returned.
  void endModal();
  void endModalLater();

  // A key derivation runs on this thread: the wait cursor shows meanwhile
  // (true), and the keys and clicks that came in are dropped after it
  // (false), so that a second Enter or click does not start another.
  void showWaitCursor(bool busy);

  HWND window() const { return window_; }
  HWND control(int id) const { return controls_[id]; }
  const FormControls& controls() const { return controls_; }
  // A fresh control in place of control `id` of `controls`, the window's
  // own or others it made (see FormControls::renew); it also takes the old
  // one's place as the control refocused on activation.
  HWND renewControl(FormControls& controls, int id);

  // The window's own handlers; each has a default that most windows keep.
  virtual void onCreate() {}
  virtual void onCommand(int /*id*/, int /*code*/) {}
  // Esc: by default what the close box does.
  virtual void onCancel() { onClose(); }
  // The close box, Alt+F4, the system menu: by default the modal end.
  virtual void onClose() { endModal(); }
  virtual void onDestroy() {}
  // After the controls were rescaled for a new DPI, before the window moves.
  virtual void onRescaled(int /*dpi*/) {}
  // A modal run's window has just been shown; its loop starts next.
  virtual void onShown() {}
  // Every other message.
  virtual LRESULT onMessage(UINT message, WPARAM w, LPARAM l);

 private:
  // Overwrites and empties every password box of the form.
  void wipePasswordBoxes();
  friend LRESULT CALLBACK routeWindowProc<FormWindow>(HWND, UINT, WPARAM, LPARAM);

  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);
  bool onActivate(bool active);
  void onCommandMessage(int id, int code);
  int defaultButton() const;

  // DpiChangeSteps
  void rescaleControls(int dpi) override;
  void moveWindow(const WindowRect& suggested) override;

  const FormSpec& form_;
  WindowSetup setup_;
  HWND window_ = nullptr;
  FormControls controls_;
  HWND lastFocus_ = nullptr;  // the control with the focus when the window was left
  HCURSOR cursorBefore_ = nullptr;
};

}  // namespace chengyu::win32

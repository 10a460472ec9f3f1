#include "login_window_win32.h"

#include "form_window_win32.h"
#include "login_form.h"

namespace chengyu::win32 {
namespace {

// One opening of the login window: borderless, centred, the password box
// focused, Enter pressing Enter(&E), Esc doing nothing. Any close other than
// a right password (the Cancel button, Alt+F4, the system) is a cancel.
class LoginWindow final : public FormWindow, public LoginView {
 public:
  LoginWindow(const std::function<bool(LoginView&)>& check, const std::function<void()>& shown)
      : FormWindow(login_form::FORM,
                   {.className = L"ChengyuLogin", .firstFocus = login_form::PASSWORD_BOX, .refocusFirst = true}),
        check_(check),
        shown_(shown) {}

  // True when the right password was typed before the window went.
  bool run(MessagePump& pump, HWND owner) {
    if (!create(login_form::FORM.caption, owner)) return false;
    runModal(pump, owner);
    return loggedIn_;
  }

  std::optional<std::string> passwordText() override { return windowTextGbk(control(login_form::PASSWORD_BOX)); }
  void closeLater() override { endModalLater(); }

  // The derivation runs on this thread: the wait cursor shows meanwhile, and
  // the keys and clicks that came in are dropped after it, so that a second
  // Enter does not start another.
  void showBusy(bool busy) override {
    if (busy) {
      cursorBefore_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return;
    }
    MSG dropped;
    while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    SetCursor(cursorBefore_);
  }

 private:
  void onCancel() override {}

  // Drawn before the owner's work, so that the user sees it whole at once.
  void onShown() override {
    UpdateWindow(window());
    if (shown_) shown_();
  }

  void onCommand(int id, int) override {
    if (loggedIn_) return;  // a late Enter after the right password
    if (id == login_form::ENTER) {
      loggedIn_ = check_(*this);
    } else if (id == login_form::CANCEL) {
      endModal();
    }
  }

  const std::function<bool(LoginView&)>& check_;
  const std::function<void()>& shown_;
  bool loggedIn_ = false;
  HCURSOR cursorBefore_ = nullptr;
};

}  // namespace

bool LoginGateWin32::run(const std::function<bool(LoginView&)>& check) {
  LoginWindow login(check, shown_);
  return login.run(pump_, owner_);
}

}  // namespace chengyu::win32

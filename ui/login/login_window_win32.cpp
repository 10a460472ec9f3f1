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

  void showBusy(bool busy) override { showWaitCursor(busy); }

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
};

}  // namespace

bool LoginGateWin32::run(const std::function<bool(LoginView&)>& check) {
  LoginWindow login(check, shown_);
  return login.run(pump_, owner_);
}

}  // namespace chengyu::win32

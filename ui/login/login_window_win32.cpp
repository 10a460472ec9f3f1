#include "login_window_win32.h"

#include "form_win32.h"
#include "login_form.h"
#include "window_proc_win32.h"

namespace chengyu::win32 {
namespace {

constexpr wchar_t LOGIN_CLASS[] = L"ChengyuLogin";
constexpr UINT CLOSE_LATER = WM_APP + 1;

// One opening of the login window: borderless, centred, Enter pressing
// Enter(&E), Esc doing nothing. Any close other than a right password (the
// Cancel button, Alt+F4, the system) is a cancel.
class LoginWindow final : public LoginView {
 public:
  explicit LoginWindow(const std::function<bool(LoginView&)>& check) : check_(check) {}

  HWND create(HWND owner) {
    return createFormWindow(LOGIN_CLASS, this, login_form::FORM, login_form::FORM.caption, owner,
                            WS_EX_CONTROLPARENT);
  }

  bool loggedIn() const { return loggedIn_; }

  std::optional<std::string> passwordText() override { return windowTextGbk(controls_[login_form::PASSWORD_BOX]); }
  void closeLater() override { PostMessageW(window_, CLOSE_LATER, 0, 0); }

 private:
  friend LRESULT CALLBACK routeWindowProc<LoginWindow>(HWND, UINT, WPARAM, LPARAM);

  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) window_ = window;
    switch (message) {
      case WM_CREATE:
        controls_.create(window_, login_form::CONTROLS, dpiOf(window_));
        return 0;
      case WM_ACTIVATE:
        // The focus set at creation is lost on activation: give it again.
        if (LOWORD(w) != WA_INACTIVE) SetFocus(controls_[login_form::PASSWORD_BOX]);
        return 0;
      case WM_COMMAND:
        onCommand(LOWORD(w));
        return 0;
      case DM_GETDEFID:
        return MAKELRESULT(login_form::ENTER, DC_HASDEFID);
      case WM_CLOSE:
      case CLOSE_LATER:
        endModal(window_);
        return 0;
      case WM_DESTROY:
        // Whatever was typed, right or wrong, goes with the window.
        wipeEditBox(controls_[login_form::PASSWORD_BOX]);
        return 0;
      case WM_NCDESTROY:
        window_ = nullptr;
        return DefWindowProcW(window, message, w, l);
      default:
        return DefWindowProcW(window_, message, w, l);
    }
  }

  void onCommand(int id) {
    if (loggedIn_) return;  // a late Enter after the right password
    if (id == login_form::ENTER || id == IDOK) {
      loggedIn_ = check_(*this);
    } else if (id == login_form::CANCEL) {
      endModal(window_);
    }
  }

  const std::function<bool(LoginView&)>& check_;
  HWND window_ = nullptr;
  FormControls controls_;
  bool loggedIn_ = false;
};

}  // namespace

bool LoginGateWin32::run(const std::function<bool(LoginView&)>& check) {
  LoginWindow login(check);
  const HWND window = login.create(owner_);
  if (!window) return false;
  ShowWindow(window, SW_SHOW);
  runModal(pump_, window, owner_);
  return login.loggedIn();
}

}  // namespace chengyu::win32

// The settings window on Win32: SettingsView over the controls of its form.
// Win32 code only.
#include "dialogs_win32.h"
#include "form_win32.h"
#include "settings_form.h"
#include "settings_window.h"
#include "window_proc_win32.h"

namespace chengyu::win32 {
namespace {

// One opening of the settings window: fixed frame, centred, Enter pressing
// 保存(&S). Esc, the close box and Alt+F4 close it and discard what was typed.
class SettingsWindow final : public SettingsView {
 public:
  static constexpr wchar_t CLASS[] = L"ChengyuSettings";

  explicit SettingsWindow(SettingsEvents& events) : events_(events) {}

  void run(MessagePump& pump, HWND owner) {
    const auto& form = settings_form::FORM;
    // The window paints its background under its children too: a group box
    // draws only its frame and caption, and would leave its inside unpainted.
    const HWND window = createFormWindow(CLASS, this, form, form.caption, owner,
                                         WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME,
                                         windowStyle(form.frame) & ~WS_CLIPCHILDREN);
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    runModal(pump, window, owner);
  }

  std::optional<std::string> titleText() override { return windowTextGbk(control(settings_form::TITLE)); }
  void setTitleText(std::string_view text) override { setWindowTextGbk(control(settings_form::TITLE), text); }
  bool bindChecked() override { return checked(settings_form::BIND); }
  void setBindChecked(bool on) override { check(settings_form::BIND, on); }
  bool idleCloseChecked() override { return checked(settings_form::IDLE_CLOSE); }
  void setIdleCloseChecked(bool on) override { check(settings_form::IDLE_CLOSE, on); }
  std::optional<std::string> oldPasswordText() override {
    return windowTextGbk(control(settings_form::OLD_PASSWORD));
  }
  std::optional<std::string> newPasswordText() override {
    return windowTextGbk(control(settings_form::NEW_PASSWORD));
  }
  std::optional<std::string> confirmPasswordText() override {
    return windowTextGbk(control(settings_form::CONFIRM_PASSWORD));
  }

 private:
  friend LRESULT CALLBACK routeWindowProc<SettingsWindow>(HWND, UINT, WPARAM, LPARAM);

  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_CREATE:
        window_ = window;
        controls_.create(window, settings_form::CONTROLS, dpiOf(window));
        events_.onCreate(*this);
        return 0;
      case WM_ACTIVATE:
        onActivate(LOWORD(w) != WA_INACTIVE);
        return 0;
      case DM_GETDEFID:
        return MAKELRESULT(settings_form::SAVE, DC_HASDEFID);
      case WM_COMMAND:
        onCommand(LOWORD(w), HIWORD(w));
        return 0;
      case WM_CTLCOLORSTATIC:
        // Labels and check boxes show the window's own background.
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      case WM_DPICHANGED:
        onDpiChanged(HIWORD(w), *reinterpret_cast<const RECT*>(l));
        return 0;
      case WM_CLOSE:
        endModal(window);
        return 0;
      case WM_DESTROY:
        wipeEditBox(control(settings_form::OLD_PASSWORD));
        wipeEditBox(control(settings_form::NEW_PASSWORD));
        wipeEditBox(control(settings_form::CONFIRM_PASSWORD));
        return 0;
      default:
        return DefWindowProcW(window, message, w, l);
    }
  }

  // The control that had the focus gets it back when the window is active
  // again (after a notice, say); at first it is the title box.
  void onActivate(bool active) {
    if (!active) {
      const HWND focus = GetFocus();
      if (focus && IsChild(window_, focus)) focus_ = focus;
      return;
    }
    SetFocus(focus_ ? focus_ : control(settings_form::TITLE));
  }

  void onCommand(int id, int notification) {
    if ((id == settings_form::SAVE && notification == BN_CLICKED) || id == IDOK) {
      events_.onSave(*this);
    } else if (id == IDCANCEL) {
      endModal(window_);
    }
  }

  void onDpiChanged(int dpi, const RECT& suggested) {
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    controls_.rescale(dpi);
  }

  HWND control(int id) const { return controls_[id]; }
  bool checked(int id) const { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void check(int id, bool on) { SendMessageW(control(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

  SettingsEvents& events_;
  HWND window_ = nullptr;
  HWND focus_ = nullptr;
  FormControls controls_;
};

}  // namespace

void Win32Dialogs::showSettingsWindow(SettingsEvents& events) {
  SettingsWindow window(events);
  window.run(pump_, owner_);
}

}  // namespace chengyu::win32

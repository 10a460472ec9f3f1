// The settings window on Win32: SettingsView over the controls of its form.
// Win32 code only.
#include "dialogs_win32.h"
#include "form_window_win32.h"
#include "settings_form.h"
#include "settings_window.h"

namespace chengyu::win32 {
namespace {

// One opening of the settings window: fixed frame, centred, Enter pressing
// 保存(&S), the title box focused at first. Esc, the close box and Alt+F4
// close it and discard what was typed.
class SettingsWindow final : public FormWindow, public SettingsView {
 public:
  // The window paints its background under its children too: a group box
  // draws only its frame and caption, and would leave its inside unpainted.
  explicit SettingsWindow(SettingsEvents& events)
      : FormWindow(settings_form::FORM, {.className = L"ChengyuSettings",
                                         .exStyle = WS_EX_DLGMODALFRAME,
                                         .style = windowStyle(settings_form::FORM.frame) & ~WS_CLIPCHILDREN,
                                         .firstFocus = settings_form::TITLE}),
        events_(events) {}

  void run(MessagePump& pump, HWND owner) {
    if (create(settings_form::FORM.caption, owner)) runModal(pump, owner);
  }

  std::optional<std::string> titleText() override { return windowTextGbk(control(settings_form::TITLE)); }
  void setTitleText(std::string_view text) override { setWindowTextGbk(control(settings_form::TITLE), text); }
  bool bindChecked() override { return checked(settings_form::BIND); }
  void setBindChecked(bool on) override { check(settings_form::BIND, on); }
  bool idleCloseChecked() override { return checked(settings_form::IDLE_CLOSE); }
  void setIdleCloseChecked(bool on) override { check(settings_form::IDLE_CLOSE, on); }
  bool encryptChecked() override { return checked(settings_form::ENCRYPT); }
  void setEncryptChecked(bool on) override { check(settings_form::ENCRYPT, on); }
  std::optional<std::string> oldPasswordText() override { return windowTextGbk(control(settings_form::OLD_PASSWORD)); }
  std::optional<std::string> newPasswordText() override { return windowTextGbk(control(settings_form::NEW_PASSWORD)); }
  std::optional<std::string> confirmPasswordText() override {
    return windowTextGbk(control(settings_form::CONFIRM_PASSWORD));
  }
  void setSaveEnabled(bool enabled) override { EnableWindow(control(settings_form::SAVE), enabled ? TRUE : FALSE); }
  void showBusy(bool busy) override { showWaitCursor(busy); }

 private:
  void onCreate() override { events_.onCreate(*this); }

  void onCommand(int id, int code) override {
    if (id == settings_form::SAVE && code == BN_CLICKED) events_.onSave(*this);
  }

  LRESULT onMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message != WM_CTLCOLORSTATIC) return FormWindow::onMessage(message, w, l);
    // Labels and check boxes show the window's own background.
    SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }

  bool checked(int id) const { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void check(int id, bool on) { SendMessageW(control(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

  SettingsEvents& events_;
};

}  // namespace

void DialogsWin32::showSettingsWindow(SettingsEvents& events) {
  SettingsWindow window(events);
  window.run(pump_, owner_);
}

}  // namespace chengyu::win32

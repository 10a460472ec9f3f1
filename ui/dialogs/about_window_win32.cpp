// The about window on Win32: the fixed text in a box of its own. Win32 code
// only.
#include "about_form.h"
#include "dialogs_win32.h"
#include "form_window_win32.h"

namespace chengyu::win32 {
namespace {

// One opening of the about window: fixed frame, centred, the text from the
// form. What the user types into it goes with the window; Esc, the close box
// and Alt+F4 close it. The text box gets the focus as a caret, not as a
// selection of the whole text: the focus is given, not reached by Tab.
class AboutWindow final : public FormWindow {
 public:
  AboutWindow()
      : FormWindow(about_form::FORM, {.className = L"ChengyuAbout",
                                      .exStyle = WS_EX_DLGMODALFRAME,
                                      .firstFocus = about_form::TEXT,
                                      .refocusFirst = true}) {}

  void run(MessagePump& pump, HWND owner) {
    if (create(about_form::FORM.caption, owner)) runModal(pump, owner);
  }
};

}  // namespace

void DialogsWin32::showAboutWindow() {
  AboutWindow window;
  window.run(pump_, owner_);
}

}  // namespace chengyu::win32

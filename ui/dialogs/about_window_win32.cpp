// The about window on Win32: the fixed text in a box of its own. Win32 code
// only.
#include "about_form.h"
#include "dialogs_win32.h"
#include "form_win32.h"
#include "window_proc_win32.h"

namespace chengyu::win32 {
namespace {

// One opening of the about window: fixed frame, centred, the text from the
// form. What the user types into it goes with the window; Esc, the close box
// and Alt+F4 close it.
class AboutWindow {
 public:
  static constexpr wchar_t CLASS[] = L"ChengyuAbout";

  void run(MessagePump& pump, HWND owner) {
    const HWND window = createFormWindow(CLASS, this, about_form::FORM, about_form::FORM.caption, owner,
                                         WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME);
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    runModal(pump, window, owner);
  }

 private:
  friend LRESULT CALLBACK routeWindowProc<AboutWindow>(HWND, UINT, WPARAM, LPARAM);

  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_CREATE:
        controls_.create(window, about_form::CONTROLS, dpiOf(window));
        return 0;
      case WM_ACTIVATE:
        // The caret, not a selection of the whole text: the focus is given,
        // not reached by Tab.
        if (LOWORD(w) != WA_INACTIVE) SetFocus(controls_[about_form::TEXT]);
        return 0;
      case WM_COMMAND:
        if (LOWORD(w) == IDCANCEL) endModal(window);
        return 0;
      case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(l);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        controls_.rescale(HIWORD(w));
        return 0;
      }
      case WM_CLOSE:
        endModal(window);
        return 0;
      default:
        return DefWindowProcW(window, message, w, l);
    }
  }

  FormControls controls_;
};

}  // namespace

void Win32Dialogs::showAboutWindow() {
  AboutWindow window;
  window.run(pump_, owner_);
}

}  // namespace chengyu::win32

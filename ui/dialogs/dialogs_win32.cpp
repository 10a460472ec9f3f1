#include "dialogs_win32.h"

#include "form_win32.h"
#include "gbk_win32.h"
#include "input_box_form.h"
#include "saved_notice_form.h"
#include "window_proc_win32.h"

namespace chengyu::win32 {
namespace {


// The saved notice: a borderless box with one label; it destroys itself at
// the first tick of its timer.
class SavedNotice {
 public:
  static constexpr wchar_t CLASS[] = L"ChengyuSavedNotice";

  void run(MessagePump& pump, HWND owner) {
    // No owner: a window of its own, kept off the taskbar and above the others.
    const HWND notice = createFormWindow(CLASS, this, saved_notice_form::FORM, {}, nullptr,
                                         WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (!notice) return;
    ShowWindow(notice, SW_SHOWNOACTIVATE);
    runModal(pump, notice, owner);
  }

 private:
  friend LRESULT CALLBACK routeWindowProc<SavedNotice>(HWND, UINT, WPARAM, LPARAM);

  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_CREATE:
        controls_.create(window, saved_notice_form::CONTROLS, dpiOf(window));
        SetTimer(window, TIMER, saved_notice_form::TIMER_PERIOD_MS, nullptr);
        return 0;
      case WM_TIMER:
        KillTimer(window, TIMER);
        endModal(window);
        return 0;
      case WM_CTLCOLORSTATIC:
        // The label's text lies over the window's own background.
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      default:
        return DefWindowProcW(window, message, w, l);
    }
  }

  static constexpr UINT_PTR TIMER = 1;
  FormControls controls_;
};

// One opening of the input box. OK takes the line's text, Cancel, Esc and
// the close box give nothing.
class InputBox {
 public:
  static constexpr wchar_t CLASS[] = L"ChengyuInputBox";

  InputResult run(MessagePump& pump, HWND owner, std::string_view caption) {
    const HWND window = createFormWindow(CLASS, this, input_box_form::FORM, caption, owner,
                                         WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME);
    if (!window) return {};
    ShowWindow(window, SW_SHOW);
    runModal(pump, window, owner);
    return result_;
  }

 private:
  friend LRESULT CALLBACK routeWindowProc<InputBox>(HWND, UINT, WPARAM, LPARAM);

  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_CREATE:
        controls_.create(window, input_box_form::CONTROLS, dpiOf(window));
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE) SetFocus(controls_[input_box_form::LINE]);
        return 0;
      case DM_GETDEFID:
        return MAKELRESULT(input_box_form::OK, DC_HASDEFID);
      case WM_COMMAND:
        if (LOWORD(w) == input_box_form::OK || LOWORD(w) == IDOK) {
          const auto text = windowTextGbk(controls_[input_box_form::LINE]);
          result_ = text ? InputResult{InputResult::Kind::Entered, *text}
                         : InputResult{InputResult::Kind::Unholdable, {}};
          endModal(window);
        } else if (LOWORD(w) == input_box_form::CANCEL || LOWORD(w) == IDCANCEL) {
          endModal(window);
        }
        return 0;
      case WM_CLOSE:
        endModal(window);
        return 0;
      default:
        return DefWindowProcW(window, message, w, l);
    }
  }

  FormControls controls_;
  InputResult result_;
};

}  // namespace

InputResult Win32Dialogs::inputBox(std::string_view caption) {
  InputBox box;
  return box.run(pump_, owner_, caption);
}

Answer Win32Dialogs::messageBox(std::string_view text, std::string_view caption, BoxKind kind) {
  const UINT style = kind == BoxKind::Question ? (MB_ICONQUESTION | MB_YESNO) : (MB_ICONINFORMATION | MB_OK);
  const HWND owner = owner_ && IsWindowVisible(owner_) ? owner_ : nullptr;
  // The box takes the focus away; the control that had it gets it back.
  const HWND focus = GetFocus();
  const int answer = MessageBoxW(owner, toWide(text).c_str(), toWide(caption).c_str(), style);
  if (focus && IsWindow(focus) && IsWindowVisible(focus)) SetFocus(focus);
  switch (answer) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      return Answer::Ok;
  }
}

void Win32Dialogs::showSavedNotice() {
  SavedNotice notice;
  notice.run(pump_, owner_);
}

}  // namespace chengyu::win32

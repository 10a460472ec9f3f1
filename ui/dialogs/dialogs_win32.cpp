#include "dialogs_win32.h"

#include <exception>

#include "form_win32.h"
#include "gbk_win32.h"
#include "input_box_form.h"
#include "saved_notice_form.h"

namespace chengyu::win32 {
namespace {

constexpr wchar_t NOTICE_CLASS[] = L"ChengyuSavedNotice";
constexpr UINT_PTR NOTICE_TIMER = 1;

// The saved notice: a borderless box with one label; it destroys itself at
// the first tick of its timer.
class SavedNotice {
 public:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    try {
      return handle(window, message, w, l);
    } catch (...) {
      std::terminate();
    }
  }

  static bool registerClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = NOTICE_CLASS;
    return RegisterClassExW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }

 private:
  static LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* controls = reinterpret_cast<FormControls*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
      case WM_CREATE:
        controls = new FormControls;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controls));
        controls->create(window, saved_notice_form::CONTROLS, dpiOf(window));
        SetTimer(window, NOTICE_TIMER, saved_notice_form::TIMER_PERIOD_MS, nullptr);
        return 0;
      case WM_TIMER:
        KillTimer(window, NOTICE_TIMER);
        endModal(window);
        return 0;
      case WM_CTLCOLORSTATIC:
        // The label's text lies over the window's own background.
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      case WM_NCDESTROY:
        delete controls;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return 0;
      default:
        return DefWindowProcW(window, message, w, l);
    }
  }
};

// One opening of the input box. OK takes the line's text, Cancel, Esc and
// the close box give nothing.
class InputBox {
 public:
  static constexpr wchar_t CLASS[] = L"ChengyuInputBox";

  InputResult run(MessagePump& pump, HWND owner, std::string_view caption) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = CLASS;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return {};
    const auto& form = input_box_form::FORM;
    const RECT place = centredRect(form, dpiOf(owner));
    const HWND window =
        CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME, CLASS, toWide(caption).c_str(),
                        windowStyle(form.frame), place.left, place.top, place.right - place.left,
                        place.bottom - place.top, owner, nullptr, instance, this);
    if (!window) return {};
    ShowWindow(window, SW_SHOW);
    runModal(pump, window, owner);
    return result_;
  }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    auto* self = reinterpret_cast<InputBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, w, l);
    try {
      return self->handle(window, message, w, l);
    } catch (...) {
      std::terminate();
    }
  }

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
      case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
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
  switch (MessageBoxW(owner, toWide(text).c_str(), toWide(caption).c_str(), style)) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      return Answer::Ok;
  }
}

void Win32Dialogs::showSavedNotice() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!SavedNotice::registerClass(instance)) return;
  const auto& form = saved_notice_form::FORM;
  const RECT place = centredRect(form, dpiOf(nullptr));
  // No owner: a window of its own, kept off the taskbar and above the others.
  const HWND notice = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, NOTICE_CLASS, L"", windowStyle(form.frame),
                                      place.left, place.top, place.right - place.left, place.bottom - place.top,
                                      nullptr, nullptr, instance, nullptr);
  if (!notice) return;
  ShowWindow(notice, SW_SHOWNOACTIVATE);
  runModal(pump_, notice, owner_);
}

}  // namespace chengyu::win32

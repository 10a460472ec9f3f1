#include "dialogs_win32.h"

#include "form_window_win32.h"
#include "gbk_win32.h"
#include "input_box_form.h"
#include "saved_notice_form.h"

namespace chengyu::win32 {
namespace {

// The saved notice: a borderless box with one label; it ends itself at the
// first tick of its timer. It is shown without taking the activation and
// takes no input.
class SavedNotice final : public FormWindow {
 public:
  // No owner: a window of its own, kept off the taskbar and above the others.
  SavedNotice()
      : FormWindow(
            saved_notice_form::FORM,
            {.className = L"ChengyuSavedNotice", .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST, .takesInput = false}) {}

  void run(MessagePump& pump, HWND owner) {
    if (create({}, nullptr)) runModal(pump, owner, SW_SHOWNOACTIVATE, ModalKind::Box);
  }

 private:
  static constexpr UINT_PTR TIMER = 1;

  void onCreate() override { SetTimer(window(), TIMER, saved_notice_form::TIMER_PERIOD_MS, nullptr); }

  LRESULT onMessage(UINT message, WPARAM w, LPARAM l) override {
    switch (message) {
      case WM_TIMER:
        KillTimer(window(), TIMER);
        endModal();
        return 0;
      case WM_CTLCOLORSTATIC:
        // The label's text lies over the window's own background.
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(w), RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      default:
        return FormWindow::onMessage(message, w, l);
    }
  }
};

// One opening of the input box. OK (or Enter) takes the line's text; Cancel,
// Esc and the close box give nothing.
class InputBox final : public FormWindow {
 public:
  InputBox()
      : FormWindow(input_box_form::FORM, {.className = L"ChengyuInputBox",
                                          .exStyle = WS_EX_DLGMODALFRAME,
                                          .firstFocus = input_box_form::LINE,
                                          .refocusFirst = true}) {}

  InputResult run(MessagePump& pump, HWND owner, std::string_view caption) {
    // A box: what is being typed waits for its answer, never cut short.
    if (create(caption, owner)) runModal(pump, owner, SW_SHOW, ModalKind::Box);
    return result_;
  }

 private:
  void onCommand(int id, int) override {
    if (id == input_box_form::OK) {
      const auto text = windowTextGbk(control(input_box_form::LINE));
      result_ = text ? InputResult{InputResult::Kind::Entered, *text} : InputResult{InputResult::Kind::Unholdable, {}};
      endModal();
    } else if (id == input_box_form::CANCEL) {
      endModal();
    }
  }

  InputResult result_;
};

}  // namespace

InputResult DialogsWin32::inputBox(std::string_view caption) {
  InputBox box;
  return box.run(pump_, owner_, caption);
}

Answer DialogsWin32::messageBox(std::string_view text, std::string_view caption, BoxKind kind) {
  const UINT style = kind == BoxKind::Question ? (MB_ICONQUESTION | MB_YESNO) : (MB_ICONINFORMATION | MB_OK);
  const HWND owner = owner_ && IsWindowVisible(owner_) ? owner_ : nullptr;
  // The box takes the focus away; the control that had it gets it back.
  const HWND focus = GetFocus();
  const MessagePump::Level level(pump_, {nullptr, ModalKind::Box});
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

void DialogsWin32::showSavedNotice() {
  SavedNotice notice;
  notice.run(pump_, owner_);
}

}  // namespace chengyu::win32

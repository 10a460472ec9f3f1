#include "timed_notice_win32.h"

#include <string>

#include "dialogs_win32.h"
#include "fault_reporter.h"
#include "form_win32.h"
#include "system_library_win32.h"

namespace chengyu::win32 {
namespace {

// What MessageBoxTimeout answers when the time ran out.
constexpr int TIMED_OUT = 32000;

// ---- The box the program requires: bound by name, closing after its time

bound::MessageBoxTimeoutFunction boundMessageBoxTimeout() {
  const auto box = bound::messageBoxTimeoutW();
  if (!box) failMissingExport(bound::MESSAGE_BOX_TIMEOUT);
  return box;
}

// ---- Wine's untimed box
//
// Why a notice has two ways to close: the program requires the system's own
// timed box (bound by name above), which on Windows ends itself after its
// time. Wine 8's MessageBoxTimeoutW ignores the timeout and would wait for a
// click for ever, so each notice also gives its box a timer of ours with the
// same time. Where the system's timer works, whichever fires first ends the
// box with the same answer, and ours goes with the box.
//
// The box is created inside the bound function, out of our reach: a CBT hook
// of the notice sees it being created and sets the timer on it. A notice has
// no owner, so the window that showed it can show another meanwhile; each
// box is bound by the notice opened just before it, before anything else can
// run on this thread.
class UntimedBoxCloser {
 public:
  explicit UntimedBoxCloser(int timeoutMs) : timeoutMs_(timeoutMs) {
    if (timeoutMs_ <= 0) return;
    hook_ = SetWindowsHookExW(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
    if (hook_) awaitingBox = this;
  }
  UntimedBoxCloser(const UntimedBoxCloser&) = delete;
  UntimedBoxCloser& operator=(const UntimedBoxCloser&) = delete;
  ~UntimedBoxCloser() {
    if (awaitingBox == this) awaitingBox = nullptr;  // no box was made
    if (hook_) UnhookWindowsHookEx(hook_);
  }

 private:
  // A number of our own, so as not to replace a timer the box sets itself.
  static constexpr UINT_PTR CLOSE_TIMER = 0x4E6F7465;

  // A hook procedure is given no context: this names the notice whose box is
  // about to be created on this thread, from the notice's start until then.
  static thread_local UntimedBoxCloser* awaitingBox;

  static bool isTopLevelDialog(HWND window, const CBT_CREATEWNDW& create) {
    if (create.lpcs->style & WS_CHILD) return false;
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return std::wstring_view(name) == L"#32770";
  }

  static LRESULT CALLBACK watchCreation(int code, WPARAM w, LPARAM l) {
    const auto window = reinterpret_cast<HWND>(w);
    if (code == HCBT_CREATEWND && awaitingBox && isTopLevelDialog(window, *reinterpret_cast<CBT_CREATEWNDW*>(l))) {
      SetTimer(window, CLOSE_TIMER, static_cast<UINT>(awaitingBox->timeoutMs_), endBox);
      awaitingBox = nullptr;
    }
    return CallNextHookEx(nullptr, code, w, l);
  }

  static void CALLBACK endBox(HWND box, UINT, UINT_PTR timer, DWORD) {
    KillTimer(box, timer);
    EndDialog(box, TIMED_OUT);
  }

  int timeoutMs_;
  HHOOK hook_ = nullptr;
};

thread_local UntimedBoxCloser* UntimedBoxCloser::awaitingBox = nullptr;

}  // namespace

int showTimedNotice(std::string_view text, UINT style, std::string_view title, HWND owner, int timeoutMs) {
  const bound::MessageBoxTimeoutFunction box = boundMessageBoxTimeout();
  const UntimedBoxCloser closer(timeoutMs);
  return box(owner, toWide(text).c_str(), toWide(title).c_str(), style, 0, static_cast<DWORD>(timeoutMs)) - 1;
}

void DialogsWin32::showTimedNotice(std::string_view text) {
  // The box takes the focus away; the control that had it gets it back.
  const HWND focus = GetFocus();
  const MessagePump::Level level(pump_, {nullptr, ModalKind::Box});
  win32::showTimedNotice(text);
  if (focus && IsWindow(focus) && IsWindowVisible(focus)) SetFocus(focus);
}

}  // namespace chengyu::win32

#include "timed_notice_win32.h"

#include <string>
#include <vector>

#include "dialogs_win32.h"
#include "fault_reporter.h"
#include "form_win32.h"
#include "system_library_win32.h"

namespace chengyu::win32 {
namespace {

// What MessageBoxTimeout answers when the time ran out.
constexpr int TIMED_OUT = 32000;

class Win32SystemLibraries final : public SystemLibraries {
 public:
  Library load(std::string_view name) override { return loadSystemLibrary(toWide(name)); }
  void* find(Library library, std::string_view function) override {
    const std::string name(function);
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
  }
  void release(Library library) override { FreeLibrary(static_cast<HMODULE>(library)); }
};

using MessageBoxTimeoutFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT, WORD, DWORD);

// The W twin: our texts reach the box as UTF-16, whatever the system's code page.
FunctionByName messageBoxTimeout{"MessageBoxTimeoutW"};

MessageBoxTimeoutFunction boundMessageBoxTimeout() {
  Win32SystemLibraries libraries;
  void* address = messageBoxTimeout.address(libraries);
  if (!address) failMissingExport(messageBoxTimeout.name());
  return reinterpret_cast<MessageBoxTimeoutFunction>(address);
}

// Our own end of the notices that are open on this thread, innermost last: a
// notice has no owner, so the window that showed it can show another one
// meanwhile. A CBT hook, set while any notice is open, ties each new box to
// the notice being opened; the notice's timer then ends that box.
struct OpenNotice {
  UINT_PTR timer = 0;
  HWND box = nullptr;
};
std::vector<OpenNotice> openNotices;
HHOOK creationHook = nullptr;

bool isDialogBox(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring_view(name) == L"#32770";
}

LRESULT CALLBACK watchCreation(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND && !openNotices.empty() && !openNotices.back().box) {
    const auto window = reinterpret_cast<HWND>(w);
    const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(l);
    if (!(create->lpcs->style & WS_CHILD) && isDialogBox(window)) openNotices.back().box = window;
  }
  return CallNextHookEx(creationHook, code, w, l);
}

void CALLBACK endNotice(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  for (const OpenNotice& notice : openNotices) {
    if (notice.timer == timer && notice.box && IsWindow(notice.box)) EndDialog(notice.box, TIMED_OUT);
  }
}

// Watches one notice from before its box exists until the box has gone.
class NoticeWatch {
 public:
  explicit NoticeWatch(int timeoutMs) {
    if (openNotices.empty()) {
      creationHook = SetWindowsHookExW(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
    }
    const UINT_PTR timer = timeoutMs > 0 ? SetTimer(nullptr, 0, static_cast<UINT>(timeoutMs), endNotice) : 0;
    openNotices.push_back({timer, nullptr});
  }
  NoticeWatch(const NoticeWatch&) = delete;
  NoticeWatch& operator=(const NoticeWatch&) = delete;
  ~NoticeWatch() {
    if (openNotices.back().timer) KillTimer(nullptr, openNotices.back().timer);
    openNotices.pop_back();
    if (openNotices.empty() && creationHook) {
      UnhookWindowsHookEx(creationHook);
      creationHook = nullptr;
    }
  }
};

}  // namespace

int showTimedNotice(std::string_view text, UINT style, std::string_view title, HWND owner, int timeoutMs) {
  const MessageBoxTimeoutFunction box = boundMessageBoxTimeout();
  const NoticeWatch watch(timeoutMs);
  return box(owner, toWide(text).c_str(), toWide(title).c_str(), style, 0, static_cast<DWORD>(timeoutMs)) - 1;
}

void Win32Dialogs::showTimedNotice(std::string_view text) {
  // The box takes the focus away; the control that had it gets it back.
  const HWND focus = GetFocus();
  win32::showTimedNotice(text);
  if (focus && IsWindow(focus) && IsWindowVisible(focus)) SetFocus(focus);
}

}  // namespace chengyu::win32

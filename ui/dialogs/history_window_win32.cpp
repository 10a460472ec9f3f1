// The history window on Win32: HistoryView over the controls of its form.
// Win32 code only.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "dialogs_win32.h"
#include "form_window_win32.h"
#include "history_form.h"
#include "history_window.h"

namespace chengyu::win32 {
namespace {

// An edit box breaks lines only at CR LF; notes from elsewhere may hold a
// lone CR or LF.
std::wstring withCrLf(std::wstring_view text) {
  std::wstring lines;
  lines.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair = text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n';
    if (pair || (text[i] != L'\r' && text[i] != L'\n')) {
      lines += text[i];
      if (pair) lines += text[++i];
      continue;
    }
    lines += L"\r\n";
  }
  return lines;
}

// One opening of the history window: fixed frame, centred, the list focused,
// Enter and a double click on a line pressing 恢复(&R). Esc, 关闭(&C), the
// close box and Alt+F4 close it without restoring. The notes in the preview
// are wiped when it goes.
class HistoryWindow final : public FormWindow, public HistoryView {
 public:
  explicit HistoryWindow(HistoryEvents& events)
      : FormWindow(
            history_form::FORM,
            {.className = L"ChengyuHistory", .exStyle = WS_EX_DLGMODALFRAME, .firstFocus = history_form::VERSIONS}),
        events_(events) {}
  // A window still open when a quit message ended its run.
  ~HistoryWindow() override {
    if (handle()) wipeEditBox(control(history_form::PREVIEW));
  }

  void run(MessagePump& pump, HWND owner) {
    if (create(history_form::FORM.caption, owner)) runModal(pump, owner);
  }

  void setVersionLines(const std::vector<std::string>& lines) override {
    const HWND list = control(history_form::VERSIONS);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(line).c_str()));
    }
  }

  int selectedVersion() override {
    const LRESULT index = SendMessageW(control(history_form::VERSIONS), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
  }

  void selectVersion(int index) override {
    SendMessageW(control(history_form::VERSIONS), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }

  void setPreviewText(std::string_view notes) override {
    const HWND preview = control(history_form::PREVIEW);
    wipeEditBox(preview);
    std::wstring wide = toWide(notes);
    std::wstring lines = withCrLf(wide);
    SetWindowTextW(preview, lines.c_str());
    SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
    SecureZeroMemory(lines.data(), lines.size() * sizeof(wchar_t));
  }

  void setHintText(std::string_view text) override { setWindowTextGbk(control(history_form::HINT), text); }

  std::u16string previewSelection() override {
    const HWND preview = control(history_form::PREVIEW);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(preview, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::wstring all(static_cast<std::size_t>(GetWindowTextLengthW(preview)) + 1, L'\0');
    all.resize(static_cast<std::size_t>(GetWindowTextW(preview, all.data(), static_cast<int>(all.size()))));
    std::u16string selected;
    if (start < end && end <= all.size()) selected.assign(all.begin() + start, all.begin() + end);
    SecureZeroMemory(all.data(), all.size() * sizeof(wchar_t));
    return selected;
  }
  void setRestoreEnabled(bool enabled) override { EnableWindow(control(history_form::RESTORE), enabled); }
  void closeWindow() override { endModalLater(); }

 private:
  void onCreate() override {
    const HWND preview = control(history_form::PREVIEW);
    // Notes longer than an edit box takes by default still show whole.
    SendMessageW(preview, EM_SETLIMITTEXT, 0, 0);
    // Every copy of the edit box (Ctrl+C, Ctrl+Insert, its menu) comes as
    // WM_COPY: it goes through the program's clipboard instead.
    SetWindowSubclass(preview, copyThroughEvents, 1, reinterpret_cast<DWORD_PTR>(this));
    events_.onCreate(*this);
  }

  static LRESULT CALLBACK copyThroughEvents(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR self) {
    if (message != WM_COPY) return DefSubclassProc(box, message, w, l);
    auto* window = reinterpret_cast<HistoryWindow*>(self);
    window->events_.onCopy(*window);
    return 0;
  }

  void onCommand(int id, int code) override {
    using namespace history_form;
    if (id == VERSIONS && code == LBN_SELCHANGE) events_.onSelectionChanged(*this);
    if ((id == VERSIONS && code == LBN_DBLCLK) || (id == RESTORE && code == BN_CLICKED)) events_.onRestore(*this);
    if (id == CLOSE && code == BN_CLICKED) onClose();
  }

  void onDestroy() override {
    const HWND preview = control(history_form::PREVIEW);
    RemoveWindowSubclass(preview, copyThroughEvents, 1);
    wipeEditBox(preview);
  }

  LRESULT onMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(l) != control(history_form::PREVIEW)) {
      return FormWindow::onMessage(message, w, l);
    }
    // Read-only, the preview would be grey; the notes read as in the editor.
    SetBkColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }

  HistoryEvents& events_;
};

}  // namespace

void DialogsWin32::showHistoryWindow(HistoryEvents& events) {
  HistoryWindow window(events);
  window.run(pump_, owner_);
}

}  // namespace chengyu::win32

// The find-all window on Win32: FindAllView over the controls of its form.
// Win32 code only.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <deque>
#include <string>

#include "dialogs_win32.h"
#include "find_all_form.h"
#include "find_all_window.h"
#include "form_window_win32.h"

namespace chengyu::win32 {
namespace {

constexpr UINT_PTR SEARCH_TIMER = 1;
constexpr WPARAM MOST_SEARCH_CHARACTERS = 256;
// Blank pixels at 96 DPI beside a line's text and above and below it.
constexpr int LINE_PADDING = 3;
constexpr UINT LINE_FORMAT = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS;

// The list's drawing surface with its font chosen, to measure lines by, held
// for a whole batch of them.
class ListMeasure {
 public:
  explicit ListMeasure(HWND list)
      : list_(list),
        dc_(GetDC(list)),
        font_(SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)))) {}
  ListMeasure(const ListMeasure&) = delete;
  ListMeasure& operator=(const ListMeasure&) = delete;
  ~ListMeasure() {
    SelectObject(dc_, font_);
    ReleaseDC(list_, dc_);
  }

  int textHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }
  int textWidth(const std::wstring& line) const {
    RECT r{};
    DrawTextW(dc_, line.c_str(), static_cast<int>(line.size()), &r, LINE_FORMAT | DT_CALCRECT);
    return r.right - r.left;
  }

 private:
  HWND list_;
  HDC dc_;
  HGDIOBJ font_;
};

// One opening of the find-all window: fixed frame, centred, the search box
// focused with its text selected. Enter in the search box presses 查找(&F);
// Enter and a double click on a line, 转到(&G). Esc, 关闭(&C), the close box
// and Alt+F4 close it, and with it its timer and the search. The list keeps
// no text of its own: the window keeps the lines and draws them, and wipes
// them, the search box and the status line when it goes.
class FindAllWindow final : public FormWindow, public FindAllView {
 public:
  explicit FindAllWindow(FindAllEvents& events)
      : FormWindow(find_all_form::FORM, {.className = L"ChengyuFindAll",
                                         .exStyle = WS_EX_DLGMODALFRAME,
                                         .firstFocus = find_all_form::SEARCH_BOX}),
        events_(events) {}
  // A window still open when a quit message ended its run.
  ~FindAllWindow() override {
    if (handle()) wipeTexts();
    wipeLines();
  }

  void run(MessagePump& pump, HWND owner) {
    if (create(find_all_form::FORM.caption, owner)) runModal(pump, owner);
  }

  std::optional<std::string> searchText() override { return windowTextGbk(control(find_all_form::SEARCH_BOX)); }

  void setSearchText(std::u16string_view text) override {
    const HWND box = control(find_all_form::SEARCH_BOX);
    wipeEditBox(box);
    std::wstring wide(text.begin(), text.end());
    SetWindowTextW(box, wide.c_str());
    wipe(wide);
    SendMessageW(box, EM_SETSEL, 0, -1);
  }

  void clearLines() override {
    SendMessageW(list(), LB_RESETCONTENT, 0, 0);
    wipeLines();
    widest_ = 0;
    SendMessageW(list(), LB_SETHORIZONTALEXTENT, 0, 0);
  }

  void addLines(const std::vector<WipedString>& lines) override {
    const HWND box = list();
    SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    const ListMeasure measure(box);
    for (const WipedString& line : lines) {
      lines_.push_back(toWide(line));
      widest_ = std::max(widest_, widthOf(measure, lines_.back()));
      // The item's data is its line's number; the list keeps no text.
      SendMessageW(box, LB_ADDSTRING, 0, static_cast<LPARAM>(lines_.size() - 1));
    }
    SendMessageW(box, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
    SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
  }

  int selectedLine() override {
    const LRESULT index = SendMessageW(list(), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
  }

  std::u16string selectedLineText() override {
    const int index = selectedLine();
    if (index < 0 || static_cast<std::size_t>(index) >= lines_.size()) return {};
    const std::wstring& line = lines_[static_cast<std::size_t>(index)];
    return std::u16string(line.begin(), line.end());
  }

  void setStatusText(std::string_view text) override { setWindowTextGbk(control(find_all_form::STATUS), text); }
  void setGoToEnabled(bool enabled) override { EnableWindow(control(find_all_form::GO_TO), enabled); }
  // A timer of the shortest period: WM_TIMER comes only when no input or
  // painting waits, so each slice of the search lets the window answer first.
  void startTicks() override { SetTimer(window(), SEARCH_TIMER, USER_TIMER_MINIMUM, nullptr); }
  void stopTicks() override { KillTimer(window(), SEARCH_TIMER); }
  void closeWindow() override { endModalLater(); }

 private:
  HWND list() const { return control(find_all_form::RESULTS); }

  void onCreate() override {
    // What anyone looks for is short; a search text of thousands of
    // characters would make each file's search take long in one slice.
    SendMessageW(control(find_all_form::SEARCH_BOX), EM_LIMITTEXT, MOST_SEARCH_CHARACTERS, 0);
    SetWindowSubclass(list(), listKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    fitLineHeight();
    events_.onCreate(*this);
  }

  void onCommand(int id, int code) override {
    using namespace find_all_form;
    if (id == FIND && code == BN_CLICKED) events_.onFind(*this);
    if (id == RESULTS && code == LBN_SELCHANGE) events_.onSelectionChanged(*this);
    if ((id == RESULTS && code == LBN_DBLCLK) || (id == GO_TO && code == BN_CLICKED)) events_.onGoTo(*this);
    if (id == CLOSE && code == BN_CLICKED) onClose();
  }

  void onDestroy() override {
    KillTimer(window(), SEARCH_TIMER);
    RemoveWindowSubclass(list(), listKeys, 1);
    wipeTexts();
  }

  void onRescaled(int) override {
    fitLineHeight();
    widest_ = 0;
    const ListMeasure measure(list());
    for (const std::wstring& line : lines_) widest_ = std::max(widest_, widthOf(measure, line));
    SendMessageW(list(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
  }

  LRESULT onMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_TIMER && w == SEARCH_TIMER) {
      events_.onTick(*this);
      return 0;
    }
    if (message == WM_DRAWITEM && w == find_all_form::RESULTS) {
      drawLine(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    }
    return FormWindow::onMessage(message, w, l);
  }

  // Enter on a line goes to it; Ctrl+C and Ctrl+Insert copy it. The list
  // would take the characters these keys make for a search of its lines.
  static LRESULT CALLBACK listKeys(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR self) {
    auto* window = reinterpret_cast<FindAllWindow*>(self);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    switch (message) {
      case WM_GETDLGCODE:
        if (const auto* msg = reinterpret_cast<const MSG*>(l);
            msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
          return DefSubclassProc(box, message, w, l) | DLGC_WANTMESSAGE;
        }
        break;
      case WM_KEYDOWN:
        if (w == VK_RETURN) {
          window->events_.onGoTo(*window);
          return 0;
        }
        if (ctrl && (w == 'C' || w == VK_INSERT)) {
          window->events_.onCopy(*window);
          return 0;
        }
        break;
      case WM_CHAR:
        if (w == L'\r' || (ctrl && w < L' ')) return 0;
        break;
      default:
        break;
    }
    return DefSubclassProc(box, message, w, l);
  }

  void drawLine(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) {
      if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
      return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID < lines_.size()) {
      const std::wstring& line = lines_[item.itemID];
      RECT text = item.rcItem;
      text.left += scale(LINE_PADDING, controls().dpi());
      SetBkMode(item.hDC, TRANSPARENT);
      SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      const HGDIOBJ font = SelectObject(item.hDC, listFont());
      DrawTextW(item.hDC, line.c_str(), static_cast<int>(line.size()), &text, LINE_FORMAT);
      SelectObject(item.hDC, font);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
  }

  HFONT listFont() const { return reinterpret_cast<HFONT>(SendMessageW(list(), WM_GETFONT, 0, 0)); }

  // Lines of the list's font with a little room above and below.
  void fitLineHeight() {
    const int height = ListMeasure(list()).textHeight() + 2 * scale(LINE_PADDING, controls().dpi());
    SendMessageW(list(), LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
  }

  // How wide a line is drawn, with the room beside it: the list scrolls
  // across that far.
  int widthOf(const ListMeasure& measure, const std::wstring& line) const {
    return measure.textWidth(line) + 2 * scale(LINE_PADDING, controls().dpi());
  }

  void wipeLines() {
    for (std::wstring& line : lines_) wipe(line);
    lines_.clear();
  }

  void wipeTexts() {
    wipeEditBox(control(find_all_form::SEARCH_BOX));
    SendMessageW(list(), LB_RESETCONTENT, 0, 0);
    wipeLines();
    SetWindowTextW(control(find_all_form::STATUS), L"");
  }

  FindAllEvents& events_;
  // Each line as shown, by its number. A deque: lines added later never
  // move those before, which would leave copies behind.
  std::deque<std::wstring> lines_;
  int widest_ = 0;
};

}  // namespace

void DialogsWin32::showFindAllWindow(FindAllEvents& events) {
  FindAllWindow window(events);
  window.run(pump_, owner_);
}

}  // namespace chengyu::win32

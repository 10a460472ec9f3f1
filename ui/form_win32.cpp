#include "form_win32.h"

#include <algorithm>

#include <commctrl.h>
#include <richedit.h>

#include "gbk_win32.h"
#include "system_library_win32.h"
#include "wipe.h"

namespace chengyu::win32 {
namespace {

struct Created {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// Window class and styles for each kind of control; the window that owns a
// special control (tree, toolbar, editor) finishes its set-up itself.
Created classFor(const ControlSpec& item) {
  const DWORD common = WS_CHILD | WS_CLIPSIBLINGS | ((item.flags & HIDDEN) ? 0 : WS_VISIBLE) |
                       ((item.flags & DISABLED) ? WS_DISABLED : 0);
  // A static control with SS_CENTERIMAGE draws its text as one line in the
  // middle of its height.
  const DWORD middle = (item.flags & MIDDLE) ? SS_CENTERIMAGE : 0;
  switch (item.kind) {
    case ControlKind::Label:
      return {WC_STATICW, common | ((item.flags & CENTRED) ? SS_CENTER : SS_LEFT) | SS_NOPREFIX | middle, 0};
    case ControlKind::TransparentLabel:
      return {WC_STATICW, common | SS_LEFT | SS_NOPREFIX | middle, WS_EX_TRANSPARENT};
    case ControlKind::Button:
      return {WC_BUTTONW, common | WS_TABSTOP | ((item.flags & DEFAULT_BUTTON) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    case ControlKind::Edit:
      return {WC_EDITW, common | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::PasswordEdit:
      return {WC_EDITW, common | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, WS_EX_CLIENTEDGE};
    case ControlKind::RichEdit:
      return {MSFTEDIT_CLASS, common | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
              WS_EX_STATICEDGE};
    case ControlKind::TreeView:
      return {WC_TREEVIEWW, common | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES, 0};
    case ControlKind::Toolbar:
      return {TOOLBARCLASSNAMEW, common | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | CCS_TOP, 0};
    case ControlKind::StatusBar:
      return {STATUSCLASSNAMEW, common | SBARS_SIZEGRIP, 0};
    case ControlKind::GroupBox:
      return {WC_BUTTONW, common | BS_GROUPBOX, 0};
    case ControlKind::CheckBox:
      return {WC_BUTTONW, common | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case ControlKind::MultiLineEdit:
      // Text beyond the box is reached with the keyboard: it scrolls as the caret moves.
      return {WC_EDITW,
              common | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL |
                  ((item.flags & READ_ONLY) ? ES_READONLY : 0) | ((item.flags & SCROLLS) ? WS_VSCROLL : 0),
              WS_EX_CLIENTEDGE};
    case ControlKind::ListBox:
      // The box keeps the height it is given, not a whole number of lines.
      // Drawn by its window, it keeps no strings: only each line's number.
      return {WC_LISTBOXW,
              common | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                  ((item.flags & OWNER_DRAWN) ? LBS_OWNERDRAWFIXED | WS_HSCROLL : 0),
              WS_EX_CLIENTEDGE};
  }
  return {WC_STATICW, common, 0};
}

// Controls that place themselves: docked bars.
bool placesItself(ControlKind kind) { return kind == ControlKind::Toolbar || kind == ControlKind::StatusBar; }

NONCLIENTMETRICSW messageMetrics(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!bound::systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                         static_cast<UINT>(dpi))) {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  }
  return metrics;
}

}  // namespace

std::wstring toWide(std::string_view gbk) { return widenGbkForDisplay(gbk); }

std::optional<std::string> windowTextGbk(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  std::optional<std::string> gbk = narrowToGbk(text);
  wipe(text);  // it may be a password
  return gbk;
}

void setWindowTextGbk(HWND window, std::string_view gbk) { SetWindowTextW(window, toWide(gbk).c_str()); }

void wipeEditBox(HWND box) {
  if (!box) return;
  const std::wstring filler(static_cast<std::size_t>(GetWindowTextLengthW(box)), L' ');
  SetWindowTextW(box, filler.c_str());
  SetWindowTextW(box, L"");
  SendMessageW(box, EM_EMPTYUNDOBUFFER, 0, 0);
}

int scale(int value, int dpi) { return MulDiv(value, dpi, 96); }
int unscale(int value, int dpi) { return MulDiv(value, 96, dpi); }

int dpiOf(HWND window) {
  if (window) {
    if (const UINT dpi = bound::getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

DWORD windowStyle(Frame frame) {
  switch (frame) {
    case Frame::None:
      return WS_POPUP | WS_CLIPCHILDREN;
    case Frame::Resizable:
      return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    case Frame::Fixed:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  }
  return WS_OVERLAPPEDWINDOW;
}

RECT centredRect(const FormSpec& form, int dpi) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = scale(form.width, dpi);
  const int height = scale(form.height, dpi);
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;
  return {left, top, left + width, top + height};
}

FormControls::~FormControls() { releaseFonts(); }

void FormControls::create(HWND parent, std::span<const ControlSpec> controls, int dpi) {
  parent_ = parent;
  dpi_ = dpi;
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  for (const ControlSpec& item : controls) {
    // A control in a group box is the window's child as well, beside the box.
    const Place place = placeInWindow(item, controls);
    const int left = scale(place.left, dpi);
    const int top = scale(place.top, dpi);
    const RECT r{left, top, left + scale(item.width, dpi), top + scale(item.height, dpi)};
    const HWND control = makeControl(item, classFor(item).style, r, instance);
    // New controls go below their siblings, so the first created lies on top.
    SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    controls_.emplace_back(&item, control);
  }
  // Group boxes lie below everything, so that they never hide the controls
  // placed in them.
  for (const auto& [item, control] : controls_) {
    if (item->kind == ControlKind::GroupBox) {
      SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void FormControls::rescale(int dpi) {
  if (dpi == dpi_) return;
  const int old = dpi_;
  dpi_ = dpi;
  std::map<std::pair<std::string, int>, HFONT> oldFonts;
  oldFonts.swap(fonts_);
  for (const auto& [item, control] : controls_) {
    // A rich edit's font is its character format, which a new font would reset.
    if (item->kind != ControlKind::RichEdit) {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(item->font)), TRUE);
    }
    if (placesItself(item->kind)) continue;
    // Keep what the window did with the control since (its size may follow
    // the window), in the new DPI.
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(control, nullptr, scale(unscale(r.left, old), dpi), scale(unscale(r.top, old), dpi),
                 scale(unscale(r.right - r.left, old), dpi), scale(unscale(r.bottom - r.top, old), dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (auto& [key, font] : oldFonts) DeleteObject(font);
}

HWND FormControls::renew(int id) {
  const auto entry =
      std::find_if(controls_.begin(), controls_.end(), [id](const auto& pair) { return pair.first->id == id; });
  if (entry == controls_.end()) return nullptr;
  const ControlSpec& item = *entry->first;
  const HWND old = entry->second;
  RECT r{};
  GetWindowRect(old, &r);
  MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
  // Made hidden, so that it never shows above its siblings (a cover, say)
  // before it takes the old one's place.
  const DWORD oldStyle = GetWindowLongW(old, GWL_STYLE);
  const DWORD style = (classFor(item).style & ~(WS_VISIBLE | WS_DISABLED)) | (oldStyle & WS_DISABLED);
  const HWND fresh =
      makeControl(item, style, r, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent_, GWLP_HINSTANCE)));
  if (!fresh) return nullptr;
  SetWindowPos(fresh, old, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | ((oldStyle & WS_VISIBLE) ? SWP_SHOWWINDOW : 0));
  if (GetFocus() == old) SetFocus(fresh);
  DestroyWindow(old);
  entry->second = fresh;
  return fresh;
}

HWND FormControls::makeControl(const ControlSpec& item, DWORD style, const RECT& r, HINSTANCE instance) {
  const Created kind = classFor(item);
  const HWND control = CreateWindowExW(kind.exStyle, kind.className, toWide(item.text).c_str(), style, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, parent_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
  if (!control) return nullptr;
  if (item.kind == ControlKind::PasswordEdit) SendMessageW(control, EM_SETPASSWORDCHAR, L'*', 0);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(item.font)), FALSE);
  return control;
}

HWND FormControls::operator[](int id) const {
  for (const auto& [item, control] : controls_) {
    if (item->id == id) return control;
  }
  return nullptr;
}

const ControlSpec* FormControls::specOf(int id) const {
  for (const auto& [item, control] : controls_) {
    if (item->id == id) return item;
  }
  return nullptr;
}

HFONT FormControls::fontFor(const FontSpec& font) {
  const auto key = std::make_pair(std::string(font.face), font.bold ? -font.height : font.height);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  LOGFONTW logFont = messageMetrics(dpi_).lfMessageFont;
  if (!font.face.empty()) {
    const std::wstring face = toWide(font.face);
    lstrcpynW(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
    logFont.lfHeight = -scale(font.height, dpi_);
    logFont.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfCharSet = GB2312_CHARSET;
  }
  const HFONT handle = CreateFontIndirectW(&logFont);
  fonts_[key] = handle;
  return handle;
}

void FormControls::releaseFonts() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  fonts_.clear();
}

}  // namespace chengyu::win32

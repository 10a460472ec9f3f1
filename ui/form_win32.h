// Turning a form into Win32 controls, and the text conversions at the
// control boundary. Win32 code only.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form.h"

namespace chengyu::win32 {

// UTF-16 for display. Bytes that are not valid GBK become the replacement
// character rather than vanishing, so that text the user never saw cannot
// be saved back silently: the replacement has no place in the old bytes.
std::wstring toWide(std::string_view gbk);

// A control's or window's text as GBK; nullopt when a character has no GBK form.
std::optional<std::string> windowTextGbk(HWND window);
void setWindowTextGbk(HWND window, std::string_view gbk);

// Empties an edit box (a password box, say), overwriting its text first:
// the box keeps its text in one buffer, which a text no longer than the old
// one fills in place. Its undo buffer, which may hold typed text, goes too.
void wipeEditBox(HWND box);

// Pixels at 96 DPI to pixels at `dpi`, and back.
int scale(int value, int dpi);
int unscale(int value, int dpi);

// The DPI of a window's monitor (of the primary monitor for no window).
int dpiOf(HWND window);

// The outer rectangle of a form's window, centred on the work area.
RECT centredRect(const FormSpec& form, int dpi);
DWORD windowStyle(Frame frame);

// The controls of one window, created from its form and kept in step with
// the window's DPI.
class FormControls {
 public:
  FormControls() = default;
  FormControls(const FormControls&) = delete;
  FormControls& operator=(const FormControls&) = delete;
  ~FormControls();

  // Creates every control of `controls` in order (the first lies on top).
  void create(HWND parent, std::span<const ControlSpec> controls, int dpi);
  // Places the controls and gives them fonts for a new DPI.
  void rescale(int dpi);
  // Puts a fresh control of the same form item in place of control `id`:
  // same rectangle, stacking place, font, enabled state and focus; the old
  // one is destroyed with everything it held. Returns the new control.
  HWND renew(int id);

  HWND operator[](int id) const;
  const ControlSpec* specOf(int id) const;
  int dpi() const { return dpi_; }

 private:
  HWND makeControl(const ControlSpec& item, DWORD style, const RECT& r, HINSTANCE instance);
  HFONT fontFor(const FontSpec& font);
  void releaseFonts();

  HWND parent_ = nullptr;
  int dpi_ = 96;
  std::vector<std::pair<const ControlSpec*, HWND>> controls_;
  std::map<std::pair<std::string, int>, HFONT> fonts_;  // by face and height (bold: negative)
};

}  // namespace chengyu::win32

// The rules every window made from a form shares, as far as they are more
// than calls to the system: its default button, and what it does when its
// monitor's DPI changes, in an order chosen once for all of them. Portable:
// the Win32 window base (form_window_win32.h) follows them, a test twin
// records the steps.
#pragma once

#include <span>

#include "form.h"

namespace chengyu {

// The button Enter presses in a window made from `controls`: the first one
// marked DEFAULT_BUTTON; 0 for none.
int defaultButtonOf(std::span<const ControlSpec> controls);

// A window's outer rectangle in screen pixels at the new DPI.
struct WindowRect {
  int left, top, right, bottom;
  bool operator==(const WindowRect&) const = default;
};

// The two steps of following a DPI change.
class DpiChangeSteps {
 public:
  virtual ~DpiChangeSteps() = default;
  // Gives the controls their fonts, places and images for `dpi`, keeping
  // what the window did with them at the old one.
  virtual void rescaleControls(int dpi) = 0;
  // Moves and sizes the window to `suggested`. Sizing runs the window's own
  // resize rule (the main window's editor and tree follow its size).
  virtual void moveWindow(const WindowRect& suggested) = 0;
};

// Rescales, then moves. The resize rule measures the window and sizes
// controls in pixels of the controls' DPI: run before the rescale it would
// measure the new size with the old DPI, and the rescale would then carry
// the wrong sizes over. So the move, and with it the resize rule, comes last.
void followDpiChange(DpiChangeSteps& window, int dpi, const WindowRect& suggested);

}  // namespace chengyu

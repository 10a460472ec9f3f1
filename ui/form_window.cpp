/*
 * Picks a form's default button and follows a DPI change by rescaling the controls before moving
 * the window.
 */
#include "form_window.h"

namespace chengyu {

int defaultButtonOf(std::span<const ControlSpec> controls) {
  for (const ControlSpec& item : controls) {
    if (item.flags & DEFAULT_BUTTON) return item.id;
  }
  return 0;
}

void followDpiChange(DpiChangeSteps& window, int dpi, const WindowRect& suggested) {
  window.rescaleControls(dpi);
  window.moveWindow(suggested);
}

}  // namespace chengyu

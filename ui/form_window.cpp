#include "form_window.h"

namespace chengyu {

void followDpiChange(DpiChangeSteps& window, int dpi, const WindowRect& suggested) {
  window.rescaleControls(dpi);
  window.moveWindow(suggested);
}

}  // namespace chengyu

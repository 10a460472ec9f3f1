// The test twin of a window following a DPI change, as the real main window
// behaves: its view measures the window in pixels of the controls' DPI, and
// moving the window hands the new size to the handlers at once (SetWindowPos
// sends WM_SIZE before it returns). It records each step in order.
#pragma once

#include <string>
#include <vector>

#include "fake_main_view.h"
#include "form_window.h"
#include "main_view.h"

namespace chengyu::testing {

class FakeDpiWindow final : public DpiChangeSteps {
 public:
  FakeDpiWindow(FakeMainView& view, MainEvents& events) : view_(view), events_(events) {}

  std::vector<std::string> steps;  // "rescale DPI", "move", "size", in the order they ran
  int controlsDpi = 96;

  void rescaleControls(int dpi) override {
    steps.push_back("rescale " + std::to_string(dpi));
    controlsDpi = dpi;
  }

  void moveWindow(const WindowRect& suggested) override {
    steps.push_back("move");
    view_.sizes.outer = {toFormPixels(suggested.right - suggested.left),
                         toFormPixels(suggested.bottom - suggested.top)};
    steps.push_back("size");
    events_.onSize();
  }

 private:
  // Screen pixels to pixels at 96 DPI, rounded as MulDiv rounds.
  int toFormPixels(int pixels) const { return (pixels * 96 + controlsDpi / 2) / controlsDpi; }

  FakeMainView& view_;
  MainEvents& events_;
};

}  // namespace chengyu::testing

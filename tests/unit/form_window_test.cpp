// The rules every window shares: the button Enter presses comes from the
// form; a DPI change rescales the controls before the window moves, so that
// the main window's resize rule, which runs from the move, measures the new
// size at the new DPI and has the last word on the editor and the tree.
#include <gtest/gtest.h>

#include "about_form.h"
#include "fake_dpi_window.h"
#include "form_window.h"
#include "input_box_form.h"
#include "login_form.h"
#include "main_form.h"
#include "main_window_harness.h"
#include "saved_notice_form.h"
#include "settings_form.h"

namespace chengyu {
namespace {

TEST(DefaultButtonOf, EachFormsEnterPressesItsOwnButton) {
  const struct {
    const char* form;
    std::span<const ControlSpec> controls;
    int button;
  } cases[] = {
      {"main window: 搜索(&C)", main_form::CONTROLS, main_form::SEARCH},
      {"login: Enter(&E)", login_form::CONTROLS, login_form::ENTER},
      {"settings: 保存(&S)", settings_form::CONTROLS, settings_form::SAVE},
      {"input box: 确定", input_box_form::CONTROLS, input_box_form::OK},
      {"about: none", about_form::CONTROLS, 0},
      {"saved notice: none", saved_notice_form::CONTROLS, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(defaultButtonOf(c.controls), c.button);
  }
}

TEST(FollowDpiChange, RescalesThenMovesAndTheResizeRuleRunsLast) {
  const struct {
    int dpi;
    WindowRect suggested;
    int editorWidth, editorHeight, treeHeight;  // at 96 DPI, as the resize rule gives them
  } cases[] = {
      {144, {0, 0, 1149, 921}, 596, 494, 496},     // 766 x 614 at 150 %
      {192, {10, 20, 1742, 1448}, 696, 594, 596},  // 866 x 714 at 200 %
      {120, {-5, 0, 955, 770}, 598, 496, 498},     // 768 x 616 at 125 %, off the left edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("dpi " + std::to_string(c.dpi));
    testing::TestedMainWindow w;
    testing::FakeDpiWindow window(w.view, w.app);
    followDpiChange(window, c.dpi, c.suggested);
    EXPECT_EQ(window.steps, (std::vector<std::string>{"rescale " + std::to_string(c.dpi), "move", "size"}));
    EXPECT_EQ(w.view.editorWidth, c.editorWidth);
    EXPECT_EQ(w.view.editorHeight, c.editorHeight);
    EXPECT_EQ(w.view.treeHeight, c.treeHeight);
  }
}

}  // namespace
}  // namespace chengyu

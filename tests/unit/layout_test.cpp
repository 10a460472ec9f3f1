// The editor and the tree follow the main window's outer size, which the
// user cannot make so small that the controls in use are cut off.
#include <gtest/gtest.h>

#include "layout.h"
#include "main_form.h"
#include "main_window_harness.h"

namespace chengyu {
namespace {

TEST(FitToWindow, EditorAndTreeTakeTheWindowSizeLessTheirMargins) {
  const struct {
    int width, height;
    int editorWidth, editorHeight, treeHeight;
  } cases[] = {
      {766, 614, 596, 494, 496},  // the design size: the rule, not the form, decides
      {866, 714, 696, 594, 596},
      {100, 100, -70, -20, -18},  // no minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    testing::TestedMainWindow w;
    w.view.sizes.outer = {c.width, c.height};
    w.app.onSize();
    EXPECT_EQ(w.view.editorWidth, c.editorWidth);
    EXPECT_EQ(w.view.editorHeight, c.editorHeight);
    EXPECT_EQ(w.view.treeHeight, c.treeHeight);
  }
}

// At the smallest size, each control the user works with lies inside the
// client area, the editor as fitToWindow sizes it; the spare controls at
// left 772 and beyond stay outside, as at the design size.
TEST(MinimumWindowSize, KeepsTheSearchControlsTreeAndEditorWhole) {
  const struct {
    int frameWidth;
    WindowSize least;
  } cases[] = {
      {6, {513, 220}},   // a thin frame, as at 96 DPI
      {16, {523, 220}},  // a thick one
      {0, {507, 220}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameWidth);
    const WindowSize least = minimumWindowSize(c.frameWidth);
    EXPECT_EQ(least, c.least);

    testing::TestedMainWindow w;
    w.view.sizes.outer = least;
    w.app.onSize();
    const int clientWidth = least.width - c.frameWidth;
    for (const ControlSpec& control : main_form::CONTROLS) {
      const bool spare = control.left >= 772;
      const int right = control.id == main_form::EDITOR ? control.left + w.view.editorWidth
                        : control.kind == ControlKind::Toolbar || control.kind == ControlKind::StatusBar ||
                                control.id == main_form::COVER
                            ? 0  // placed by the window across its whole width
                            : control.left + control.width;
      EXPECT_EQ(right > clientWidth, spare) << control.name;
    }
    EXPECT_GE(w.view.editorHeight, MIN_EDITOR_HEIGHT);
    EXPECT_GE(w.view.treeHeight, MIN_EDITOR_HEIGHT);
  }
}

}  // namespace
}  // namespace chengyu

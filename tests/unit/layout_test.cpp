// The editor and the tree follow the main window's outer size.
#include <gtest/gtest.h>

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
    w.view.width = c.width;
    w.view.height = c.height;
    w.app.onSize();
    EXPECT_EQ(w.view.editorWidth, c.editorWidth);
    EXPECT_EQ(w.view.editorHeight, c.editorHeight);
    EXPECT_EQ(w.view.treeHeight, c.treeHeight);
  }
}

}  // namespace
}  // namespace chengyu

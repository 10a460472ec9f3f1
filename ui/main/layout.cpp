#include "layout.h"

namespace chengyu {

void fitToWindow(MainView& view) {
  const int width = view.windowWidth();
  const int height = view.windowHeight();
  view.setEditorSize(width - 170, height - 120);
  view.setTreeHeight(height - 118);
}

}  // namespace chengyu

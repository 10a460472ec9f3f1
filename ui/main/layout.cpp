#include "layout.h"

#include "main_form.h"

namespace chengyu {
namespace {

// What fitToWindow leaves of the outer size to the editor and the tree.
constexpr int EDITOR_WIDTH_MARGIN = 170;
constexpr int EDITOR_HEIGHT_MARGIN = 120;
constexpr int TREE_HEIGHT_MARGIN = 118;

constexpr const ControlSpec& controlOf(int id) {
  for (const ControlSpec& control : main_form::CONTROLS) {
    if (control.id == id) return control;
  }
  return main_form::CONTROLS[0];
}

}  // namespace

void fitToWindow(MainView& view) {
  const WindowSize outer = view.windowSizes().outer;
  view.setEditorSize(outer.width - EDITOR_WIDTH_MARGIN, outer.height - EDITOR_HEIGHT_MARGIN);
  view.setTreeHeight(outer.height - TREE_HEIGHT_MARGIN);
}

// The search button is the rightmost of the controls that must stay whole;
// right of it the same gap as between the search box and the button. The
// tree's height is the editor's and 2 more.
WindowSize minimumWindowSize(int frameWidth) {
  const ControlSpec& box = controlOf(main_form::SEARCH_BOX);
  const ControlSpec& button = controlOf(main_form::SEARCH);
  const int gap = button.left - (box.left + box.width);
  return {button.left + button.width + gap + frameWidth, MIN_EDITOR_HEIGHT + EDITOR_HEIGHT_MARGIN};
}

}  // namespace chengyu

/*
 * Sets the editor's format and steps the search forward, keeping the last match in AppState.
 */
#include "editor_search.h"

namespace chengyu {

void applyEditorFont(MainView& view) { view.setEditorFormat(EDITOR_FORMAT); }

void searchNotes(AppState& state, MainView& view) {
  // A negative lastFoundPos, set on a miss, restarts the search at 0.
  const int resumeAt = state.lastFoundPos < 0 ? 0 : state.lastFoundEnd;
  if (const auto match = view.findSearchText(resumeAt)) {
    state.lastFoundPos = match->start;
    state.lastFoundEnd = match->end;
    view.selectInEditor(*match);
  } else {
    state.lastFoundPos = -1;
    state.lastFoundEnd = 0;
  }
  view.focusEditor();
}

}  // namespace chengyu

#include "editor_search.h"

namespace chengyu {

void applyEditorFont(MainView& view) { view.setEditorFormat(EDITOR_FORMAT); }

void NoteSearch::searchNotes(AppState& state, MainView& view) {
  if (const auto match = view.findSearchText(resumeAt_)) {
    state.lastFoundPos = match->start;
    resumeAt_ = match->end;
    view.selectInEditor(*match);
  } else {
    state.lastFoundPos = -1;
    resumeAt_ = 0;
  }
  view.focusEditor();
}

}  // namespace chengyu

// The notes editor's look and the search through the notes.
#pragma once

#include "app_state.h"
#include "main_view.h"
#include "texts.h"

namespace chengyu {

// Every text the editor shows is drawn in 微软雅黑, 11 points, black.
inline constexpr CharFormat EDITOR_FORMAT{texts::FONT_YAHEI, 11, false};

void applyEditorFont(MainView& view);

// Each search selects the next occurrence of the search box's text after the
// current match, in the editor's own positions. A search that finds nothing
// further leaves the selection as it is and makes the next one start again
// at the beginning; there is no message and no sound. The editor gets the
// focus either way, so that the selection shows.
void searchNotes(AppState& state, MainView& view);

}  // namespace chengyu

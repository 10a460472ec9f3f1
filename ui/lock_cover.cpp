/*
 * Locks and unlocks the main window by setting the editor's enabled state and the cover's
 * visibility, and sets the locked caption when locking.
 */
#include "lock_cover.h"

#include "texts.h"

namespace chengyu {

void coverWindow(MainView& view, CoverPlace place) {
  view.setEditorEnabled(false);
  view.placeCover(place.left, place.top, place.width, place.height);
  view.setCoverVisible(true);
  view.setCaption(texts::CAPTION_LOCKED);
}

void uncoverWindow(MainView& view) {
  view.setEditorEnabled(true);
  view.setCoverVisible(false);
}

}  // namespace chengyu

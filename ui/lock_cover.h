// The lock on the main window and its lifting. The lock is two settings, the
// editor disabled and the cover shown over the work area, with the caption
// that asks for the login; the start-up, the lock and the login set them
// through this pair alone.
#pragma once

#include "main_view.h"

namespace chengyu {

// Where the cover lies in the client area, in pixels at 96 DPI.
struct CoverPlace {
  int left, top, width, height;
};

// Locks: the editor disabled, the cover at `place` and shown, the caption
// "请登录".
void coverWindow(MainView& view, CoverPlace place);

// Lifts the lock: the editor enabled, the cover hidden. The caption stays
// until whoever logged in sets the working one.
void uncoverWindow(MainView& view);

}  // namespace chengyu

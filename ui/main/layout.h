// How the editor and the tree follow the main window's size, and how small
// the window may be made.
#pragma once

#include "main_view.h"

namespace chengyu {

// The editor takes the window's outer width less 170 and height less 120;
// the tree's height is the outer height less 118. Nothing else moves.
void fitToWindow(MainView& view);

// The editor's least height at the smallest window: a few lines of notes,
// with room for its scroll bar's arrows and thumb.
inline constexpr int MIN_EDITOR_HEIGHT = 100;

// The smallest outer size the user can give the window, in pixels at 96 DPI:
// the toolbar, the search box, the search button, the tree and the editor
// stay whole (the spare controls beyond the design width stay outside).
// `frameWidth` is the outer width less the client width, which the system's
// frame decides; the height needs no frame, since the editor's and the tree's
// heights follow the outer height.
WindowSize minimumWindowSize(int frameWidth);

}  // namespace chengyu

// How the editor and the tree follow the main window's size.
#pragma once

#include "main_view.h"

namespace chengyu {

// The editor takes the window's outer width less 170 and height less 120;
// the tree's height is the outer height less 118. Nothing else moves.
void fitToWindow(MainView& view);

}  // namespace chengyu

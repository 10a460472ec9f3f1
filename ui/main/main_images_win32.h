// The main window's images, drawn with GDI at the window's DPI rather than
// kept as bitmaps: the tree's page and the toolbar's three buttons.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace chengyu::win32 {

inline constexpr int TOOL_IMAGE_SIZE = 32;

// One 16 × 15 image: a white page with grey text lines.
HIMAGELIST makeTreeImages(int dpi);

// Three 32 × 32 images: a white check mark in a circle on a light-blue
// rounded square; a white gear on a cyan one; a white speech bubble on a
// blue one.
HIMAGELIST makeToolbarImages(int dpi);

}  // namespace chengyu::win32

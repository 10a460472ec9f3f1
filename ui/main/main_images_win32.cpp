/*
 * Draws the tree's and the toolbar's images with GDI at a given DPI and returns them as masked
 * image lists. addDrawn gives each image a fresh bitmap filled with the mask colour, so whatever
 * the drawing leaves untouched becomes transparent. The shape helpers paint through withTools,
 * which selects a pen and brush, draws, restores the old ones and deletes the new. Sizes are
 * fractions of the scaled side, mostly in 24ths, so the shapes keep their proportions at any DPI.
 */
#include "main_images_win32.h"

#include <cmath>
#include <functional>

#include "form_win32.h"

namespace chengyu::win32 {
namespace {

// Pixels of this colour are transparent in the image lists.
constexpr COLORREF MASK = RGB(255, 0, 255);
constexpr COLORREF WHITE = RGB(255, 255, 255);

// Draws one image of `width` × `height` on the mask colour and adds it to
// `list` with its mask.
void addDrawn(HIMAGELIST list, int width, int height, const std::function<void(HDC)>& draw) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory DC, whose default bitmap is monochrome.
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const HBRUSH mask = CreateSolidBrush(MASK);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, mask);
  DeleteObject(mask);
  draw(dc);
  // The bitmap is deselected before the list reads it; the list keeps its own copy, so it is
  // deleted right after.
  SelectObject(dc, old);
  ImageList_AddMasked(list, bitmap, MASK);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// Runs `draw` with a pen and a brush selected, then releases them.
void withTools(HDC dc, HPEN pen, HBRUSH brush, const std::function<void()>& draw) {
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  draw();
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  // Deleted only after being deselected; the stock NULL_BRUSH is never deleted, so every other pen
  // and brush passed here must be newly made.
  DeleteObject(pen);
  if (brush != GetStockObject(NULL_BRUSH)) DeleteObject(brush);
}

HPEN thickPen(COLORREF colour, int width) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, static_cast<DWORD>(width), &brush, 0,
                      nullptr);
}

void roundedSquare(HDC dc, int s, COLORREF colour) {
  withTools(dc, CreatePen(PS_SOLID, 1, colour), CreateSolidBrush(colour),
            [&] { RoundRect(dc, 1, 1, s - 1, s - 1, s / 3, s / 3); });
}

void checkInCircle(HDC dc, int s) {
  // At s = 32: line = max(2, 2) = 2, the circle spans 6 to 25, and the tick runs through (12,16),
  // (14,20), (21,12).
  const int line = std::max(2, s / 14);
  withTools(dc, thickPen(WHITE, line), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)),
            [&] { Ellipse(dc, s * 5 / 24, s * 5 / 24, s * 19 / 24, s * 19 / 24); });
  const POINT check[] = {{s * 9 / 24, s * 12 / 24}, {s * 11 / 24, s * 15 / 24}, {s * 16 / 24, s * 9 / 24}};
  // A second pen is made because the first withTools call deleted its own.
  withTools(dc, thickPen(WHITE, line), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)),
            [&] { Polyline(dc, check, 3); });
}

void gear(HDC dc, int s, COLORREF background) {
  const double centre = s / 2.0;
  // Eight round-capped spokes 45° apart from the centre form the teeth; at s = 32 each reaches 9.6
  // px out, with a pen width of max(3, 4) = 4.
  withTools(dc, thickPen(WHITE, std::max(3, s / 7)), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), [&] {
    for (int tooth = 0; tooth < 8; ++tooth) {
      const double angle = tooth * 3.14159265358979 / 4;
      MoveToEx(dc, static_cast<int>(centre), static_cast<int>(centre), nullptr);
      LineTo(dc, static_cast<int>(centre + std::cos(angle) * s * 0.3),
             static_cast<int>(centre + std::sin(angle) * s * 0.3));
    }
  });
  // The disc, of radius 6 at s = 32, covers the spokes' inner part and leaves their outer ends as
  // teeth.
  const int body = s * 5 / 24;
  withTools(dc, CreatePen(PS_SOLID, 1, WHITE), CreateSolidBrush(WHITE), [&] {
    Ellipse(dc, static_cast<int>(centre) - body, static_cast<int>(centre) - body, static_cast<int>(centre) + body,
            static_cast<int>(centre) + body);
  });
  const int hole = std::max(2, s / 12);
  // The hole is painted in the square's own colour, which is why the caller passes that colour as
  // background.
  withTools(dc, CreatePen(PS_SOLID, 1, background), CreateSolidBrush(background), [&] {
    Ellipse(dc, static_cast<int>(centre) - hole, static_cast<int>(centre) - hole, static_cast<int>(centre) + hole,
            static_cast<int>(centre) + hole);
  });
}

void speechBubble(HDC dc, int s) {
  withTools(dc, CreatePen(PS_SOLID, 1, WHITE), CreateSolidBrush(WHITE), [&] {
    // The tail starts at 14/24 of s, inside the body that ends at 15/24, so both fill as one white
    // shape.
    RoundRect(dc, s * 5 / 24, s * 6 / 24, s * 19 / 24, s * 15 / 24, s / 4, s / 4);
    const POINT tail[] = {{s * 8 / 24, s * 14 / 24}, {s * 7 / 24, s * 19 / 24}, {s * 12 / 24, s * 14 / 24}};
    Polygon(dc, tail, 3);
  });
}

}  // namespace

HIMAGELIST makeTreeImages(int dpi) {
  const int width = scale(16, dpi);
  const int height = scale(15, dpi);
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 0);
  addDrawn(list, width, height, [&](HDC dc) {
    const COLORREF grey = RGB(128, 128, 128);
    withTools(dc, CreatePen(PS_SOLID, 1, grey), CreateSolidBrush(WHITE),
              [&] { Rectangle(dc, width * 3 / 16, 0, width * 13 / 16, height); });
    withTools(dc, CreatePen(PS_SOLID, 1, grey), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), [&] {
      for (int line = 1; line <= 4; ++line) {
        // At height 15 the four lines fall at y = 4, 7, 9 and 12, inside the page drawn from x 3
        // to 13 at width 16.
        const int y = height * (line * 5 + 2) / 30 + 1;
        MoveToEx(dc, width * 5 / 16, y, nullptr);
        LineTo(dc, width * 11 / 16, y);
      }
    });
  });
  return list;
}

HIMAGELIST makeToolbarImages(int dpi) {
  const int s = scale(TOOL_IMAGE_SIZE, dpi);
  HIMAGELIST list = ImageList_Create(s, s, ILC_COLOR32 | ILC_MASK, 3, 0);
  const COLORREF lightBlue = RGB(92, 170, 240);
  const COLORREF cyan = RGB(0, 180, 200);
  const COLORREF blue = RGB(32, 96, 208);
  // Added in the toolbar's button order, since setUpToolbar gives button i the image i.
  addDrawn(list, s, s, [&](HDC dc) {
    roundedSquare(dc, s, lightBlue);
    checkInCircle(dc, s);
  });
  addDrawn(list, s, s, [&](HDC dc) {
    roundedSquare(dc, s, cyan);
    gear(dc, s, cyan);
  });
  addDrawn(list, s, s, [&](HDC dc) {
    roundedSquare(dc, s, blue);
    speechBubble(dc, s);
  });
  return list;
}

}  // namespace chengyu::win32

// What every tool dragging a rectangle preview over the Drawing Area shares: the rectangle
// hung from a drag point at the mouse, and the screen put back from the back buffer where an
// old preview stood. Rectangles here are image pixels, right and bottom inclusive; left -1
// means none.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The point of the rectangle at the mouse: 0 the centre, 1 its bottom-left, 2 bottom-right,
// 3 top-right and 4 top-left pixel.
constexpr int32_t kDragPointCount = 5;

// A w x h rectangle hung at image point (x, y) from the drag point, pushed inside the image.
Rect HangRectAtDragPoint(int32_t x, int32_t y, int32_t dragPoint, int32_t w, int32_t h);
// The same with the frame's size.
Rect PlaceRectAtDragPoint(int32_t x, int32_t y, int32_t dragPoint);

// Repaints from the back buffer the part of the old rectangle's screen area that the new one
// does not cover; with no new rectangle the whole old area.
void RestoreScreenUnderRect(WindowHandle window, int32_t oldLeft, int32_t oldTop, int32_t oldRight,
                            int32_t oldBottom, int32_t newLeft, int32_t newTop, int32_t newRight,
                            int32_t newBottom);
// Copies the screen area of an image rectangle at the current zoom from source to dest; in the
// fit and percentage views the edges are window coordinates.
void BlitImageRectAtZoom(DcHandle dest, DcHandle source, int32_t left, int32_t top, int32_t right,
                         int32_t bottom);

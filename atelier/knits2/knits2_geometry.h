// Knit S2's view geometry: in a cell view image pixel (x, y) fills the window pixels from
// ((x - view left) x W, (y - view top) x H) for the step's cell W x H. The fit view and the
// percentages below 50 map as in the normal mode.
#pragma once

#include "platform/types.h"

#include <cstdint>

// 1 with the current step's cell size in a cell view, else 0.
int KnitS2CellView(int32_t* width, int32_t* height);

Point KnitS2WindowToImagePoint(WindowHandle window, int32_t x, int32_t y);
// The visible rectangle for an origin: whole and partial cells, kept inside the image even
// when the image has fewer columns or rows than the window.
Rect KnitS2GetVisibleImageRect(WindowHandle window, int32_t x, int32_t y);
Rect KnitS2GetViewRectCentredOn(WindowHandle window, int32_t x, int32_t y);
void KnitS2ScrollView(WindowHandle window, const Rect& oldRect, const Rect& newRect);
Point KnitS2GetPanOrigin(int32_t x, int32_t y);
// The origin that keeps image point `anchor` under client point p at the new level (and the
// current g_ViewPercent).
Point KnitS2ZoomOriginAtCursor(int32_t level, Point p, Point anchor);
// Where the Drawing Area window goes: whole cells in a cell view, else the knit fit layout;
// answers 0 for the views without a step.
int KnitS2CellLayoutRect(Rect* window, int32_t rulerThickness);
// Paints the window beyond the image's last column and row in the background colour.
void FillKnitS2Margins(WindowHandle window);

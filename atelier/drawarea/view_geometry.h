// Placement of the image in the Drawing Area at each zoom level: sampling tables, point and
// rectangle mapping, the visible rectangle, pan steps and zoom steps.
#pragma once

#include "drawarea/image_buffers.h"
#include "platform/types.h"

#include <algorithm>
#include <cstdint>

// Reverse-table entries: this bit marks an image column or row that no window pixel samples;
// the other bits then name the window index of the sample to its left (below it for rows).
constexpr uint32_t kUnsampled = 0x80000000u;
constexpr uint32_t kWindowIndexMask = 0x7FFFFFFFu;

// Percentage of the percentage view: a multiple of 10 in 10 .. 90.
extern int32_t g_ViewPercent;
// The fit size in window pixels, from the layout.
extern int32_t g_FitViewWidth;
extern int32_t g_FitViewHeight;

// The zoom level the mapping works at: Weaving has no fit view and shows level 0 as level 1.
int32_t EffectiveZoomLevel();
// Window pixels per image column and row at levels 1 to 5.
void ZoomCellSize(int32_t level, int32_t* cellWidth, int32_t* cellHeight);
// 1 with the window pixels per image column and row when the view shows cells (levels 1 to 5,
// and Knit S2's 50 to 90 %); 0 in the fit and the scaled percentage views.
int CellViewSize(int32_t* cellWidth, int32_t* cellHeight);
// The shown size W x H of the scaled image in the percentage view.
Size ShownImageSize();
// The image index that window index i samples when n window pixels show `size` image pixels:
// (i x step) >> 16 in 64 bits, the last window index pinned to size - 1.
int32_t SampleImageIndex(int64_t i, int32_t n, int32_t size);

// Fills the tables given (any may be null) for n window columns and m window rows. Row mode 1
// counts rows from the top and stores image rows; any other mode counts from the bottom and
// stores image row x g_ImageWidth. Reverse tables have g_ImageWidth and g_ImageHeight entries.
void BuildZoomMappingTables(int32_t n, int32_t m, uint32_t* columnTable, uint32_t* rowTable,
                            uint32_t* reverseColumns, uint32_t* reverseRows, int32_t rowMode);

// Tables kept between calls and rebuilt only when the view or the image size changes.
struct ZoomTables {
    int32_t windowColumns;
    int32_t windowRows;
    int32_t imageWidth;
    int32_t imageHeight;
    int32_t rowMode;
    uint32_t* columns;
    uint32_t* rows;
    uint32_t* reverseColumns;
    uint32_t* reverseRows;
};
const ZoomTables& GetZoomTables(int32_t n, int32_t m, int32_t rowMode);
void FreeZoomTables();

// A client point to the image point under it; not clamped to the image.
Point WindowToImagePoint(WindowHandle window, int32_t x, int32_t y);
// The normal mode's forms, which Knit S2 keeps for its fit and small percentage views.
Point WindowToPlainImagePoint(WindowHandle window, int32_t x, int32_t y);
Rect GetPlainVisibleImageRect(WindowHandle window, int32_t x, int32_t y, int centred);
Point PlainZoomOriginAtCursor(int32_t level, Point p, Point anchor);
// The window index of a reverse-table entry, an unsampled one rounded up to the next sample.
inline uint32_t RoundUp(uint32_t v) {
    return (v & kUnsampled) ? (v & kWindowIndexMask) + 1 : v;
}
// The window rectangle (in the whole scaled image) whose samples lie inside image rectangle r;
// extent gives the scaled image's height; the reverse tables are those of row mode 2. Inline:
// the span previews map a few rows' spans with it on every mouse move.
inline Rect ImageRectToWindowRect(const Rect& extent, const Rect& r, const uint32_t* reverseColumns,
                                  const uint32_t* reverseRows) {
    int32_t wi = g_ImageWidth, hi = g_ImageHeight;
    int32_t h = extent.bottom - extent.top;
    int32_t left = std::clamp(r.left, 0, wi - 1);
    int32_t top = std::clamp(r.top, 0, hi - 1);
    int32_t right = std::clamp(r.right - 1, 0, wi - 1) + 1;
    int32_t bottom = std::clamp(r.bottom - 1, 0, hi - 1) + 1;
    Rect w;
    w.left = int32_t(RoundUp(reverseColumns[left]));
    w.right = int32_t(reverseColumns[right - 1] & kWindowIndexMask) + 1;
    w.top = h - 1 - int32_t(reverseRows[hi - 1 - top] & kWindowIndexMask);
    w.bottom = h - int32_t(RoundUp(reverseRows[hi - bottom]));
    return w;
}

// The visible rectangle whose origin is as near to image point (x, y) as the limits allow.
Rect GetVisibleImageRect(WindowHandle window, int32_t x, int32_t y);
Rect GetViewRectCentredOn(WindowHandle window, int32_t x, int32_t y);
// Zone 0 .. 8 of a pane point; 4 is the middle.
int32_t GetPanZone(int32_t x, int32_t y);
// The view origin after one pan step towards window point (x, y).
Point GetPanOrigin(int32_t x, int32_t y);
// Moves g_ZoomLevel (and g_ViewPercent) n steps along fit, 10 % .. 90 %, levels 1 .. 5.
void StepZoomLevel(int32_t n);
// The view origin that keeps image point anchor under client point p at the new level.
Point ZoomOriginAtCursor(int32_t level, Point p, Point anchor);

// A wheel turn (the deltas of the coalesced messages, summed without wrapping) as a zoom step:
// zoomIn 1 with steps >= 0, or zoomIn 0 with steps <= 0.
struct ZoomRequest {
    int32_t zoomIn;
    int32_t steps;
};
ZoomRequest WheelZoomRequest(int32_t deltaSum);
// The level change of a zoom step: answers 0 at the end of the scale (the caller beeps). With
// the cursor inside the client area the level moves `steps` steps, else one level.
int ApplyZoomStep(int32_t zoomIn, int32_t steps, int32_t cursorInside);

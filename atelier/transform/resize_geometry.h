// Resize's shared arithmetic: the target rectangle spanned by the anchor and the mouse under the
// three size toggles, and the sampling of one target pixel from the framed source, nearest or
// area-weighted.
#pragma once

#include "platform/types.h"

#include <cstdint>

// One Resize operation; image pixels, y = 0 the top row.
struct ResizeParams {
    int32_t anchorX, anchorY;
    int32_t sourceLeft, sourceTop;
    int32_t sourceWidth, sourceHeight;
    Rect target; // all four edges inclusive; left -1 = none yet
    int32_t targetWidth, targetHeight;
    int32_t smooth; // "Smoothen After Re-Size"
};
extern ResizeParams g_ResizeParams;

// The size toggles that decide the target, in the order they are tried.
struct ResizeToggles {
    int aspect;
    int widthOnly;
    int heightOnly;
};
// The toggles of the command cards' Resize.
ResizeToggles CardResizeToggles();

// The target (inclusive) for the mouse at image point (x, y): the anchor is always its corner
// opposite the mouse, and ties extend right and down.
Rect* ComputeResizedRectWith(Rect* out, int32_t x, int32_t y, const ResizeToggles& toggles);
Rect* ComputeResizedRect(Rect* out, int32_t x, int32_t y);
// The same with the toggles of the Layers dialog's Resize.
ResizeToggles BarResizeToggles();
Rect* ComputeResizedRectBar(Rect* out, int32_t x, int32_t y);

// The source point target pixel (x, y) takes with the nearest mapping (a floor, not centred).
int32_t NearestSourceColumn(int32_t x);
int32_t NearestSourceRow(int32_t y);

// Source pixels under one target column or row: first .. last, the first and last weighted,
// those between weight 1.
struct FootprintSpan {
    int32_t first, last;
    double firstWeight, lastWeight;
};
FootprintSpan ColumnFootprint(int32_t x);
FootprintSpan RowFootprint(int32_t y);
// The weighted mean of the source pixels under the two spans, B | G << 8 | R << 16.
uint32_t AverageFootprint(const uint8_t* source, const FootprintSpan& columns,
                          const FootprintSpan& rows);

// Target pixel (x, y) from a buffer of the image's geometry: nearest, or smoothed when `smooth`.
uint32_t SampleResizedPixel(const uint8_t* source, int32_t x, int32_t y);
uint32_t SmoothResizedPixel(const uint8_t* source, int32_t x, int32_t y);

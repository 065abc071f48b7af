// Graph pages drawn straight into their 24-bit pictures: solid rectangles and axial lines
// with exactly the pixels the drawing calls give on a memory context, without a call, a
// pixel synchronisation and a painter for each of the page's hundred thousand strokes.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

// Device rows from .. to - 1; none when to <= from.
struct RowRange {
    int32_t from = 0, to = 0;
};
constexpr int kSkippedRanges = 3;

// A 24-bit bottom-up picture (Blue, Green, Red) and the logical point at its top-left. The
// skipped rows, ranges in ascending order, take no pixels: rows that will be copies of
// another are drawn once.
struct GraphPixels {
    uint8_t* bits;
    int32_t width, height, stride;
    Point origin;
    RowRange skipped[kSkippedRanges] = {};
};

// The pixels a solid pen wider than one covers along an axial segment from its lower end
// to its higher: for each offset across the segment (-reach .. reach), the first pixel
// relative to the lower end and the last relative to the higher (INT32_MIN where the
// offset has none). Horizontal segments, then vertical ones.
struct PenFootprint {
    int32_t width = 0;
    int32_t reach = 0, reachDown = 0;
    std::vector<int32_t> first, last;
    std::vector<int32_t> firstDown, lastDown;
};
// Measures the footprint as the layer draws the pen; 0 when its segments are not one run
// per offset, or their shape depends on their length (the page then takes the drawing calls).
int MeasurePenFootprint(int32_t width, PenFootprint* out);

// FillRect with a solid brush of colour (Blue in the low byte).
void GraphFillRect(const GraphPixels& page, const Rect& r, uint32_t colour);
// The right and bottom edges of a thin rectangle that are drawn: those that the left or top
// edge of a later rectangle beside or below does not draw again.
struct ThinEdges {
    bool right = true, bottom = true;
};
// Rectangle with a one-pixel pen and no brush: the outline of left..right-1, top..bottom-1.
void GraphThinRectangle(const GraphPixels& page, int left, int top, int right, int bottom,
                        uint32_t colour, ThinEdges edges);
// MoveTo a, LineTo b of a horizontal or vertical segment with a one-pixel pen.
void GraphThinLine(const GraphPixels& page, Point a, Point b, uint32_t colour);
// The same with a wider pen, a no further right or down than b.
void GraphWideLine(const GraphPixels& page, const PenFootprint& pen, Point a, Point b,
                   uint32_t colour);

// The pen stroke rasteriser: a segment of the current pen width with rounded ends, as one span
// per row of a shape span table.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// Rasterises (x1, y1) .. (x2, y2) at g_PenWidth into `spans`, clipped to the inclusive clip
// rectangle; a row that already holds a span (g_ShapeRowFlags) has it widened. `out` gets the
// rows and columns touched (right and bottom exclusive), widened by half the pen width plus one
// and clipped.
void RasterisePenSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                         int32_t clipBottom);

// One stroke piece of the tools that work on the pixels under the pen (Watercolour, Clone):
// the segment is rasterised at the pen width, every span saved for undo and then handed to
// the tool's row operation, and the changed rectangle redrawn.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"
#include "tools/pen_segment.h"

#include <cstdint>

// Changes image row y from column left to right (both inside the image).
using SpanRowOperation = void (*)(int32_t left, int32_t right, int32_t y);
// A segment rasteriser of the pen stroke module (RasterisePenSegment, RasteriseBrushSegment).
using SegmentRasteriser = void (*)(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2, int32_t clipLeft, int32_t clipTop,
                                   int32_t clipRight, int32_t clipBottom);

// spans: a table kept by the tool for its whole command, empty on entry and emptied again
// before return, so that a mouse move allocates nothing.
void ApplyPenStrokePiece(WindowHandle window, RowSpanPair* spans, Point p0, Point p1,
                         SpanRowOperation operation,
                         SegmentRasteriser rasterise = RasterisePenSegment);
// Every span of rows r.top .. r.bottom - 1 set empty again.
void EmptySpanRows(RowSpanPair* spans, const Rect& r);
// An empty table of one pair per image row (AllocOrWarn); the caller frees it with FreeBlock.
RowSpanPair* AllocEmptySpanTable();

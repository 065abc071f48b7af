// Thick lines of the Line tool: plain lines with a round or square end at each end, and lines
// with an arrowhead at the start, the end or both. An arrow's body goes into the first span of
// each row and its head into the second, so that neither row hull swallows the other.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// 0 plain, 1 arrowhead at the start, 2 at the end, 3 both.
extern int32_t g_LineType;

// Plain line at g_PenWidth; a flag set gives its end a round cap (both exchanged with the end
// points when x1 > x2).
void RasteriseLinePlain(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, const Rect& clip, int startRound, int endRound);
// A line too short for its head (length <= head length) adds nothing: left -1. bothArrows
// draws one half of a type-3 line.
void RasteriseLineArrowAtStart(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, const Rect& clip, int bothArrows);
void RasteriseLineArrowAtEnd(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, const Rect& clip, int bothArrows);
// By g_LineType 0 to 2; any other type adds nothing and answers left -1.
void RasteriseLineByType(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, const Rect& clip, int startRound, int endRound,
                         int bothArrows);

// The segment services of the Line tool. A type-3 line is handled as two halves, each
// rasterised into the emptied table and processed on its own.
// Fills the segment saving undo spans, smooths it when smoothing is on and redraws it.
void CommitLineSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int startRound, int endRound, RowSpanPair* spans);
// At the recorded width and colour (COLORREF, red in the low byte): puts the pixels under the
// segment back from the undo copy, or paints it again without saving. Neither redraws; both
// answer the rectangle touched (left -1 when too short for its heads).
Rect TakeBackLineSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int startRound, int endRound, int32_t width, uint32_t colour,
                         RowSpanPair* spans);
Rect RepaintLineSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int startRound, int endRound, int32_t width, uint32_t colour,
                        RowSpanPair* spans);
// The rubber band over the visible rectangle: wiped from the back buffer, or shown.
void EraseLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int startRound, int endRound, RowSpanPair* spans);
void PreviewLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 int startRound, int endRound, RowSpanPair* spans);

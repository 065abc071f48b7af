// The region fill engine: a stackless walk around the outline of a connected area that marks
// where its horizontal runs begin (0x80) and end (0x40) in the frame plane, the same walk
// around every enclosed island, and a painter of the marked runs. Other fills call the four
// operations in order: TraceFillBoundary (repeated from FindNextMaskedPixel's point while that
// answers 0), TraceFillHoles, then PaintFillSpans or a painter of their own that clears both
// marks on every byte it paints; where ColourAreaPaintsAsItScans, the last two run as one sweep
// (ScanAndPaintColourArea).
//
// Rows are storage rows (0 is the bottom row of the picture); fill rectangles are inclusive on
// all four sides, top the lowest storage row, and left -1 means nothing was traced. Every
// operation answers 1 when done and 0 when Esc stopped it. Only 24-bit images exist, so the
// kernels read and write Blue, Green, Red pixels.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

constexpr uint8_t kRunBeginMark = 0x80;
constexpr uint8_t kRunEndMark = 0x40;
constexpr uint8_t kRunMarks = kRunBeginMark | kRunEndMark;

// 0: areas are 4-connected; non-zero: 8-connected (the diagonal neighbours count too).
extern int32_t g_FillDiagonals;

// From the seed, walks left to the start of its run and traces the outline that passes the
// left edge of that pixel, marking it; the rectangle gets every pixel visited. A seed outside
// the image traces nothing (left -1).
int TraceFillBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect);
int TraceFillBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect);
int TraceFillBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                 Rect* fillRect);

// The first marked byte of the rectangle, rows upward from its top, each row left to right:
// 1 when it begins a run (the trace went round the area's outer outline), 0 when it only ends
// one (the trace ringed an island; trace again from `point`). 1 with point (-1, -1) when the
// rectangle holds no mark.
int FindNextMaskedPixel(const uint8_t* plane, const Rect& rect, Point* point);

// Traces and marks the outline of every island of another colour inside the marked runs of
// the rectangle's rows; `colour` is the region's value, Blue + 256 Green + 65536 Red.
int TraceFillHoles(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour);
int ScanFillHoles24(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour);

// The ring of area pixels round the island right of (x, row), marked for painting.
int TraceIslandBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row);
int TraceIslandBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row);
int TraceIslandBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row);

// Saves each row of the rectangle into `undoSpans` (indexed by image row; null saves nothing),
// paints every run from a begin mark to the next end mark in the current colour and clears
// the marks it paints. No run passes the rectangle's right edge.
int PaintFillSpans(uint8_t* image, uint8_t* plane, const Rect& rect, RowSpanPair* undoSpans);

// 1 where the islands are scanned in the image itself (not in Vector Mode's composite, nor
// as knit regions), so that a painter that reads no run marks can paint each row as the scan
// passes it (ScanAndPaintColourArea).
int ColourAreaPaintsAsItScans();

// TraceFillBoundary repeated until it went round the outer outline. The rectangle is the union
// of every trace, so that after an Esc it covers every mark the fill has set.
int TraceFillOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect);

// The whole Color Fill of the area under image point (x, y), y from the top, in the current
// colour, its rows saved into the current undo level. 1 also when there was nothing to do
// (left -1): a point outside the image, or an area that has the colour already.
int FloodFillAtPoint(int32_t x, int32_t y, Rect* fillRect);
// Its steps after the seed test: trace from storage point (x, row) of the region of value
// `seed`, its islands, and paint, under the wait cursor.
int FillRegionOfSeed(int32_t x, int32_t row, uint32_t seed, Rect* fillRect);

// A fill rectangle as an image rectangle (top-down rows, right and bottom exclusive); left -1
// stays -1.
Rect FillRectToImageRect(const Rect& fillRect);
// The region value of image pixel (x, row) or of the current colour.
uint32_t FillPixelValue(const uint8_t* image, int32_t x, int32_t row);
uint32_t CurrentColourValue();

// Knit Color Fill and the knit kernels of the region tracing: in the knit modes a region is the
// connected pixels of the seed's colour and the seed's stitch (the value word plays no part),
// and filled pixels take the current colour and the default stitch. The walks are the fill
// engine's (fill/fill_walk.h) over that membership: the same marks 0x80 and 0x40 in the frame
// plane, the same inclusive rectangles of storage rows, 1 done and 0 stopped with Esc.
#pragma once

#include "drawarea/undo.h"

#include "platform/types.h"

#include <cstdint>

// The whole knit Color Fill of the region under image point (x, y), y from the top, its rows
// saved into the current undo level. 1 also when there was nothing to do (left -1): a point
// outside the image, or a region that has the current colour and the default stitch already.
int KnitFloodFillAtPoint(int32_t x, int32_t y, Rect* fillRect);

// The outline through the start of the seed's run, marked, its rectangle filled in.
int KnitTraceFillBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect);
int KnitTraceFillBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                     Rect* fillRect);
// The knit boundary repeated from FindNextMaskedPixel's point until it went round the region's
// outer outline; the rectangle is the union of every trace.
int KnitTraceFillOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect);

// The ring of region pixels round the island right of (x, row), by g_FillDiagonals.
int KnitTraceIslandBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row);
int KnitTraceIslandBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row);
int KnitTraceIslandBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row);

// Marks the outline of every island (another colour or another stitch) inside the marked runs
// of the rectangle; `colour` is Blue + 256 Green + 65536 Red of the region, `stitch` its stitch.
int KnitTraceFillHoles(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour,
                       uint8_t stitch);
int KnitScanFillHoles(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour,
                      uint8_t stitch);

// Saves each row of the rectangle into `undoSpans` (null saves nothing), gives every marked run
// the current colour and the default stitch, and clears the marks.
int KnitPaintFillSpans(uint8_t* image, uint8_t* stitchPlane, uint8_t* plane, const Rect& rect,
                       RowSpanPair* undoSpans);
// The holes of the region (`colour`, `stitch`) marked and its runs painted in one sweep: the
// same planes as KnitScanFillHoles then KnitPaintFillSpans.
int KnitScanAndPaintFillSpans(uint8_t* image, uint8_t* stitchPlane, uint8_t* plane,
                              const Rect& rect, uint32_t colour, uint8_t stitch,
                              RowSpanPair* undoSpans);
// The same over planes that just traded buffers with their undo copies
// (KnitSaveEveryRowForRewrite(0)): the region is read from the old buffers, the marked runs are
// painted and every other pixel of the colour and stitch planes is copied from the old buffers,
// also after Esc.
int KnitRepaintTradedPlanes(const uint8_t* oldImage, const uint8_t* oldStitches, uint8_t* image,
                            uint8_t* stitchPlane, uint8_t* plane, const Rect& rect, uint32_t colour,
                            uint8_t stitch);

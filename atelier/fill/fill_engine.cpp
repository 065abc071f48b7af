/*
 * Fills a connected area of one colour by marking the ends of its horizontal runs in the frame
 * plane and painting between the marks. FloodFillAtPoint sets the connectivity, checks the seed
 * and hands over to FillRegionOfSeed, which traces the outline, rings the islands and paints. The
 * plain kernels wrap the image in a colour test and run the shared walk templates; knit and vector
 * modes branch off to their own versions. Each later stage works from the marks of the earlier
 * ones.
 */
#include "fill/fill_engine.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "fill/colour_fill.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knitedit/knit_fill.h"
#include "layer/vector_fill.h"

#include "platform/cursor.h"

// The trace and the hole scan of one fill must see the same value, or they would disagree about
// which pixels are connected.
int32_t g_FillDiagonals = 0;

namespace {

FillArea<SameColourTest> ColourArea(const uint8_t* image, uint32_t colour) {
    return {image, {colour}};
}

int InsideImage(int32_t x, int32_t row) {
    return x >= 0 && row >= 0 && x < g_ImageWidth && row < g_ImageHeight;
}

template <bool Diagonals>
int TraceColourOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    fillRect->left = -1;
    if (!InsideImage(x, row)) return 1;
    return WalkFillOutline<1, Diagonals>(plane, ColourArea(image, FillPixelValue(image, x, row)), x,
                                         row, fillRect);
}

// Paints a run in the current colour.
auto ColourRunPainter(uint8_t* image) {
    const uint32_t colour = CurrentColourValue();
    const size_t width = size_t(g_ImageWidth);
    // Run 3 to 7 in row 2 of an image 100 wide starts at pixel 203, byte 609, and covers 5 pixels.
    return [=](int32_t row, int32_t first, int32_t last) {
        size_t at = size_t(row) * width + size_t(first);
        FillPixels24(image + at * kBytesPerPixel, size_t(last - first + 1), colour);
    };
}

template <bool Diagonals>
int TraceColourIsland(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    if (!InsideImage(x, row)) return 1;
    // The start must be the area pixel just left of the island, since its colour is taken as the
    // area's. A null rectangle is fine because a walk with side -1 does not write it.
    return WalkFillOutline<-1, Diagonals>(plane, ColourArea(image, FillPixelValue(image, x, row)),
                                          x, row, nullptr);
}

} // namespace

uint32_t FillPixelValue(const uint8_t* image, int32_t x, int32_t row) {
    return PixelValueAt(image + (size_t(row) * size_t(g_ImageWidth) + size_t(x)) * kBytesPerPixel);
}

uint32_t CurrentColourValue() {
    return PixelValueAt(g_CurrentColour);
}

int TraceFillBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    if (KnitWorkMode()) {
        if (g_FillDiagonals)
            return KnitTraceFillBoundary24Diagonals(image, plane, x, row, fillRect);
        return KnitTraceFillBoundary24(image, plane, x, row, fillRect);
    }
    if (g_FillDiagonals) return TraceFillBoundary24Diagonals(image, plane, x, row, fillRect);
    return TraceFillBoundary24(image, plane, x, row, fillRect);
}

int TraceFillBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    if (g_WorkMode == kWorkModeVector)
        return TraceFillBoundaryVector(image, plane, x, row, fillRect);
    return TraceColourOutline<false>(image, plane, x, row, fillRect);
}

int TraceFillBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                 Rect* fillRect) {
    return TraceColourOutline<true>(image, plane, x, row, fillRect);
}

int FindNextMaskedPixel(const uint8_t* plane, const Rect& rect, Point* point) {
    *point = {-1, -1};
    Rect r = rect;
    if (!ClampFillRect(&r)) return 1;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        const uint8_t* marks = plane + size_t(row) * size_t(g_ImageWidth);
        for (int32_t x = r.left; x <= r.right; ++x) {
            if (!(marks[x] & kRunMarks)) continue;
            *point = {x, row};
            // A run one pixel wide carries both marks, 0xC0, and counts as a beginning; a lone
            // 0x40 answers 0.
            return (marks[x] & kRunBeginMark) != 0;
        }
    }
    return 1;
}

int TraceFillHoles(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour) {
    return ScanFillHoles24(image, plane, rect, colour);
}

int ScanFillHoles24(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour) {
    if (g_WorkMode == kWorkModeVector) return TraceFillHolesVector(image, plane, rect, colour);
    if (g_FillDiagonals) return ScanFillIslands<true>(plane, ColourArea(image, colour), rect);
    return ScanFillIslands<false>(plane, ColourArea(image, colour), rect);
}

int TraceIslandBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    if (KnitWorkMode()) return KnitTraceIslandBoundary(image, plane, x, row);
    if (g_WorkMode == kWorkModeVector) return TraceFillHoleVector(image, plane, x, row);
    if (g_FillDiagonals) return TraceIslandBoundary24Diagonals(image, plane, x, row);
    return TraceIslandBoundary24(image, plane, x, row);
}

int TraceIslandBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    return TraceColourIsland<false>(image, plane, x, row);
}

int TraceIslandBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    return TraceColourIsland<true>(image, plane, x, row);
}

int PaintFillSpans(uint8_t* image, uint8_t* plane, const Rect& rect, RowSpanPair* undoSpans) {
    return PaintMarkedRuns(plane, rect, undoSpans, ColourRunPainter(image));
}

int ColourAreaPaintsAsItScans() {
    return !KnitWorkMode() && g_WorkMode != kWorkModeVector;
}

// Going through TraceFillBoundary makes every repeat follow the current mode and connectivity.
// With a seed just right of an island, the first trace circles that island, and the next starts
// from the end mark found on its far side.
int TraceFillOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    return TraceUntilOuterOutline(plane, x, row, fillRect, [&](int32_t sx, int32_t sr, Rect* r) {
        return TraceFillBoundary(image, plane, sx, sr, r);
    });
}

int FloodFillAtPoint(int32_t x, int32_t y, Rect* fillRect) {
    g_FillDiagonals = ColourFillDiagonalsOn();
    fillRect->left = -1;
    if (g_WorkMode == kWorkModeVector) return FloodFillAtPointVector(x, y, fillRect);
    if (KnitWorkMode()) return KnitFloodFillAtPoint(x, y, fillRect);
    // Storage rows run upward: with height 100, y 0 is row 99.
    int32_t row = g_ImageHeight - 1 - y;
    if (!g_ImageBits || !InsideImage(x, row)) return 1;
    uint32_t seed = FillPixelValue(g_ImageBits, x, row);
    if (seed == CurrentColourValue()) return 1;
    return FillRegionOfSeed(x, row, seed, fillRect);
}

// `seed` must be the colour at (x, row): the plain trace reads it from the image while the hole
// scan uses the argument, and both have to describe the same area.
int FillRegionOfSeed(int32_t x, int32_t row, uint32_t seed, Rect* fillRect) {
    CursorHandle previous = ShowWaitCursor();
    int done = TraceFillOutline(g_ImageBits, g_FramePlane, x, row, fillRect);
    // A trace stopped by Esc also takes the else branch, where the && chain skips the scan and the
    // painting.
    if (done && ColourAreaPaintsAsItScans())
        done = ScanAndPaintColourArea(g_ImageBits, g_FramePlane, *fillRect, seed, g_UndoRowSpans,
                                      ColourRunPainter(g_ImageBits));
    else
        done = done && TraceFillHoles(g_ImageBits, g_FramePlane, *fillRect, seed) &&
               PaintFillSpans(g_ImageBits, g_FramePlane, *fillRect, g_UndoRowSpans);
    SetCursor(previous);
    return done;
}

// With height 100, columns 10 to 14 and storage rows 20 to 29 become left 10, top 70, right 15,
// bottom 80.
Rect FillRectToImageRect(const Rect& r) {
    if (r.left == -1) return r;
    return {r.left, g_ImageHeight - 1 - r.bottom, r.right + 1, g_ImageHeight - r.top};
}

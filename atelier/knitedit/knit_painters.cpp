/*
 * Lays colour and stitch together for the drawing tools, so that a painted pixel does not keep the
 * stitch of what it covered. The brushes and shades go through PaintKnitRuns, which walks the
 * marked runs and leaves to a small callback whether a pixel is painted and in what colour. The
 * outline sets a KnitPenDotAt square on each border mark, while the curve stamp, text, spray and
 * clone reach their pixels directly. Storage rows index the planes as they stand; image rows,
 * which the undo tables are indexed by, go through ImagePixelIndex. Mixing the two would paint or
 * save the mirrored row.
 */
#include "knitedit/knit_painters.h"

#include "colour/colour_state.h"
#include "drawarea/image_buffers.h"
#include "fill/fill_walk.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_spans.h"
#include "knitedit/knit_undo.h"
#include "tools/air_brush.h"
#include "tools/brush_ramp.h"
#include "tools/clone.h"
#include "tools/curve_geometry.h"
#include "tools/outline_tool.h"
#include "tools/pen_state.h"
#include "tools/random.h"
#include "tools/shade.h"
#include "tools/text_tool.h"

#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A stamp point this far out (a degenerate curve piece's end) covers no pixel.
constexpr double kFarAway = 1e9;

void PutColour(uint8_t* pixel, const uint8_t* colour) {
    pixel[0] = colour[0];
    pixel[1] = colour[1];
    pixel[2] = colour[2];
}

// Every pixel of every marked run handed to paint(pixel, x, row), which answers whether it
// painted; a painted pixel takes the default stitch. Rows are saved through the knit undo.
template <typename Paint>
int PaintKnitRuns(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                  int32_t last, RowSpanPair* undoSpans, Paint paint) {
    const uint8_t stitch = KnitDefaultStitch();
    const size_t width = size_t(g_ImageWidth);
    return PaintMarkedRuns(plane, {left, first, right, last}, undoSpans,
                           [&](int32_t row, int32_t a, int32_t b) {
                               // The row is a storage row, so the index needs no turning: at width
                               // 100, row 2 and column 5 give pixel 205. The same index serves the
                               // stitch plane, a byte a pixel, and, times kBytesPerPixel, the
                               // image.
                               size_t at = size_t(row) * width + size_t(a);
                               uint8_t* pixel = image + at * kBytesPerPixel;
                               for (int32_t x = a; x <= b; ++x, pixel += kBytesPerPixel, ++at)
                                   if (paint(pixel, x, row)) g_KnitStitchPlane[at] = stitch;
                           });
}

// An empty brush colour set paints nothing and answers 0, so that the fill is taken back as a
// stopped one, as the colour brushes do.
template <typename DotTest>
int PaintKnitBrush(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                   int32_t last, RowSpanPair* undoSpans, DotTest test) {
    if (g_BrushColourCount == 0 || !g_KnitStitchPlane) return 0;
    return PaintKnitRuns(image, plane, left, first, right, last, undoSpans,
                         [test](uint8_t* pixel, int32_t x, int32_t row) {
                             // The test comes before the colour is drawn, so a pixel outside the
                             // dot takes no colour from NextSprayColour, and the false answer
                             // keeps its stitch as well.
                             if (!test(x, row)) return false;
                             PutBrushColour(pixel, NextSprayColour());
                             return true;
                         });
}

// The shades give every run pixel the gradient's colour at its place on the ramp.
int PaintKnitShade(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                   int32_t last, RowSpanPair* undoSpans,
                   double (*place)(const BrushRamp&, double, double)) {
    // A missing stitch plane counts as done here, with nothing painted, where the brushes answer
    // 0.
    if (!g_KnitStitchPlane) return 1;
    return PaintKnitRuns(image, plane, left, first, right, last, undoSpans,
                         [place](uint8_t* pixel, int32_t x, int32_t row) {
                             PutColour(pixel, ShadeColourAtPlace(place(g_ShadeRamp, x, row)));
                             return true;
                         });
}

} // namespace

void KnitSprayDots(uint8_t* colourPlane, uint8_t* stitchPlane, int32_t left, int32_t right,
                   int32_t y) {
    if (!colourPlane || !stitchPlane || !ClampSpanToImage(&left, &right, y)) return;
    if (g_BrushColourCount == 0) return;
    const uint8_t stitch = KnitDefaultStitch();
    const double density = g_SprayIntensity;
    size_t at = ImagePixelIndex(left, y);
    for (int32_t x = left; x <= right; ++x, ++at) {
        // The draw is scaled to a percentage: at density 25, one that scales to 30 is skipped and
        // one that scales to 20 paints. It is made for skipped pixels too, so the generator moves
        // on by one such draw per pixel whatever the density.
        if (NextRandom() * 100.0 / kRandomMax > density) continue;
        PutBrushColour(colourPlane + at * kBytesPerPixel, NextSprayColour());
        stitchPlane[at] = stitch;
    }
}

void KnitCloneSpan(uint8_t* colourPlane, uint8_t* stitchPlane, int32_t left, int32_t right,
                   int32_t y) {
    if (!colourPlane || !stitchPlane || !ClampSpanToImage(&left, &right, y)) return;
    // The source keeps a fixed offset from the painted pixel, set by the anchor and source points.
    int32_t dx = g_CloneSource.x - g_CloneAnchor.x;
    int32_t sourceY = y + g_CloneSource.y - g_CloneAnchor.y;
    if (sourceY < 0 || sourceY >= g_ImageHeight) return;
    // Narrows the span to the columns whose source column x + dx lies in the image. At width 100
    // and dx 30, a span 60..80 ends at 69, whose source is column 99; with dx -10 it cannot start
    // before column 10.
    int32_t first = std::max(left, -dx), last = std::min(right, g_ImageWidth - 1 - dx);
    if (last < first) return;
    size_t to = ImagePixelIndex(first, y), from = ImagePixelIndex(first + dx, sourceY);
    // Pixel by pixel, as the colour clone: a source pixel this span has painted already is read
    // with its new colour and stitch.
    for (int32_t x = first; x <= last; ++x, ++to, ++from) {
        // With dx -1 on the same row, a span 5..7 takes column 4's colour and stitch throughout,
        // since each pixel reads the one just painted. A block copy of the span would lose this.
        PutColour(colourPlane + to * kBytesPerPixel, colourPlane + from * kBytesPerPixel);
        stitchPlane[to] = stitchPlane[from];
    }
}

int KnitLinearBrush(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                    int32_t last, RowSpanPair* undoSpans) {
    return PaintKnitBrush(image, plane, left, first, right, last, undoSpans, LinearBrushDotTest);
}

int KnitCircularBrush(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                      int32_t last, RowSpanPair* undoSpans) {
    return PaintKnitBrush(image, plane, left, first, right, last, undoSpans, CircularBrushDotTest);
}

int KnitLinearShade(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                    int32_t last, RowSpanPair* undoSpans) {
    return PaintKnitShade(image, plane, left, first, right, last, undoSpans, LinearRampPlace);
}

int KnitCircularShade(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                      int32_t last, RowSpanPair* undoSpans) {
    return PaintKnitShade(image, plane, left, first, right, last, undoSpans, CircularRampPlace);
}

// Border marks are read from the plane passed in, but the dots paint through the globals:
// KnitPenDotAt tests the area marks of g_FramePlane and saves rows in g_UndoRowSpans. The marks
// are left set.
int KnitDrawOutline(uint8_t*, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                    int32_t last, RowSpanPair*) {
    Rect r = {left, first, right, last};
    if (!ClampFillRect(&r)) return 1;
    FillPoll poll;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        // Esc is polled once a row, before its dots; dots of earlier rows are still in the image
        // when 0 is answered.
        if (FillEscPressed(&poll, r.right - r.left + 1)) return 0;
        const uint8_t* marks = plane + size_t(row) * size_t(g_ImageWidth);
        for (int32_t x = r.left; x <= r.right; ++x)
            if (marks[x] & kOutlineBorderMark) KnitPenDotAt(x, row);
    }
    return 1;
}

void KnitPenDotAt(int32_t x, int32_t row) {
    if (!g_ImageBits || !g_KnitStitchPlane || !g_FramePlane) return;
    // Width 3 gives a reach of 2, so columns x - 2 to x + 2; a width of 0 or less counts as 1 and
    // paints the single pixel.
    const int32_t reach = std::max(g_PenWidth, 1) - 1;
    const int32_t left = std::max(x - reach, 0), right = std::min(x + reach, g_ImageWidth - 1);
    const int32_t first = std::max(row - reach, 0), last = std::min(row + reach, g_ImageHeight - 1);
    const uint8_t stitch = KnitDefaultStitch();
    const size_t width = size_t(g_ImageWidth);
    for (int32_t r = first; r <= last; ++r) {
        // The undo table goes by image row, counted from the other end: at height 100, storage row
        // 0 is image row 99.
        int32_t y = g_ImageHeight - 1 - r;
        if (g_UndoRowSpans) KnitSaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
        for (int32_t c = left; c <= right; ++c) {
            size_t at = size_t(r) * width + size_t(c);
            // Keeps the pen inside the area, so a dot centred on the border does not spill outside
            // it.
            if (!(g_FramePlane[at] & kOutlineAreaMark)) continue;
            PutColour(g_ImageBits + at * kBytesPerPixel, g_CurrentColour);
            g_KnitStitchPlane[at] = stitch;
        }
    }
}

Rect KnitStampPenDot(double x, double y, RowSpanPair* undoSpans) {
    Rect none = {-1, 0, 0, 0};
    if (!g_ImageBits || !g_KnitStitchPlane) return none;
    // Written as a negated "less than" so that NaN is refused too; it also keeps the conversions
    // to int32_t below in range.
    if (!(std::fabs(x) < kFarAway && std::fabs(y) < kFarAway)) return none;
    const int32_t side = std::max(g_PenWidth, 1);
    // Rounds to the nearest pixel, below zero as well, then steps back half the side: x 10.3 with
    // side 4 covers columns 8 to 11, with side 3 columns 9 to 11.
    const int32_t x0 = int32_t(std::floor(x + 0.5)) - side / 2;
    const int32_t y0 = int32_t(std::floor(y + 0.5)) - side / 2;
    int32_t left = std::max(x0, 0), right = std::min(x0 + side - 1, g_ImageWidth - 1);
    int32_t top = std::max(y0, 0), bottom = std::min(y0 + side - 1, g_ImageHeight - 1);
    if (left > right || top > bottom) return none;
    const int restoring = g_CurveRestoreMode == 1;
    // Checked before the first row is saved or changed, so a restore without its undo planes
    // leaves everything alone.
    if (restoring && (!g_UndoBits || !g_KnitStitchPlaneUndo)) return none;
    const uint8_t stitch = KnitDefaultStitch();
    const size_t count = size_t(right - left + 1);
    for (int32_t row = top; row <= bottom; ++row) {
        if (undoSpans) KnitSaveUndoRowSpan(&undoSpans[row], x0, x0 + side - 1, row);
        size_t at = ImagePixelIndex(left, row);
        if (restoring) {
            // Colour and stitch go back together; restoring one alone would leave a pixel with a
            // mismatched stitch.
            std::memcpy(g_ImageBits + at * kBytesPerPixel, g_UndoBits + at * kBytesPerPixel,
                        count * kBytesPerPixel);
            std::memcpy(g_KnitStitchPlane + at, g_KnitStitchPlaneUndo + at, count);
            continue;
        }
        for (size_t i = 0; i < count; ++i)
            PutColour(g_ImageBits + (at + i) * kBytesPerPixel, g_CurrentColour);
        std::memset(g_KnitStitchPlane + at, stitch, count);
    }
    return {left, top, right, bottom};
}

Rect KnitDrawText(WindowHandle, const char* text, Point* next, const LogFont& font,
                  int32_t colour) {
    TextGlyphImage glyph;
    int ready = RenderTextGlyph(font, text, g_TextPen, 1, &glyph);
    *next = glyph.next;
    // The next position has been handed over by now, even when the character cannot be drawn.
    if (!ready) return {-1, 0, 0, 0};
    if (!g_KnitStitchPlane) {
        DeleteObject(glyph.bitmap);
        return {-1, 0, 0, 0};
    }
    // Red sits in the low byte of the colour but last in an image pixel: 0x0000FF becomes the
    // bytes 0, 0, 255.
    const uint8_t ink[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    const uint8_t stitch = KnitDefaultStitch();
    const Rect& box = glyph.box;
    for (int32_t y = box.bottom - 1; y >= box.top; --y) {
        if (g_UndoRowSpans) KnitSaveUndoRowSpan(&g_UndoRowSpans[y], box.left, box.right - 1, y);
        size_t at = ImagePixelIndex(box.left, y);
        for (int32_t i = 0; i < box.right - box.left; ++i, ++at) {
            if (!TextGlyphInk(glyph, y, i)) continue;
            PutColour(g_ImageBits + at * kBytesPerPixel, ink);
            g_KnitStitchPlane[at] = stitch;
        }
    }
    DeleteObject(glyph.bitmap);
    // This rectangle's right and bottom are exclusive, as the loops above show, unlike the
    // inclusive one KnitStampPenDot answers.
    return box;
}

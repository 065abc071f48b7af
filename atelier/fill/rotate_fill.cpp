/*
 * Fills a one-colour area with the turned frame tiling and shows or repaints the last fill at
 * another position. A region fill checks the point, flips the rectangles to storage rows, traces
 * the area and paints its marked runs, reading the pattern from the undo copy. Fills that keep
 * g_FillMaskPlane leave in it which pixels they covered. The position view needs that mask and the
 * undo copy, and builds its pixels from these two without reading the painted image.
 */
#include "fill/rotate_fill.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "fill/fill_engine.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_paint.h"
#include "fill/rotate_fill_geometry.h"
#include "frame/frame_messages.h"
#include "knitedit/knit_pattern_fill.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

namespace {

// The transparency members keep their defaults, which read the globals when the source is made, so
// each new source takes the present setting.
PatternSource UndoPattern() {
    return {g_UndoBits, g_FramePlane, size_t(g_ImageWidth)};
}

// Paints a run from the turned tiling, the pixels it leaves from the source, which is the undo
// copy; `fillMask`, when given, gets 1 on every pixel painted.
auto RotatedRunPainter(const PatternSource& source, uint8_t* image, const Rect& p, const Rect& t,
                       uint8_t* fillMask) {
    const size_t width = size_t(g_ImageWidth);
    return [=](int32_t row, int32_t first, int32_t last) {
        const size_t at = size_t(row) * width + size_t(first);
        // The whole run is marked, even where the pattern leaves the image, because the pattern
        // may cover those pixels at another position.
        if (fillMask) std::memset(fillMask + at, 1, size_t(last - first + 1));
        PaintRotatedPatternRow(first, last, row, p, t, source, image + at * kBytesPerPixel,
                               source.pixels + at * kBytesPerPixel);
    };
}

// Paints the colour area under the image point (x, y) by fill(storage row, p, t), frames `f`
// and `t` turned from image rows to storage rows; the wait cursor shows meanwhile.
template <typename Fill>
int FillRegionAtPoint(int32_t x, int32_t y, const Rect& f, const Rect& t, Rect* traced, Fill fill) {
    // Set before the checks, so a refused point hands back left = -1 and not what the caller's
    // rectangle held.
    traced->left = -1;
    if (!g_ImageBits || x < 0 || y < 0 || x >= g_ImageWidth || y >= g_ImageHeight) return 0;
    int32_t h = g_ImageHeight;
    // The flip swaps top and bottom: with h = 100, image rows 10 to 19 become storage rows 80 to
    // 89.
    Rect p = {f.left, h - 1 - f.bottom, f.right, h - 1 - f.top};
    CursorHandle previous = ShowWaitCursor();
    int done = fill(h - 1 - y, p, ToStorageRows(t, h));
    SetCursor(previous);
    return done;
}

// The marked runs painted by RotatedRunPainter.
int PaintRotatedSpans(const PatternSource& source, uint8_t* image, uint8_t* plane,
                      const Rect& traced, RowSpanPair* undoSpans, const Rect& p, const Rect& t,
                      uint8_t* fillMask) {
    return PaintMarkedRuns(plane, traced, undoSpans,
                           RotatedRunPainter(source, image, p, t, fillMask));
}

} // namespace

int RotateFillRegion(int32_t x, int32_t y, const Rect& f, const Rect& t, Rect* traced) {
    return FillRegionAtPoint(
        x, y, f, t, traced, [&](int32_t row, const Rect& p, const Rect& ts) -> int {
            // Either way the mask is cleared over the traced rectangle before painting: here by
            // TraceAndPaintColourArea, below by PaintRotatedPatternSpans.
            if (ColourAreaPaintsAsItScans())
                return TraceAndPaintColourArea(
                    x, row, traced,
                    RotatedRunPainter(UndoPattern(), g_ImageBits, p, ts, g_FillMaskPlane));
            // g_FramePlane goes in twice, as the pattern's shape and as the plane of marked runs.
            // A trace that answers 0 skips the painting.
            return TraceColourArea(x, row, traced) &&
                   PaintRotatedPatternSpans(g_UndoBits, g_FramePlane, g_ImageBits, g_FramePlane,
                                            *traced, g_UndoRowSpans, p, ts);
        });
}

int HalfDropRotateFillRegion(int32_t x, int32_t y, const Rect& f, const Rect& t, Rect* traced) {
    return FillRegionAtPoint(
        x, y, f, t, traced, [&](int32_t row, const Rect& p, const Rect& ts) -> int {
            return TraceColourArea(x, row, traced) &&
                   PaintRotatedShiftedPatternSpans(g_UndoBits, g_FramePlane, g_ImageBits,
                                                   g_FramePlane, *traced, g_UndoRowSpans, p, ts);
        });
}

int PaintRotatedShiftedPatternSpans(const uint8_t* pattern, const uint8_t* shape, uint8_t* image,
                                    uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                                    const Rect& p, const Rect& t) {
    PatternSource source = {pattern, shape, size_t(g_ImageWidth)};
    return PaintRotatedSpans(source, image, plane, traced, undoSpans, p, t, nullptr);
}

int PaintRotatedPatternSpans(const uint8_t* pattern, const uint8_t* shape, uint8_t* image,
                             uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                             const Rect& p, const Rect& t) {
    ClearFillMaskFor(traced);
    PatternSource source = {pattern, shape, size_t(g_ImageWidth)};
    if (KnitWorkMode()) {
        // The knit painter gets the tiling as a function from image column and storage row to
        // pattern point.
        auto map = [&](int32_t x, int32_t row) { return RotatedPatternSourcePoint(x, row, p, t); };
        return KnitPaintSpansByMap(source, KnitUndoPatternPlanes(), traced, g_FillMaskPlane, map);
    }
    return PaintRotatedSpans(source, image, plane, traced, undoSpans, p, t, g_FillMaskPlane);
}

// RotatedFillPositionPixel reads the mask and the undo copy without a null test, so both are
// tested here.
int RotatedFillPositionShown() {
    return g_OverlayMode == 12 && g_LastFillRect.left != -1 && g_FillMaskPlane && g_UndoBits;
}

uint32_t RotatedFillPositionPixel(int32_t x, int32_t y) {
    RotateFillParams& r = g_RotateFillParams;
    // RotatedPatternSourcePoint turns about placeCentre, so this must come before the lookup.
    r.placeCentre = r.fillPosition;
    int32_t row = g_ImageHeight - 1 - y;
    size_t at = size_t(row) * size_t(g_ImageWidth) + size_t(x);
    const uint8_t* shown = g_UndoBits + at * kBytesPerPixel;
    if (g_FillMaskPlane[at]) {
        Point s = RotatedPatternSourcePoint(x, row, RotateFillPatternRect(), RotateFillTileRect());
        if (const uint8_t* v = UndoPattern().At(s)) shown = v;
    }
    return PixelValueAt(shown);
}

int FillPositionShown(int32_t overlayMode) {
    // For the rotated fill both the argument and g_OverlayMode must be 12, as
    // RotatedFillPositionShown tests the global itself.
    return (overlayMode == 11 && PatternPositionShown()) ||
           (overlayMode == 12 && RotatedFillPositionShown());
}

uint32_t FillPositionPixel(int32_t x, int32_t y) {
    return g_OverlayMode == 12 ? RotatedFillPositionPixel(x, y) : PatternPositionPixel(x, y);
}

void RepaintRotatedFillAtPosition(const Rect& lastFill) {
    // Right and bottom stay exclusive after clipping: in an image 640 wide, a right of 650 becomes
    // 640 and column 639 is the last painted.
    Rect r = lastFill;
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, g_ImageWidth), r.bottom = std::min(r.bottom, g_ImageHeight);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            // The value comes from the undo copy, not the image, so repeated repaints do not build
            // on each other.
            uint32_t v = RotatedFillPositionPixel(x, y);
            uint8_t* d = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
            // Blue is stored first: 0x112233 becomes the bytes 0x33, 0x22, 0x11.
            d[0] = uint8_t(v), d[1] = uint8_t(v >> 8), d[2] = uint8_t(v >> 16);
        }
}

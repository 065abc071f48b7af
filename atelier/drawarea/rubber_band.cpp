/*
 * Draws over the window directly and erases by copying pixels back from a buffer that shares the
 * window's coordinates. Spans go through a SpanSurface that is opened and closed within one call,
 * or to the knit versions in the knit work modes. Drawing and erasing an outline both get their
 * rectangle from ImageRectOutlineBounds, so they match as long as the corners and the view are the
 * same in both calls.
 */
#include "drawarea/rubber_band.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "knitedit/knit_shape_preview.h"
#include "knits2/knits2_marks.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

namespace {

constexpr Colour kOutlineColour = MakeColour(255, 255, 0);

// Window column of image column x and window row of image row y in the shown scaled image.
int32_t TableColumn(const SpanView& v, int32_t x) {
    return int32_t(v.reverseColumns[std::clamp(x, 0, g_ImageWidth - 1)] & kWindowIndexMask);
}

int32_t TableRow(const SpanView& v, int32_t y) {
    // The row table counts from the bottom on both sides, so y is flipped going in and the result
    // coming out. With an image 100 high and extent.bottom 200, y = 0 reads entry 99, and a value
    // of 198 there gives window row 1.
    int32_t bottomUp = g_ImageHeight - 1 - std::clamp(y, 0, g_ImageHeight - 1);
    return v.extent.bottom - 1 - int32_t(v.reverseRows[bottomUp] & kWindowIndexMask);
}

// Image rectangle r (inclusive corners) relative to the view origin.
Rect ScaledOutline(const SpanView& v, const Rect& r) {
    // The + 1 turns the inclusive last column and row into exclusive edges.
    return {TableColumn(v, r.left - v.vx), TableRow(v, r.top - v.vy),
            TableColumn(v, r.right - v.vx) + 1, TableRow(v, r.bottom - v.vy) + 1};
}

Rect CellOutline(const SpanView& v, const Rect& r) {
    int32_t cw = v.cellWidth, ch = v.cellHeight;
    int32_t l = r.left - v.vx, t = r.top - v.vy, rr = r.right - v.vx, b = r.bottom - v.vy;
    // With grid cells the frame lies one pixel inside the block of cells. For cells 8 wide and
    // columns 2 to 3 it runs from 17 to 31, against 16 to 32 without a grid.
    if (v.gridCells) return {cw * l + 1, ch * t + 1, cw * rr + cw - 1, ch * b + ch - 1};
    return {cw * l, ch * t, cw * (rr + 1), ch * (b + 1)};
}

void BlitBack(DcHandle dc, DcHandle memory, const Rect& r) {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
}

} // namespace

void RubberBandPaintSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, const RowSpanPair* spans) {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        return KnitRubberBandPaintSpans(window, left, top, right, bottom, spans);
    }
    SpanSurface s;
    if (!OpenSpanSurface(window, 0, &s)) return;
    DrawSpanRows(s, top, bottom, spans);
    CloseSpanSurface(&s);
}

void RubberBandEraseSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, const RowSpanPair* spans) {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        return KnitRubberBandEraseSpans(window, left, top, right, bottom, spans);
    }
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    EraseSpanRows(s, top, bottom, spans);
    CloseSpanSurface(&s);
}

void RubberBandEraseSpanRow(DcHandle dc, DcHandle memory, int32_t left, int32_t right, int32_t y,
                            const SpanView& view) {
    // S1 takes the common path here, although it has its own versions of the two functions above.
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2RubberBandEraseSpanRow(dc, memory, left, right, y, view);
    EraseSpanRowAtZoom(dc, memory, left, right, y, view);
}

Rect ImageRectOutlineBounds(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Rect r = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    SpanView v = MakeSpanView(window);
    // Levels of 0 and below look their edges up in the zoom tables; higher levels multiply by the
    // cell size.
    return v.level <= 0 ? ScaledOutline(v, r) : CellOutline(v, r);
}

void OutlineImageRect(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == -1 || x2 == -1) return;
    Rect r = ImageRectOutlineBounds(window, x1, y1, x2, y2);
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    BrushHandle yellow = CreateSolidBrush(kOutlineColour);
    FrameRect(dc, r, yellow);
    DeleteObject(yellow);
    ReleaseWindowDc(window, dc);
}

void EraseImageRectOutline(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == -1 || x2 == -1 || !g_hBackBuffer) return;
    Rect r = ImageRectOutlineBounds(window, x1, y1, x2, y2);
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, g_hBackBuffer);
    // Four one-pixel strips cover what FrameRect drew. The corners are copied twice, which changes
    // nothing.
    BlitBack(dc, memory, {r.left, r.top, r.right, r.top + 1});
    BlitBack(dc, memory, {r.left, r.bottom - 1, r.right, r.bottom});
    BlitBack(dc, memory, {r.left, r.top, r.left + 1, r.bottom});
    BlitBack(dc, memory, {r.right - 1, r.top, r.right, r.bottom});
    // The back buffer must leave the memory DC before the DC is deleted: the bitmap lives on, and
    // a bitmap can be selected into only one DC at a time.
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(window, dc);
}

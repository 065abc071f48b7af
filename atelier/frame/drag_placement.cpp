/*
 * Places a dragged rectangle by one of its drag points and puts the screen back where its previous
 * position stood. Placement is pure arithmetic in image pixels, clamped to the image. Restoring
 * clips the old and new rectangles to the view, turns them into window pixels where the view has
 * no whole cells, and copies from g_hBackBuffer the strips the new rectangle leaves. The back
 * buffer must be laid out like the window, because every copy uses the same coordinates on both
 * sides.
 */
#include "frame/drag_placement.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

namespace {

// An inclusive rectangle clipped to the view; left -1 when nothing of it shows.
Rect ClipToView(Rect r) {
    if (r.left == -1) return r;
    const Rect& v = g_VisibleRect;
    // The visible rectangle excludes its right and bottom edges while r includes them, hence the -
    // 1. With 100 to 300 visible, columns 250 to 349 become 250 to 299.
    r = {std::max(r.left, v.left), std::max(r.top, v.top), std::min(r.right, v.right - 1),
         std::min(r.bottom, v.bottom - 1)};
    if (r.right < r.left || r.bottom < r.top) r.left = -1;
    return r;
}

// Fit and percentage views: the image rectangle as the window pixels that sample it,
// inclusive, relative to the window position of the view's origin.
Rect ToWindowRect(const Rect& r, const Rect& extent, const Rect& origin, const uint32_t* columns,
                  const uint32_t* rows) {
    if (r.left == -1) return r;
    // The conversion takes and gives exclusive edges, so 1 is added going in and subtracted coming
    // out. In a reduced view a thin rectangle can fall between the sampled pixels; it then comes
    // back empty and counts as none.
    Rect w =
        ImageRectToWindowRect(extent, {r.left, r.top, r.right + 1, r.bottom + 1}, columns, rows);
    if (w.right <= w.left || w.bottom <= w.top) return {-1, 0, 0, 0};
    return {std::max(w.left - origin.left, 0), std::max(w.top - origin.top, 0),
            std::max(w.right - origin.left - 1, 0), std::max(w.bottom - origin.top - 1, 0)};
}

void ToWindowRects(Rect* oldRect, Rect* newRect) {
    Size shown = EffectiveZoomLevel() == 0 ? Size{g_ViewClient.right - g_ViewClient.left,
                                                  g_ViewClient.bottom - g_ViewClient.top}
                                           : ShownImageSize();
    Rect extent = {0, 0, shown.cx, shown.cy};
    if (extent.right < 1 || extent.bottom < 1) {
        oldRect->left = newRect->left = -1;
        return;
    }
    const ZoomTables& t = GetZoomTables(extent.right, extent.bottom, 2);
    // Fit view starts at the window's corner. In a percentage view the tables cover the whole
    // shown image, so the position of the visible part has to be subtracted.
    Rect origin =
        EffectiveZoomLevel() == 0
            ? Rect{0, 0, 0, 0}
            : ImageRectToWindowRect(extent, g_VisibleRect, t.reverseColumns, t.reverseRows);
    *oldRect = ToWindowRect(*oldRect, extent, origin, t.reverseColumns, t.reverseRows);
    *newRect = ToWindowRect(*newRect, extent, origin, t.reverseColumns, t.reverseRows);
}

void Blit(DcHandle dc, DcHandle memory, int32_t l, int32_t t, int32_t r, int32_t b) {
    BlitImageRectAtZoom(dc, memory, l, t, r, b);
}

// Up to four strips of the old rectangle that the new one leaves; the top and bottom strips
// run to the new right edge, where the back buffer holds the unchanged screen.
void RestoreStrips(DcHandle dc, DcHandle memory, const Rect& o, const Rect& n) {
    // Without an overlap the strips below would reach past the old rectangle, so it is copied
    // whole.
    if (n.left == -1 || o.left > n.right || o.right < n.left || o.top > n.bottom ||
        o.bottom < n.top) {
        Blit(dc, memory, o.left, o.top, o.right, o.bottom);
        return;
    }
    // Moving from (10,10)-(19,19) to (13,12)-(22,21) copies columns 10 to 12 over the full old
    // height, then rows 10 and 11 from column 10 to 22.
    if (o.left < n.left) Blit(dc, memory, o.left, o.top, n.left - 1, o.bottom);
    if (o.right > n.right) Blit(dc, memory, n.right + 1, o.top, o.right, o.bottom);
    if (o.top < n.top) Blit(dc, memory, o.left, o.top, n.right, n.top - 1);
    if (o.bottom > n.bottom) Blit(dc, memory, o.left, n.bottom + 1, n.right, o.bottom);
}

} // namespace

Rect HangRectAtDragPoint(int32_t x, int32_t y, int32_t dragPoint, int32_t w, int32_t h) {
    int32_t left = x, top = y;
    switch (dragPoint) {
    case 0:
        left = x - w / 2, top = y - h / 2;
        break;
    case 1:
        left = x, top = y - h + 1;
        break;
    case 2:
        left = x - w + 1, top = y - h + 1;
        break;
    case 3:
        left = x - w + 1, top = y;
        break;
    }
    // A 30 pixel wide rectangle wanted at column 85 of a 100 pixel image moves to 70 and ends at
    // 99. The size is kept; only the position gives way.
    left = std::min(std::max(left, 0), g_ImageWidth - w);
    top = std::min(std::max(top, 0), g_ImageHeight - h);
    return {left, top, left + w - 1, top + h - 1};
}

// g_FrameRect has exclusive right and bottom edges, so the differences are the full size: a frame
// from 10 to 50 gives 40 columns, and the result's right edge is left + 39.
Rect PlaceRectAtDragPoint(int32_t x, int32_t y, int32_t dragPoint) {
    return HangRectAtDragPoint(x, y, dragPoint, g_FrameRect.right - g_FrameRect.left,
                               g_FrameRect.bottom - g_FrameRect.top);
}

void BlitImageRectAtZoom(DcHandle dest, DcHandle source, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) {
    int32_t w = right - left + 1, h = bottom - top + 1;
    if (w < 1 || h < 1) return;
    int32_t cw, ch;
    if (!CellViewSize(&cw, &ch)) {
        BitBlt(dest, left, top, w, h, source, left, top, SRCCOPY);
        return;
    }
    // With 4 pixel cells and the view starting at column 100, columns 102 to 104 become 12 window
    // pixels from x = 8.
    int32_t x = (left - g_VisibleRect.left) * cw, y = (top - g_VisibleRect.top) * ch;
    BitBlt(dest, x, y, w * cw, h * ch, source, x, y, SRCCOPY);
}

void RestoreScreenUnderRect(WindowHandle window, int32_t oldLeft, int32_t oldTop, int32_t oldRight,
                            int32_t oldBottom, int32_t newLeft, int32_t newTop, int32_t newRight,
                            int32_t newBottom) {
    if (oldLeft == -1 || !g_hBackBuffer) return;
    Rect o = ClipToView({oldLeft, oldTop, oldRight, oldBottom});
    Rect n = ClipToView({newLeft, newTop, newRight, newBottom});
    if (o.left == -1) return;
    int32_t cw, ch;
    // Clipping has to come first, while both rectangles are still image pixels. The conversion can
    // itself leave the old one without a window pixel, so it is tested again afterwards.
    if (!CellViewSize(&cw, &ch)) ToWindowRects(&o, &n);
    if (o.left == -1) return;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, g_hBackBuffer);
    RestoreStrips(dc, memory, o, n);
    // The back buffer outlives this call, so it is taken out of the memory DC before that is
    // deleted.
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(window, dc);
}

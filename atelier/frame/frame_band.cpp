/*
 * Draws a one-pixel band around an image rectangle on the window and removes it again by copying
 * the same pixels from the back buffer. Both directions get their window rectangle from
 * BandBounds, so equal corners give equal lines as long as the view has not moved or zoomed in
 * between.
 */
#include "frame/frame_band.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/rubber_band.h"
#include "frame/frame_settings.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>

namespace {

// The window rectangle of the band's outline; 0 when there is none.
int BandBounds(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rect* r) {
    if (x1 == -1 || x2 == -1) return 0;
    // The corners are sorted, then clipped: in an image 100 wide, 120 and 80 give columns 80 to
    // 99. With 120 and 130 the left edge stays at 120, past the right one at 99, and there is no
    // band.
    int32_t left = std::max(std::min(x1, x2), 0),
            right = std::min(std::max(x1, x2), g_ImageWidth - 1);
    int32_t top = std::max(std::min(y1, y2), 0),
            bottom = std::min(std::max(y1, y2), g_ImageHeight - 1);
    if (right < left || bottom < top) return 0;
    *r = ImageRectOutlineBounds(window, left, top, right, bottom);
    return r->right > r->left && r->bottom > r->top;
}

void Blit(DcHandle dc, DcHandle memory, const Rect& r) {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
}

} // namespace

void DrawRubberBand(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Knit S2 needs no twin: the band is clipped to the image and ImageRectOutlineBounds lays
    // it on the step's cells.
    Rect r;
    if (!BandBounds(window, x1, y1, x2, y2, &r)) return;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    BrushHandle brush = CreateSolidBrush(g_FrameColour);
    FrameRect(dc, r, brush);
    DeleteObject(brush);
    ReleaseWindowDc(window, dc);
}

void EraseRubberBand(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Rect r;
    if (!g_hBackBuffer || !BandBounds(window, x1, y1, x2, y2, &r)) return;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, g_hBackBuffer);
    // Only the four border lines are copied, so whatever was drawn inside the band stays. The
    // right and bottom edges are exclusive, which puts the last lines at - 1.
    Blit(dc, memory, {r.left, r.top, r.right, r.top + 1});
    Blit(dc, memory, {r.left, r.bottom - 1, r.right, r.bottom});
    Blit(dc, memory, {r.left, r.top, r.left + 1, r.bottom});
    Blit(dc, memory, {r.right - 1, r.top, r.right, r.bottom});
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(window, dc);
}

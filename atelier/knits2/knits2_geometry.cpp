/*
 * Converts between window pixels and image cells for the Knit S2 view, and scrolls, zooms and
 * frames that view. KnitS2CellView supplies the cell size of the current step; when it has none,
 * the point, rectangle and scroll functions hand over to their plain counterparts, while the
 * layout and margin functions do nothing. The visible rectangle is counted in image pixels with
 * exclusive right and bottom edges, and one image pixel covers one cell of w by h window pixels.
 */
#include "knits2/knits2_geometry.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "drawarea/view_layout.h"
#include "knits2/knits2_images.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

namespace {

int32_t ClientWidth() {
    return g_ViewClient.right - g_ViewClient.left;
}
int32_t ClientHeight() {
    return g_ViewClient.bottom - g_ViewClient.top;
}

// One axis of the visible rectangle: the clamp to the image's far side first, 0 last.
void VisibleSpan(int32_t origin, int32_t count, int32_t size, int32_t* first, int32_t* end) {
    *first = std::max(std::min(std::max(origin, 0), size - count), 0);
    *end = std::min(*first + count, size);
}

Rect CellRectAt(int32_t x, int32_t y, int32_t w, int32_t h, int centred) {
    // Rounded up, so a partly visible cell counts: 800 pixels at a cell width of 30 give 27
    // columns. When centred, the origin moves back by 13 of them before VisibleSpan clamps it to
    // the image.
    int32_t columns = (ClientWidth() + w - 1) / w, rows = (ClientHeight() + h - 1) / h;
    if (centred) {
        x -= columns / 2;
        y -= rows / 2;
    }
    Rect r;
    VisibleSpan(x, columns, g_ImageWidth, &r.left, &r.right);
    VisibleSpan(y, rows, g_ImageHeight, &r.top, &r.bottom);
    return r;
}

int32_t PanStepOfView() {
    // Closer views pan by fewer image pixels: level 1 gives 10 and level 5 gives 2. A result of 0
    // leaves the origin where it is.
    if (g_ZoomLevel >= 1 && g_ZoomLevel <= 5) return 2 * (6 - g_ZoomLevel);
    if (g_ZoomLevel != -1 || g_ViewPercent <= 0) return 0;
    if (g_ViewPercent >= 50) return 2 * (17 - g_ViewPercent / 10);
    return int32_t(4000.0 / g_ViewPercent);
}

} // namespace

// On 1 both sizes are positive, so callers may divide by them. On 0 the outputs are left unset and
// must not be read.
int KnitS2CellView(int32_t* width, int32_t* height) {
    int32_t step = KnitS2CurrentStep();
    if (step < 0 || g_KnitS2CellWidths[step] <= 0 || g_KnitS2CellHeights[step] <= 0) return 0;
    *width = g_KnitS2CellWidths[step];
    *height = g_KnitS2CellHeights[step];
    return 1;
}

Point KnitS2WindowToImagePoint(WindowHandle window, int32_t x, int32_t y) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return WindowToPlainImagePoint(window, x, y);
    // With a cell width of 12, a point 50 pixels into the client and a visible left of 100 give
    // column 104. The result is not clamped to the image.
    return {(x - g_ViewClient.left) / w + g_VisibleRect.left,
            (y - g_ViewClient.top) / h + g_VisibleRect.top};
}

Rect KnitS2GetVisibleImageRect(WindowHandle window, int32_t x, int32_t y) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return GetPlainVisibleImageRect(window, x, y, 0);
    return CellRectAt(x, y, w, h, 0);
}

Rect KnitS2GetViewRectCentredOn(WindowHandle window, int32_t x, int32_t y) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return GetPlainVisibleImageRect(window, x, y, 1);
    return CellRectAt(x, y, w, h, 1);
}

void KnitS2ScrollView(WindowHandle window, const Rect& o, const Rect& n) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return ScrollPlainView(window, o, n);
    if (o == n) return;
    // Views that share no cell have nothing to move, so the whole window is redrawn at once.
    if (o.right <= n.left || o.left >= n.right || o.bottom <= n.top || o.top >= n.bottom) {
        InvalidateRect(window, nullptr, false);
        UpdateWindow(window);
        return;
    }
    // The picture moves against the view: going from column 10 to 13 at a cell width of 20 shifts
    // it by -60 pixels.
    ScrollDrawArea(window, (o.left - n.left) * w, (o.top - n.top) * h);
    if (!g_BackBufferSync) return;
    UpdateBackBufferRect(window, {std::max(o.left, n.left), std::max(o.top, n.top),
                                  std::min(o.right, n.right), std::min(o.bottom, n.bottom)});
}

Point KnitS2GetPanOrigin(int32_t x, int32_t y) {
    int32_t s = PanStepOfView();
    int32_t zone = GetPanZone(x, y);
    // The zones form a 3 by 3 grid numbered by rows, so zone 5 moves right only and zone 4 stays
    // put. Only the near edges are clamped here.
    return {std::max(g_VisibleRect.left + (zone % 3 - 1) * s, 0),
            std::max(g_VisibleRect.top + (zone / 3 - 1) * s, 0)};
}

Point KnitS2ZoomOriginAtCursor(int32_t level, Point p, Point anchor) {
    // The step is that of the level being zoomed to, not the current one. The origin lies as many
    // new cells before the anchor as fit between the window's zero and p, and it can be negative.
    int32_t step = KnitS2StepOf(level, g_ViewPercent);
    if (step < 0) return PlainZoomOriginAtCursor(level, p, anchor);
    int32_t w = std::max(g_KnitS2CellWidths[step], 1), h = std::max(g_KnitS2CellHeights[step], 1);
    return {anchor.x - p.x / w, anchor.y - p.y / h};
}

int KnitS2CellLayoutRect(Rect* window, int32_t t) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return 0;
    const Rect& box = g_DrawAreaClient;
    int32_t bw = box.right - box.left, bh = box.bottom - box.top;
    // Only whole cells fit, after t pixels at the left and top and 4 spare ones. A box 800 wide
    // from 0 with t 20 and cells of 30 gives 25 cells, so the window spans 35 to 785.
    int32_t width = w * std::max((bw - t - 4) / w, 0);
    int32_t height = h * std::max((bh - t - 4) / h, 0);
    int32_t x = box.left + (bw - t - width) / 2 + t;
    int32_t y = box.top + (bh - t - height) / 2 + t;
    *window = {x, y, x + width, y + height};
    return 1;
}

void FillKnitS2Margins(WindowHandle window) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return;
    int32_t right = (g_VisibleRect.right - g_VisibleRect.left) * w;
    int32_t bottom = (g_VisibleRect.bottom - g_VisibleRect.top) * h;
    // Margins appear only where the image ends before the client does: 20 columns of 30 pixels in
    // a client of 800 leave a strip 200 wide.
    if (right >= ClientWidth() && bottom >= ClientHeight()) return;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    uint32_t c = g_BackgroundColour;
    BrushHandle brush = CreateSolidBrush(MakeColour(c & 255, (c >> 8) & 255, (c >> 16) & 255));
    if (right < ClientWidth()) FillRect(dc, {right, 0, ClientWidth(), ClientHeight()}, brush);
    // This strip stops at right, because the one beside it already covers the full height.
    if (bottom < ClientHeight()) FillRect(dc, {0, bottom, right, ClientHeight()}, brush);
    DeleteObject(brush);
    ReleaseWindowDc(window, dc);
    // The back buffer keeps what the window shows.
    if (!g_BackBufferSync) return;
    CopyWindowToBackBuffer(window, {right, 0, ClientWidth(), ClientHeight()});
    CopyWindowToBackBuffer(window, {0, bottom, right, ClientHeight()});
}

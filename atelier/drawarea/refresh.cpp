#include "drawarea/refresh.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/renderers.h"
#include "drawarea/view_geometry.h"
#include "shell/alloc.h"

#include <algorithm>

DisplayBuffer g_DisplayBuffer = {};

namespace {

// Lets the renderers store a 4-byte word at the last pixel whatever the stride.
constexpr size_t kDisplaySpareBytes = 10;

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Levels -1 and 0: the rectangle sampled through the tables of the scaled image.
int RenderScaled(const Rect& r, int32_t level, Rect* windowRect) {
    Size extent = level == -1 ? ShownImageSize()
                              : Size{g_ViewClient.right - g_ViewClient.left,
                                     g_ViewClient.bottom - g_ViewClient.top};
    if (extent.cx < 1 || extent.cy < 1) return 0;
    const ZoomTables& t = GetZoomTables(extent.cx, extent.cy, 2);
    Rect whole = {0, 0, extent.cx, extent.cy};
    Rect w = ImageRectToWindowRect(whole, r, t.reverseColumns, t.reverseRows);
    if (IsEmpty(w)) return 0;
    Rect place = w;
    if (level == -1) {
        Rect origin = ImageRectToWindowRect(whole, g_VisibleRect, t.reverseColumns, t.reverseRows);
        place = {w.left - origin.left, w.top - origin.top, w.right - origin.left,
                 w.bottom - origin.top};
    }
    int32_t width = w.right - w.left, height = w.bottom - w.top;
    uint8_t* buffer = ReserveDisplayBuffer(width, height);
    RenderFitView(g_ImageBits, buffer, w.left, extent.cy - w.bottom, width, height,
                  g_DisplayBuffer.stride, t.columns, t.rows);
    // The fit overlay pass (RenderFitOverlay) follows here in every work mode.
    *windowRect = place;
    return 1;
}

} // namespace

int32_t DisplayStride(int32_t width) {
    return width / 8 * 8 + 8;
}

uint8_t* ReserveDisplayBuffer(int32_t width, int32_t height) {
    int32_t stride = DisplayStride(width);
    size_t bytes = size_t(stride) * size_t(height) * 3 + kDisplaySpareBytes;
    if (bytes > g_DisplayBuffer.capacity) {
        FreeBlock(g_DisplayBuffer.bits);
        g_DisplayBuffer.bits = static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
        g_DisplayBuffer.capacity = bytes;
    }
    g_DisplayBuffer.width = width;
    g_DisplayBuffer.height = height;
    g_DisplayBuffer.stride = stride;
    return g_DisplayBuffer.bits;
}

void FreeDisplayBuffer() {
    FreeBlock(g_DisplayBuffer.bits);
    g_DisplayBuffer = {};
}

int RenderImageRect(Rect r, Rect* windowRect) {
    if (r.left == -1 || !g_ImageBits) return 0;
    // The view may reach past a small image; only image pixels are ever read.
    r = Intersect(Intersect(r, g_VisibleRect), {0, 0, g_ImageWidth, g_ImageHeight});
    if (IsEmpty(r)) return 0;
    // Vector Mode: the layer walk (slots 9 and 8 through RenderLayer) draws here once layers
    // exist.
    if (g_WorkMode == 4) return 0;
    int32_t level = EffectiveZoomLevel();
    if (level == -1 || level == 0) return RenderScaled(r, level, windowRect);
    // Levels 4 and 5: the cell renderers (RenderCellView12, RenderCellView20 and their grid
    // variants; in work mode 2 with r widened by one row up and down) draw here once they exist.
    if (level >= 4) return 0;
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    int32_t width = (r.right - r.left) * cw, height = (r.bottom - r.top) * ch;
    int32_t x = (r.left - g_VisibleRect.left) * cw, y = (r.top - g_VisibleRect.top) * ch;
    uint8_t* buffer = ReserveDisplayBuffer(width, height);
    int32_t stride = g_DisplayBuffer.stride;
    if (level == 1)
        RenderView1x(buffer, width, height, g_ImageWidth, stride, r.left, r.top, r.right, r.bottom);
    if (level == 2)
        RenderView2x(buffer, width, height, g_ImageWidth, stride, r.left, r.top, r.right, r.bottom);
    if (level == 3)
        RenderView4x(buffer, width, height, g_ImageWidth, stride, r.left, r.top, r.right, r.bottom);
    *windowRect = {x, y, x + width, y + height};
    return 1;
}

void RefreshImageRect(WindowHandle, Rect r) {
    // Work mode 3: KnitS2RefreshImageRect (Knit S2) takes this call.
    if (g_WorkMode == 3) return;
    Rect place;
    RenderImageRect(r, &place);
    // The window layer's blit of g_DisplayBuffer to the window at `place` (and into the back
    // buffer while g_BackBufferSync is 1) joins here, then UM_REDRAW_VIEW (0, 0) to the
    // Repeated View window g_hRepeatArea when it exists.
}

// Knit S2's preview of the current stitch inside its placement rectangle: stitch cells in the
// cell views, a flat block of the current colour in the fit and small percentage views.
#include "knit/stitch_placement.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/view_geometry.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_tool_preview.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_previews.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>

namespace {

// The placement the pixel rule lays the stitch from; the rule has no other way to learn it.
Rect s_PreviewPlacement = {-1, 0, 0, 0};

uint32_t CurrentColourWord() {
    return uint32_t(g_CurrentColour[0]) | uint32_t(g_CurrentColour[1]) << 8 |
           uint32_t(g_CurrentColour[2]) << 16;
}

// The column needs no modulo, as the shown part lies inside one copy of the stitch: with the
// placement at 10, a run from 13 starts at column 3.
void PlacementPixels(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    const Rect& p = s_PreviewPlacement;
    for (int32_t i = 0; i < count; ++i)
        out[i] = {CurrentColourWord(), uint8_t(g_CurrentStitch), uint8_t(left + i - p.left),
                  uint8_t(y - p.top), 0};
}

void Show(WindowHandle window, const uint8_t* bits, int32_t stride, Point at, int32_t width,
          int32_t height) {
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    // The stride is counted in pixels up to here, while the blit takes it in bytes.
    BlitBgrBuffer(dc, at.x, at.y, {bits, width, height, stride * kBytesPerPixel}, nullptr);
    ReleaseWindowDc(window, dc);
}

void ShowCells(WindowHandle window, const Rect& visible, int32_t cw, int32_t ch) {
    int32_t width = (visible.right - visible.left) * cw;
    int32_t height = (visible.bottom - visible.top) * ch;
    uint8_t* block = ReserveToolPreviewBuffer(width, height);
    if (!block) return;
    DrawStitchPlacementCells(block, g_ToolPreviewBuffer.stride, visible, cw, ch);
    // The block goes where its first image pixel lies in the view: a visible part from 12, in a
    // view from 10 with cells 8 pixels wide, lands at x = 16.
    const Rect& v = g_VisibleRect;
    Show(window, block, g_ToolPreviewBuffer.stride,
         {(visible.left - v.left) * cw, (visible.top - v.top) * ch}, width, height);
}

} // namespace

void DrawStitchPlacementCells(uint8_t* block, int32_t stride, const Rect& visible, int32_t cw,
                              int32_t ch) {
    // A see-through pixel whose cell below puts nothing there shows black, not what the
    // reused buffer held.
    ClearKnitS2PreviewBlock(block, stride, visible.right - visible.left,
                            visible.bottom - visible.top);
    // The pixels come from PlacementPixels and not from the image, so the stitch shows without
    // being written. That rule reads s_PreviewPlacement, which must be set by then.
    RenderKnitCells(block, stride, visible, cw, ch, 0, PlacementPixels);
}

void FillBufferCurrentColour(WindowHandle window, const Rect& visible) {
    int32_t level = EffectiveZoomLevel();
    // At level -1 the tables scale to the whole shown image, which the window may show only in
    // part; at other levels they scale to the client area.
    Size extent = level == -1 ? ShownImageSize()
                              : Size{g_ViewClient.right - g_ViewClient.left,
                                     g_ViewClient.bottom - g_ViewClient.top};
    if (extent.cx < 1 || extent.cy < 1) return;
    const ZoomTables& t = GetZoomTables(extent.cx, extent.cy, 2);
    Rect all = {0, 0, extent.cx, extent.cy};
    Rect w = ImageRectToWindowRect(all, visible, t.reverseColumns, t.reverseRows);
    int32_t width = w.right - w.left, height = w.bottom - w.top;
    // A small placement can shrink to no screen pixels at all, and then nothing is drawn.
    if (width < 1 || height < 1) return;
    uint8_t* block = ReserveDisplayBuffer(width, height);
    int32_t stride = g_DisplayBuffer.stride;
    for (int32_t y = 0; y < height; ++y)
        FillPixels24(block + size_t(y) * size_t(stride) * kBytesPerPixel, size_t(width),
                     CurrentColourWord());
    Point at = {w.left, w.top};
    // The percentage views scroll the whole scaled image under the window.
    if (level == -1) {
        // The view's own place in the scaled image is subtracted: a block at 500 in a view that
        // starts at 420 is drawn at 80.
        Rect o = ImageRectToWindowRect(all, g_VisibleRect, t.reverseColumns, t.reverseRows);
        at = {w.left - o.left, w.top - o.top};
    }
    Show(window, block, stride, at, width, height);
}

void DrawStitchPlacementPreview(WindowHandle window, const Rect& placement) {
    if (placement.left < 0 || g_CurrentStitch < 0 || !g_ImageBits) return;
    const Rect& v = g_VisibleRect;
    // The placement is inclusive and the other limits are exclusive, hence the + 1: columns 10 to
    // 17 become 10 to 18. The result lies inside the placement, the view and the image at once.
    Rect visible = {std::max({placement.left, v.left, 0}), std::max({placement.top, v.top, 0}),
                    std::min({placement.right + 1, v.right, g_ImageWidth}),
                    std::min({placement.bottom + 1, v.bottom, g_ImageHeight})};
    if (visible.right <= visible.left || visible.bottom <= visible.top) return;
    // The uncut placement is stored, so a stitch partly out of view still shows the columns and
    // rows that belong there.
    s_PreviewPlacement = placement;
    int32_t cw, ch;
    if (KnitS2CellView(&cw, &ch)) return ShowCells(window, visible, cw, ch);
    FillBufferCurrentColour(window, visible);
}

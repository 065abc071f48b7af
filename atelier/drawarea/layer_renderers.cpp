/*
 * Draws one layer's pixels over a view's target buffer, by one of two paths that RenderLayer picks
 * from the zoom level. Levels -1 and 0 sample the layer through column and row tables that give
 * the image position of each target pixel. Levels 1 to 5 end in RenderBlockView with a fixed n and
 * grid flag. RenderLayer stops early for a layer that is hidden or has no pixels; the routines it
 * calls do not test this again.
 */
#include "drawarea/layer_renderers.h"

#include "drawarea/block_view.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"

namespace {

void RenderLayerBlocks(uint8_t* target, int32_t width, int32_t height, int32_t stride, int32_t left,
                       int32_t top, int32_t right, int32_t bottom, int32_t n, int32_t grid,
                       int32_t slot) {
    RenderBlockView(target, width, height, stride, {left, top, right, bottom}, n, grid,
                    &g_LayerTable[slot]);
}

// Modes 0 to 3 and 8 of the fit view: the sampled layer pixels inside the slot's bounds.
void RenderLayerFitPixels(uint8_t* target, const uint32_t* columns, const uint32_t* rows,
                          int32_t width, int32_t height, int32_t stride, const LayerRecord& layer) {
    const Rect& b = layer.bounds;
    // The layer's block covers only its bounds, bw x bh pixels, bottom row first and without
    // padding.
    int32_t bw = b.right - b.left, bh = b.bottom - b.top;
    // A layer pixel equal to this colour in all three bytes is skipped, so what the target already
    // holds shows through.
    Colour g = g_LayerGroundColour;
    uint8_t gb = ColourBlue(g), gg = ColourGreen(g), gr = ColourRed(g);
    for (int32_t j = 0; j < height; ++j) {
        // A row entry is a pixel index counted from the bottom row; dividing gives the row, and
        // the subtraction makes it count from the top. With width 100 and height 50, entry 300 is
        // row 3 from below, so y = 46.
        int32_t y = g_ImageHeight - 1 - int32_t(rows[j] / uint32_t(g_ImageWidth));
        if (y < b.top || y >= b.bottom) continue;
        // Turns y back to the layer's bottom-up order: for bounds from 40 to 48, y = 46 lies in
        // row 8 - 1 - 6 = 1.
        const uint8_t* s = layer.bits + size_t(bh - 1 - (y - b.top)) * size_t(bw) * 3;
        uint8_t* d = target + size_t(j) * size_t(stride) * 3;
        for (int32_t i = 0; i < width; ++i, d += 3) {
            int32_t x = int32_t(columns[i]);
            // The loop header still advances d, so the pixels after a skipped one keep their
            // place.
            if (x < b.left || x >= b.right) continue;
            const uint8_t* p = s + size_t(x - b.left) * 3;
            if (p[0] == gb && p[1] == gg && p[2] == gr) continue;
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }
}

} // namespace

void RenderLayer(WindowHandle, const Rect& rect, uint8_t* target, int32_t stride, int32_t width,
                 int32_t height, const uint32_t* columnTable, const uint32_t* rowTable,
                 const uint32_t*, const uint32_t*, int32_t slot) {
    const LayerRecord& layer = g_LayerTable[slot];
    if (!layer.shown || !layer.bits) return;
    int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    int32_t w = g_ImageWidth;
    switch (g_ZoomLevel) {
    case -1:
    case 0: {
        // The height that the rectangle is measured in: the client area at level 0, the shown
        // image at -1.
        int32_t extent =
            g_ZoomLevel == 0 ? g_ViewClient.bottom - g_ViewClient.top : ShownImageSize().cy;
        // The row table counts from the bottom of the view, so the first row needed is the gap
        // below the rectangle: extent 600 and b 500 give 100.
        RenderLayerFitView(g_ImageBits, target, g_FramePlane, l, extent - b, width, height, stride,
                           height, columnTable, rowTable, slot);
        return;
    }
    case 1:
        RenderLayerView1x(target, width, height, w, stride, l, t, r, b, slot);
        return;
    case 2:
        RenderLayerView2x(target, width, height, w, stride, l, t, r, b, slot);
        return;
    case 3:
        RenderLayerView4x(target, width, height, w, stride, l, t, r, b, slot);
        return;
    case 4:
        if (g_GridState)
            RenderLayerCellView12Grid(target, width, height, w, stride, l, t, r, b, slot);
        else
            RenderLayerCellView12(target, width, height, w, stride, l, t, r, b, slot);
        return;
    case 5:
        if (g_GridState)
            RenderLayerCellView20Grid(target, width, height, w, stride, l, t, r, b, slot);
        else
            RenderLayerCellView20(target, width, height, w, stride, l, t, r, b, slot);
        return;
    // At other zoom levels the target stays as it is.
    default:
        return;
    }
}

void RenderLayerFitView(const uint8_t*, uint8_t* target, const uint8_t*, int32_t left,
                        int32_t firstRow, int32_t width, int32_t height, int32_t stride, int32_t,
                        const uint32_t* columnTable, const uint32_t* rowTable, int32_t slot) {
    int32_t mode = g_OverlayMode;
    // Both tables are shifted so that index 0 belongs to the target's first column and first row
    // in memory.
    const uint32_t* columns = columnTable + left;
    const uint32_t* rows = rowTable + firstRow;
    // RenderFitPicture is not given the slot, so the layer's own pixels play no part here. The
    // test comes before the range check, which therefore applies only to the remaining modes.
    if (IsPictureMode(mode)) {
        RenderFitPicture(target, width, height, stride, columns, rows, 0);
        return;
    }
    if (mode < 0 || mode > 8) return;
    RenderLayerFitPixels(target, columns, rows, width, height, stride, g_LayerTable[slot]);
}

// Neither this view nor the 2x one tests the work mode, so both draw layers in modes 2 and 3 too.
// The unnamed parameter takes the image width, which goes unused.
void RenderLayerView1x(uint8_t* target, int32_t width, int32_t height, int32_t, int32_t stride,
                       int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot) {
    RenderLayerBlocks(target, width, height, stride, left, top, right, bottom, 1, 0, slot);
}

void RenderLayerView2x(uint8_t* target, int32_t width, int32_t height, int32_t, int32_t stride,
                       int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot) {
    RenderLayerBlocks(target, width, height, stride, left, top, right, bottom, 2, 0, slot);
}

void RenderLayerView4x(uint8_t* target, int32_t width, int32_t height, int32_t, int32_t stride,
                       int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot) {
    // Work modes 2 and 3: RenderKnitZoom3 (Knit mode) takes this call.
    if (KnitWorkMode()) return;
    RenderLayerBlocks(target, width, height, stride, left, top, right, bottom, 4, 0, slot);
}

void RenderLayerCellView12(uint8_t* target, int32_t width, int32_t height, int32_t, int32_t stride,
                           int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot) {
    // Work modes 2 and 3: RenderKnitStitchView (Knit mode) takes this call.
    if (KnitWorkMode()) return;
    RenderLayerBlocks(target, width, height, stride, left, top, right, bottom, 12, 0, slot);
}

void RenderLayerCellView12Grid(uint8_t* target, int32_t width, int32_t height, int32_t,
                               int32_t stride, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t slot) {
    // Work modes 2 and 3: RenderKnitStitchView (Knit mode) takes this call.
    if (KnitWorkMode()) return;
    RenderLayerBlocks(target, width, height, stride, left, top, right, bottom, 12, 1, slot);
}

void RenderLayerCellView20(uint8_t* target, int32_t width, int32_t height, int32_t, int32_t stride,
                           int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot) {
    // Work modes 2 and 3: RenderKnitStitchView (Knit mode) takes this call.
    if (KnitWorkMode()) return;
    RenderLayerBlocks(target, width, height, stride, left, top, right, bottom, 20, 0, slot);
}

// Differs from RenderLayerCellView20 only in passing a grid flag of 1; RenderLayer chooses between
// the two by g_GridState.
void RenderLayerCellView20Grid(uint8_t* target, int32_t width, int32_t height, int32_t,
                               int32_t stride, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t slot) {
    // Work modes 2 and 3: RenderKnitStitchView (Knit mode) takes this call.
    if (KnitWorkMode()) return;
    RenderLayerBlocks(target, width, height, stride, left, top, right, bottom, 20, 1, slot);
}

/*
 * Draws the image enlarged to cells of 12 or 20 window pixels, with or without a grid. The four
 * entry points differ just in the cell size and grid flag they hand to one dispatcher, which picks
 * the knit stitch view or the general block engine by work mode.
 */
#include "drawarea/cell_renderers.h"

#include "drawarea/block_view.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "knit/knit_stitch_view.h"

namespace {

void RenderCells(uint8_t* buffer, int32_t width, int32_t height, int32_t stride, int32_t left,
                 int32_t top, int32_t right, int32_t bottom, int32_t n, int32_t grid) {
    // The knit view gets neither n nor grid, so all four entry points draw alike here. g_ImageInfo
    // must be set, as its colour table is passed on.
    if (KnitWorkMode())
        return RenderKnitStitchView(buffer, width, height, g_ImageWidth, stride, left, top, right,
                                    bottom, g_ImageInfo->colours[0]);
    // Partial cells are not drawn: 100 window pixels at n = 12 give 8 columns.
    RenderBlockView(buffer, width, height, stride, {left, top, right, bottom}, n, grid, nullptr);
}

} // namespace

void RenderCellView12(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                      int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RenderCells(buffer, width, height, stride, left, top, right, bottom, 12, 0);
}

void RenderCellView12Grid(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                          int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RenderCells(buffer, width, height, stride, left, top, right, bottom, 12, 1);
}

void RenderCellView20(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                      int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RenderCells(buffer, width, height, stride, left, top, right, bottom, 20, 0);
}

void RenderCellView20Grid(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                          int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RenderCells(buffer, width, height, stride, left, top, right, bottom, 20, 1);
}

#include "knit/knit_stitch_view.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"

#include <algorithm>
#include <cstring>

namespace {

struct StitchCell {
    int32_t width, height;
};

// The jersey picture's size at zoom levels 4 and 5.
constexpr StitchCell kStitchCells[] = {{8, 5}, {20, 13}};

void FillCell(uint8_t* bottomLeft, size_t rowBytes, const StitchCell& cell, const uint8_t* bgr) {
    for (int32_t y = 0; y < cell.height; ++y) {
        uint8_t* p = bottomLeft + size_t(y) * rowBytes;
        for (int32_t x = 0; x < cell.width; ++x, p += 3)
            std::memcpy(p, bgr, 3);
    }
}

} // namespace

// Until the stitch pictures exist each cell shows its pixel's colour, so that the knit views
// already show the pattern at the cell sizes they are laid out for.
void RenderKnitStitchView(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                          int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const uint8_t*) {
    if (g_ZoomLevel != 4 && g_ZoomLevel != 5) return;
    const StitchCell& cell = kStitchCells[g_ZoomLevel - 4];
    int32_t columns = std::min(width / cell.width, right - left);
    int32_t rows = std::min(height / cell.height, bottom - top);
    size_t rowBytes = size_t(stride) * kBytesPerPixel;
    for (int32_t j = 0; j < rows; ++j) {
        const uint8_t* pixel = g_ImageBits + ImagePixelIndex(left, bottom - 1 - j) * kBytesPerPixel;
        uint8_t* cellRow = buffer + size_t(j) * size_t(cell.height) * rowBytes;
        for (int32_t i = 0; i < columns; ++i, pixel += 3)
            FillCell(cellRow + size_t(i) * size_t(cell.width) * kBytesPerPixel, rowBytes, cell,
                     pixel);
    }
}

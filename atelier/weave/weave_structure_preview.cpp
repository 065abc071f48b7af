/*
 * Paints a weave structure as a tiled black and white picture in memory and copies it to the
 * screen. Drawing checks the sizes and allocates the buffer before filling it; the filler itself
 * divides by columns and rows, so both must be at least 1.
 */
#include "weave/weave_structure_preview.h"

#include "platform/draw.h"

#include <cstring>

void FillStructurePreview(uint8_t* bits, int stride, int width, int height, const uint8_t* cells,
                          int32_t columns, int32_t rows) {
    for (int y = 0; y < height; ++y) {
        // Buffer row 0 is the bottom edge. With 4 rows, y = 0 to 2 shows the grid's last row, and
        // y = 13 gives 13 / 3 % 4 = 0, the same row again.
        int32_t fromBottom = (y / kStructurePreviewCell) % rows;
        const uint8_t* row = cells + size_t(rows - 1 - fromBottom) * size_t(columns);
        uint8_t* out = bits + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            uint8_t shade = row[(x / kStructurePreviewCell) % columns] == 1 ? 255 : 0;
            std::memset(out + 3 * x, shade, 3);
        }
    }
}

void DrawStructurePreviewSquare(DcHandle dc, int x, int y, int width, int height,
                                const uint8_t* cells, int32_t columns, int32_t rows) {
    if (!cells || columns < 1 || rows < 1 || width < 1 || height < 1) return;
    // Rows of the picture are as wide as the square rounded down to 8 pixels, plus 8.
    int pictureWidth = width / 8 * 8 + 8;
    int stride = pictureWidth * 3;
    std::vector<uint8_t> bits(size_t(stride) * size_t(height));
    FillStructurePreview(bits.data(), stride, width, height, cells, columns, rows);
    BgrBuffer buffer = {bits.data(), pictureWidth, height, stride};
    // Only the square itself is copied; the extra columns on the right stay out of sight.
    Rect source = {0, 0, width, height};
    BlitBgrBuffer(dc, x, y, buffer, &source);
}

/*
 * Fills the display buffer with the shown part of the image, three bytes to a pixel. For the fit
 * and percentage views RenderFitView picks the source from g_OverlayMode, and the local loops find
 * a window pixel's source by adding a column table entry to a row table entry, so no scaling is
 * computed here. The 1x, 2x and 4x views pass their scale to RenderBlockView instead, apart from
 * the knit case at 4x.
 */
#include "drawarea/renderers.h"

#include "drape/drape_fill_view.h"
#include "drawarea/block_view.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "fill/pattern_fill.h"
#include "fill/rotate_fill.h"
#include "knit/knit_stitch_view.h"

#include <cstring>

namespace {

// A pixel moved as one 4-byte word: the fourth byte belongs to the next pixel (or the spare
// pixels and spare row), which is written after it or never shown.
inline uint32_t LoadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StorePixel(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// A rows entry is the pixel index where an image row starts, and a columns entry is the offset
// within that row. The inner loop must run left to right: pixel 0 writes bytes 0 to 3, then pixel
// 1 overwrites byte 3 with its own first byte.
void RenderFitImage(const uint8_t* imageBits, uint8_t* buffer, int32_t width, int32_t height,
                    int32_t stride, const uint32_t* columns, const uint32_t* rows) {
    size_t rowBytes = size_t(stride) * kBytesPerPixel;
    for (int32_t j = 0; j < height; ++j) {
        const uint8_t* s = imageBits + size_t(rows[j]) * kBytesPerPixel;
        uint8_t* d = buffer + size_t(j) * rowBytes;
        for (int32_t i = 0; i < width; ++i, d += 3) {
            StorePixel(d, LoadPixel(s + size_t(columns[i]) * kBytesPerPixel));
        }
    }
}

// Mode 11: the last pattern fill shown at its slid position, the rest of the image as it is.
void RenderFitPatternPosition(const uint8_t* imageBits, uint8_t* buffer, int32_t width,
                              int32_t height, int32_t stride, const uint32_t* columns,
                              const uint32_t* rows) {
    RenderFitImage(imageBits, buffer, width, height, stride, columns, rows);
    const Rect& last = g_LastFillRect;
    size_t rowBytes = size_t(stride) * kBytesPerPixel;
    for (int32_t j = 0; j < height; ++j) {
        // Dividing the row's start index by the image width gives its number from the bottom,
        // which is then turned into a top-down y. In a 100 x 50 image an entry of 300 is bottom-up
        // row 3, so y is 46.
        int32_t y = g_ImageHeight - 1 - int32_t(rows[j] / uint32_t(g_ImageWidth));
        if (y < last.top || y >= last.bottom) continue;
        uint8_t* d = buffer + size_t(j) * rowBytes;
        for (int32_t i = 0; i < width; ++i, d += 3) {
            int32_t x = int32_t(columns[i]);
            if (x < last.left || x >= last.right) continue;
            uint32_t v = FillPositionPixel(x, y);
            // Three single bytes rather than StorePixel: at the right edge of the fill rectangle a
            // fourth byte would spoil the next pixel, which this pass does not write again.
            d[0] = uint8_t(v), d[1] = uint8_t(v >> 8), d[2] = uint8_t(v >> 16);
        }
    }
}

Rect ImageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left, top, right, bottom};
}

} // namespace

void RenderFitView(const uint8_t* imageBits, uint8_t* buffer, int32_t windowLeft, int32_t windowRow,
                   int32_t width, int32_t height, int32_t stride, const uint32_t* columnTable,
                   const uint32_t* rowTable) {
    int32_t mode = g_OverlayMode;
    // A mode out of range leaves the buffer as it was.
    if (mode < 0 || mode > kMaxOverlayMode) return;
    // From here on, index 0 of both tables is the rectangle's left column and bottom row.
    const uint32_t* columns = columnTable + windowLeft;
    const uint32_t* rows = rowTable + windowRow;
    // Mode 10 is mode 5 with the Draping fill shown over the part being filled.
    const uint8_t* kept =
        mode == 10 && g_OverlayWidth == g_ImageWidth && g_OverlayHeight == g_ImageHeight
            ? KeptDrapeFillView()
            : nullptr;
    if (kept) {
        RenderFitImage(kept, buffer, width, height, stride, columns, rows);
        return;
    }
    // This has to come before the picture branch, which also takes mode 10 and serves it when this
    // call returns false.
    if (mode == 10 && RenderShiftedDrapeView(buffer, width, height, stride, columns, rows)) return;
    if (IsPictureMode(mode) || mode == 10) {
        RenderFitPicture(buffer, width, height, stride, columns, rows, 1);
        return;
    }
    if (FillPositionShown(mode)) {
        RenderFitPatternPosition(imageBits, buffer, width, height, stride, columns, rows);
        return;
    }
    RenderFitImage(imageBits, buffer, width, height, stride, columns, rows);
}

void RenderView1x(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                  int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RenderBlockView(buffer, width, height, stride, ImageRect(left, top, right, bottom), 1, 0,
                    nullptr);
}

void RenderView2x(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                  int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RenderBlockView(buffer, width, height, stride, ImageRect(left, top, right, bottom), 2, 0,
                    nullptr);
}

void RenderView4x(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                  int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The knit renderer gets the image width from the global, as the parameter for it is unnamed
    // here.
    if (KnitWorkMode())
        return RenderKnitZoom3(buffer, width, height, g_ImageWidth, stride, left, top, right,
                               bottom);
    RenderBlockView(buffer, width, height, stride, ImageRect(left, top, right, bottom), 4, 0,
                    nullptr);
}

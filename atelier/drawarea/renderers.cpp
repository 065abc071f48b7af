#include "drawarea/renderers.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"

#include <cstring>

// Each overlay mode gets its own loops when the overlay rules join; until then every mode
// shows the image alone, which is the loop of mode 0 below.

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

const uint8_t* BottomImageRow(int32_t imageWidth, int32_t left, int32_t bottom) {
    size_t memoryRow = size_t(g_ImageHeight) - size_t(bottom);
    return g_ImageBits + (memoryRow * size_t(imageWidth) + size_t(left)) * kBytesPerPixel;
}

void ExpandRow2x(uint8_t* d, const uint8_t* s, int32_t pixels) {
    for (int32_t i = 0; i < pixels; ++i, s += 3, d += 6) {
        uint32_t v = LoadPixel(s);
        StorePixel(d, v);
        StorePixel(d + 3, v);
    }
}

void ExpandRow4x(uint8_t* d, const uint8_t* s, int32_t pixels) {
    for (int32_t i = 0; i < pixels; ++i, s += 3, d += 12) {
        uint32_t v = LoadPixel(s);
        StorePixel(d, v);
        StorePixel(d + 3, v);
        StorePixel(d + 6, v);
        StorePixel(d + 9, v);
    }
}

// Each image row becomes `factor` buffer rows: the first expanded, the others copies of it.
void RenderBlocks(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                  int32_t stride, int32_t left, int32_t bottom, int32_t factor) {
    size_t rowBytes = size_t(stride) * kBytesPerPixel;
    size_t imageRowBytes = size_t(imageWidth) * kBytesPerPixel;
    size_t widthBytes = size_t(width) * kBytesPerPixel;
    const uint8_t* s = BottomImageRow(imageWidth, left, bottom);
    int32_t pixels = width / factor;
    for (int32_t j = 0; j + factor <= height; j += factor, s += imageRowBytes) {
        uint8_t* d = buffer + size_t(j) * rowBytes;
        if (factor == 2) ExpandRow2x(d, s, pixels);
        if (factor == 4) ExpandRow4x(d, s, pixels);
        for (int32_t k = 1; k < factor; ++k)
            std::memcpy(d + size_t(k) * rowBytes, d, widthBytes);
    }
}

} // namespace

void RenderFitView(const uint8_t* imageBits, uint8_t* buffer, int32_t windowLeft, int32_t windowRow,
                   int32_t width, int32_t height, int32_t stride, const uint32_t* columnTable,
                   const uint32_t* rowTable) {
    const uint32_t* columns = columnTable + windowLeft;
    size_t rowBytes = size_t(stride) * kBytesPerPixel;
    for (int32_t j = 0; j < height; ++j) {
        const uint8_t* s = imageBits + size_t(rowTable[windowRow + j]) * kBytesPerPixel;
        uint8_t* d = buffer + size_t(j) * rowBytes;
        for (int32_t i = 0; i < width; ++i, d += 3) {
            StorePixel(d, LoadPixel(s + size_t(columns[i]) * kBytesPerPixel));
        }
    }
}

void RenderView1x(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                  int32_t stride, int32_t left, int32_t, int32_t, int32_t bottom) {
    size_t rowBytes = size_t(stride) * kBytesPerPixel;
    size_t imageRowBytes = size_t(imageWidth) * kBytesPerPixel;
    const uint8_t* s = BottomImageRow(imageWidth, left, bottom);
    for (int32_t j = 0; j < height; ++j, s += imageRowBytes) {
        std::memcpy(buffer + size_t(j) * rowBytes, s, size_t(width) * kBytesPerPixel);
    }
}

void RenderView2x(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                  int32_t stride, int32_t left, int32_t, int32_t, int32_t bottom) {
    RenderBlocks(buffer, width, height, imageWidth, stride, left, bottom, 2);
}

void RenderView4x(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                  int32_t stride, int32_t left, int32_t, int32_t, int32_t bottom) {
    // Work modes 2 and 3: RenderKnitZoom3 (Knit mode) takes this call with its 4 x 3 cells.
    if (g_WorkMode == 2 || g_WorkMode == 3) return;
    RenderBlocks(buffer, width, height, imageWidth, stride, left, bottom, 4);
}

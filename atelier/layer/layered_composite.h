// The layered composite that every preview of the layered mode shows: at an image point the
// lowest-numbered shown layer with a pixel there that is not the ground colour gives the
// colour; where none does, the background colour shows. Pixels are 24-bit values with Blue in
// the low byte; the setting colours (red low) are turned round before they are compared.
#pragma once

#include "layer/layer_table.h"

#include <cstdint>
#include <cstring>

// A Windows colour value as a 24-bit pixel value, Blue in the low byte.
constexpr uint32_t BgrOfColour(Colour c) {
    return __builtin_bswap32(c) >> 8;
}

// Two loads: the lookups read one pixel a call.
inline uint32_t ReadBgr(const uint8_t* p) {
    uint16_t low;
    std::memcpy(&low, p, 2);
    return uint32_t(low) | uint32_t(p[2]) << 16;
}

inline void WriteBgr(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

// The layer's pixel at image point (x, y), y from the top: 1 with *pixel set when the layer is
// shown, has bits and its bounds hold the point. Rows are stored bottom-up, as wide as the
// bounds.
inline int LayerPixelAt(const LayerRecord& layer, int32_t x, int32_t y, uint32_t* pixel) {
    const Rect& b = layer.bounds;
    if (!layer.shown || !layer.bits || x < b.left || x >= b.right || y < b.top || y >= b.bottom)
        return 0;
    size_t row = size_t(b.bottom - 1 - y);
    *pixel = ReadBgr(layer.bits + (row * size_t(b.right - b.left) + size_t(x - b.left)) * 3);
    return 1;
}

// The composite at (x, y).
uint32_t GetLayeredCompositePixel(int32_t x, int32_t y);
// The same rule for the repeat previews; the source variant takes the active layer's pixel at
// the source point instead of at (x, y).
uint32_t GetRepeatLayeredPixel(int32_t x, int32_t y);
uint32_t GetRepeatLayeredSourcePixel(int32_t sourceX, int32_t sourceY, int32_t x, int32_t y);
// The composite at (x, y) in which the active layer's place shows the frame source layer's
// pixel at (sourceX, sourceY); the transparent variant lets the active layer's own pixel show
// where that one has the transparent colour.
uint32_t GetLayeredFramePixel(int32_t sourceX, int32_t sourceY, int32_t x, int32_t y);
uint32_t GetLayeredFramePixelTransparent(int32_t sourceX, int32_t sourceY, int32_t x, int32_t y);

// The composite of image row y over columns left .. left + count - 1 into out (Blue, Green,
// Red), painted from the highest slot down so that the lowest counted layer stays on top.
void ComposeLayeredRow(int32_t left, int32_t y, int32_t count, uint8_t* out);
// What a floating-frame preview shows at image point (x, y) outside the floating mask: the
// background where a move's source area is being shown empty (overlay mode 3), else the
// composite.
uint32_t LayeredPixelOutsideFloat(int32_t x, int32_t y);
// 1 when the frame plane marks (x, y) as inside the frame.
int FramedAt(int32_t x, int32_t y);

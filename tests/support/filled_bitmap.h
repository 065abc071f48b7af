// A bitmap a test reads in, its pixels made by a function of their place.
#pragma once

#include "platform/bitmap.h"

#include <cstddef>
#include <cstdint>

// A 24-bit section filled from `fill(x, y)` (top-down y), packed Blue, Green, Red.
template <typename Fill> BitmapHandle MakeBitmap(int32_t w, int32_t h, Fill fill) {
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(w, -h, 24, &bits);
    int32_t rowBytes = BitmapRowBytes(w, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t c = fill(x, y);
            uint8_t* p = bits + size_t(y) * size_t(rowBytes) + size_t(x) * 3;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    return bitmap;
}

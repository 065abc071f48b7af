// A floating picture small enough to check cell by cell.
#pragma once

#include "file/floating_image.h"

#include "platform/imaging.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The floating picture as 3 x 2 pixels of distinct colours, stored bottom-up or top-down.
inline void MakeSmallFloat(int bottomUp) {
    FreeImage(&g_FloatBitmap);
    ImageBuffer& b = g_FloatBitmap;
    b = {};
    b.width = 3, b.height = 2, b.bitsPerPixel = 24, b.bottomUp = bottomUp;
    b.stride = 12;
    b.bits = static_cast<uint8_t*>(std::calloc(24, 1));
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            uint8_t* p = b.bits + size_t(bottomUp ? 1 - r : r) * 12 + size_t(c) * 3;
            p[0] = uint8_t(40 + c * 50), p[1] = uint8_t(30 + r * 90), p[2] = 77;
        }
}

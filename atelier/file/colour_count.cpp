/*
 * Marks each colour met in a bit table, so a repeated pixel costs one lookup, and writes a new
 * colour to the palette at once. The scan stops at the 257th colour.
 */
#include "file/colour_count.h"

#include "shell/alloc.h"

#include <cstddef>

int32_t CountColoursUpTo256(const uint8_t* bits, int32_t width, int32_t height, int32_t rowBytes,
                            uint8_t* palette) {
    // One bit for every 24-bit colour: 2 MiB.
    auto* seen = static_cast<uint8_t*>(AllocOrWarn(size_t{1} << 21, 1));
    int32_t count = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* pixel = bits + static_cast<ptrdiff_t>(y) * rowBytes;
        for (int32_t x = 0; x < width; ++x, pixel += 3) {
            // Blue 10, green 2, red 0 make key 522: byte 65 of the table, bit 0x80 >> 2.
            uint32_t key = pixel[0] + 256u * pixel[1] + 65536u * pixel[2];
            uint8_t bit = static_cast<uint8_t>(0x80 >> (key & 7));
            if (seen[key >> 3] & bit) continue;
            if (count == 256) {
                // By now all 256 palette entries are written, though the answer is -1.
                FreeBlock(seen);
                return -1;
            }
            uint8_t* entry = palette + 4 * count;
            entry[0] = pixel[0];
            entry[1] = pixel[1];
            entry[2] = pixel[2];
            entry[3] = 0;
            ++count;
            seen[key >> 3] |= bit;
        }
    }
    FreeBlock(seen);
    return count;
}

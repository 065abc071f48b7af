#include "knit/zoom3_blocks.h"

#include <cstring>

namespace {

// Four copies of each of `count` image pixels, as three words each, never reading back what
// was just written (which stalls the stores).
void PutBlocks(uint8_t* out, const uint8_t* pixel, int32_t count) {
    for (int32_t i = 0; i < count; ++i, pixel += 3, out += 12) {
        uint32_t c = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
        uint32_t first = c | c << 24, second = c >> 8 | c << 16, third = c >> 16 | c << 8;
        std::memcpy(out, &first, 4);
        std::memcpy(out + 4, &second, 4);
        std::memcpy(out + 8, &third, 4);
    }
}

} // namespace

// The first row built, the others copied from it.
void PutImageBlockRows(uint8_t* const rows[3], const uint8_t* pixel, int32_t count) {
    PutBlocks(rows[0], pixel, count);
    std::memcpy(rows[1], rows[0], size_t(count) * 12);
    std::memcpy(rows[2], rows[0], size_t(count) * 12);
}

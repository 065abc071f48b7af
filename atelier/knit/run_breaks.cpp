#include "knit/run_breaks.h"

#include <algorithm>
#include <cstring>

namespace {

// A word of 64 cells at a time: a byte per cell, 1 where it differs from the one before (a loop
// the compiler vectorises), then eight of those bytes packed into eight bits by one multiply.
template <int32_t kSize>
void MarkCellBreaks(const uint8_t* plane, int32_t columns, uint64_t* breaks) {
    for (int32_t first = 0; first < columns; first += 64) {
        const int32_t end = std::min(first + 64, columns);
        uint8_t differ[64] = {};
        for (int32_t i = std::max(first, 1); i < end; ++i) {
            const uint8_t* p = plane + size_t(i) * kSize;
            uint8_t d = 0;
            for (int32_t b = 0; b < kSize; ++b)
                d |= p[b] != p[b - kSize];
            differ[i - first] = d;
        }
        uint64_t bits = 0;
        for (int32_t k = 0; k < 8; ++k) {
            uint64_t eight;
            std::memcpy(&eight, differ + 8 * k, 8);
            bits |= (eight * 0x0102040810204080ull) >> 56 << (8 * k);
        }
        breaks[first / 64] |= bits;
    }
}

} // namespace

void MarkRunBreaks(const uint8_t* plane, int32_t size, int32_t columns, uint64_t* breaks) {
    if (size == 1) return MarkCellBreaks<1>(plane, columns, breaks);
    if (size == 2) return MarkCellBreaks<2>(plane, columns, breaks);
    if (size == 3) return MarkCellBreaks<3>(plane, columns, breaks);
}

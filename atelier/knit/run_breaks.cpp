#include "knit/run_breaks.h"

#include <cstring>

void MarkRunBreaks(const uint8_t* plane, int32_t size, int32_t columns, uint64_t* breaks) {
    for (int32_t i = 1; i < columns; ++i)
        if (std::memcmp(plane + size_t(i) * size, plane + size_t(i - 1) * size, size_t(size)))
            breaks[i / 64] |= uint64_t(1) << (i % 64);
}

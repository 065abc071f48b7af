#include "knit/run_breaks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A cell-by-cell comparison, for each cell size, on row lengths around the 64-cell words and
// the 8-cell packs, with a difference in each byte of a cell; bits already set stay set, and
// bytes past the row are never read (a guard that differs).
TEST(RunBreaks, MarkExactlyTheCellsThatDifferFromTheLeft) {
    const int32_t lengths[] = {0, 1, 2, 7, 8, 9, 21, 22, 23, 32, 33, 63, 64, 65, 66, 128, 129, 200};
    for (int32_t size = 1; size <= 3; ++size)
        for (int32_t columns : lengths) {
            std::vector<uint8_t> plane(size_t(columns + 1) * size_t(size), 7);
            for (int32_t i = 0; i < columns; ++i)
                if (i % 5 == 2 || i % 7 == 0) plane[size_t(i) * size + size_t(i % size)] = 9;
            for (int32_t b = 0; b < size; ++b)
                plane[size_t(columns) * size + size_t(b)] = 200; // past the row
            std::vector<uint64_t> breaks(size_t(columns) / 64 + 2, 0);
            breaks[0] = 1;
            MarkRunBreaks(plane.data(), size, columns, breaks.data());
            for (int32_t i = 0; i < int32_t(breaks.size()) * 64; ++i) {
                bool expected = i == 0 || (i < columns && std::memcmp(&plane[size_t(i) * size],
                                                                      &plane[size_t(i - 1) * size],
                                                                      size_t(size)) != 0);
                bool marked = breaks[size_t(i) / 64] >> (i % 64) & 1;
                ASSERT_EQ(marked, expected)
                    << "size " << size << " columns " << columns << " cell " << i;
            }
        }
}

} // namespace

// The shaded-cell copy of the stitch cell drawer against the plain rule, at every start within
// a cache line.
#include "knit/split_cell_drawer_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cells narrower than their tiled row's copy and wider, runs that end inside the first copy and
// take several doublings; the bytes around each run stay as they were.
TEST(CopyCellAcross, CopiesExactlyTheRunsCells) {
    constexpr int32_t kHeight = 3, kStride = 1400; // wider than any run
    for (int32_t cellBytes : {1, 3, 18, 64, 66, 72, 80, 120, 150})
        for (int32_t copies : {0, 1, 2, 5, 9}) {
            int32_t tiledBytes = TiledRowBytes(cellBytes);
            std::vector<uint8_t> tiled(size_t(tiledBytes) * kHeight);
            for (int32_t r = 0; r < kHeight; ++r)
                for (int32_t b = 0; b < cellBytes; ++b)
                    tiled[size_t(r) * tiledBytes + b] = uint8_t(1 + b * 7 + r * 31);
            TileCellRows(tiled.data(), cellBytes, kHeight);
            for (int32_t start = 0; start < 64; start += 3) {
                std::vector<uint8_t> out(size_t(kStride) * kHeight + 64, 0xEE);
                auto* base = reinterpret_cast<uint8_t*>(
                    (reinterpret_cast<uintptr_t>(out.data()) + 63) & ~uintptr_t(63));
                CopyCellAcross(tiled.data(), cellBytes, kHeight, base + start, kStride, copies);
                int wrong = 0;
                for (size_t i = 0; i < out.size(); ++i) {
                    int64_t at = int64_t(&out[i] - base) - start;
                    int64_t r = at >= 0 ? at / kStride : -1, x = at >= 0 ? at % kStride : -1;
                    int inside = r >= 0 && r < kHeight && x < int64_t(cellBytes) * copies;
                    uint8_t want = inside ? uint8_t(1 + (x % cellBytes) * 7 + r * 31) : 0xEE;
                    wrong += out[i] != want;
                }
                EXPECT_EQ(wrong, 0)
                    << "cell " << cellBytes << " copies " << copies << " from " << start;
            }
        }
}

} // namespace

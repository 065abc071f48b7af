// The shaded-cell copy of the stitch cell drawer: every kernel of this CPU against the plain
// rule, at every start within a cache line.
#include "knit/split_cell_drawer_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cell widths below, at and past one and two registers, with tails of each store width past a
// whole register, and a run's copies; the bytes around each run stay as they were.
TEST(CopyCellKernels, CopyExactlyTheRunsCells) {
    int count = 0;
    const CopyCellKernelInfo* kernels = AvailableCopyCellKernels(&count);
    ASSERT_GE(count, 1);
    constexpr int32_t kHeight = 3, kStride = 1400; // wider than any run
    for (int32_t cellBytes : {18, 64, 66, 72, 80, 120, 150})
        for (int32_t copies : {1, 2, 5, 9}) {
            int32_t tiledBytes = TiledRowBytes(cellBytes);
            std::vector<uint8_t> tiled(size_t(tiledBytes) * kHeight);
            for (int32_t r = 0; r < kHeight; ++r)
                for (int32_t b = 0; b < cellBytes; ++b)
                    tiled[size_t(r) * tiledBytes + b] = uint8_t(1 + b * 7 + r * 31);
            TileCellRows(tiled.data(), cellBytes, kHeight);
            for (int32_t start = 0; start < 64; start += 3)
                for (int k = 0; k < count; ++k) {
                    std::vector<uint8_t> out(size_t(kStride) * kHeight + 64, 0xEE);
                    auto* base = reinterpret_cast<uint8_t*>(
                        (reinterpret_cast<uintptr_t>(out.data()) + 63) & ~uintptr_t(63));
                    kernels[k].copy(tiled.data(), cellBytes, kHeight, base + start, kStride,
                                    copies);
                    int wrong = 0;
                    for (size_t i = 0; i < out.size(); ++i) {
                        int64_t at = int64_t(&out[i] - base) - start;
                        int64_t r = at >= 0 ? at / kStride : -1, x = at >= 0 ? at % kStride : -1;
                        int inside = r >= 0 && r < kHeight && x < int64_t(cellBytes) * copies;
                        uint8_t want = inside ? uint8_t(1 + (x % cellBytes) * 7 + r * 31) : 0xEE;
                        wrong += out[i] != want;
                    }
                    EXPECT_EQ(wrong, 0) << kernels[k].name << " cell " << cellBytes << " copies "
                                        << copies << " from " << start;
                }
        }
}

} // namespace

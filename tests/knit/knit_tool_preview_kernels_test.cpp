#include "knit/knit_floating_image.h"
#include "knit/knit_tool_preview_changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Shown pixels whose stitch, place or table differ now and then from the left and from below,
// each in a byte of its own.
std::vector<KnitShownPixel> ShownRow(int32_t n, int32_t seed) {
    std::vector<KnitShownPixel> row(size_t(n) + 1);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t key[4] = {1, 2, 3, 1};
        const int32_t turn = (i * 7 + seed) % 11;
        if (turn < 4) key[turn] = uint8_t(seed + 9); // one key byte differs
        row[size_t(i)] = {uint32_t(i * 0x9E3779u + uint32_t(seed)), key[0], key[1], key[2], key[3]};
    }
    row[size_t(n)] = {0, 200, 200, 200, 0}; // past the row
    return row;
}

// Every kernel of this CPU against a pixel-by-pixel comparison, on row lengths around the
// kernels' steps and words, with and without a row below; colours never count, the words past
// n / 64 are never written, and the pixel past the row is never read.
TEST(ShownChangesKernels, MarkWhereStitchPlaceOrTableChange) {
    int count = 0;
    const ShownChangesKernelInfo* kernels = AvailableShownChangesKernels(&count);
    ASSERT_GE(count, 1);
    auto key = [](const KnitShownPixel& p) {
        return std::vector<uint8_t>{p.stitch, p.column, p.row, p.readTable};
    };
    for (int k = 0; k < count; ++k)
        for (int32_t n : {1, 2, 7, 8, 9, 63, 64, 65, 71, 128, 130})
            for (int withBelow = 0; withBelow < 2; ++withBelow) {
                const std::vector<KnitShownPixel> row = ShownRow(n, 3), below = ShownRow(n, 5);
                const size_t words = size_t(n) / 64 + 1;
                std::vector<uint64_t> breaks(words + 1, ~uint64_t(0)), changed = breaks;
                kernels[k].mark(row.data(), withBelow ? below.data() : nullptr, n, breaks.data(),
                                changed.data());
                EXPECT_EQ(breaks[words], ~uint64_t(0));
                EXPECT_EQ(changed[words], ~uint64_t(0));
                for (int32_t i = 0; i < int32_t(words) * 64; ++i) {
                    const bool broke = i == n || (i > 0 && i < n &&
                                                  key(row[size_t(i)]) != key(row[size_t(i - 1)]));
                    const bool other =
                        i < n && (!withBelow || key(row[size_t(i)]) != key(below[size_t(i)]));
                    ASSERT_EQ(bool(breaks[size_t(i) / 64] >> (i % 64) & 1), broke)
                        << kernels[k].name << " n " << n << " pixel " << i;
                    ASSERT_EQ(bool(changed[size_t(i) / 64] >> (i % 64) & 1), other)
                        << kernels[k].name << " n " << n << " pixel " << i;
                }
            }
}

// Every kernel of this CPU against the baseline, on counts around the kernels' eight-pixel
// step: nothing past the count is written.
TEST(FloatingPixelsKernels, EqualTheBaselineAndWriteOnlyTheCount) {
    int count = 0;
    const FloatingPixelsKernelInfo* kernels = AvailableFloatingPixelsKernels(&count);
    ASSERT_GE(count, 1);
    const int32_t most = 27;
    std::vector<uint8_t> bgr(most * 3), stitches(most), values(most * 2);
    for (size_t i = 0; i < bgr.size(); ++i)
        bgr[i] = uint8_t(i * 37 + 5);
    for (size_t i = 0; i < stitches.size(); ++i)
        stitches[i] = uint8_t(i * 11 + 1);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint8_t(i * 13 + 2);
    const KnitShownPixel guard = {0xABCDEF, 7, 7, 7, 7};
    for (int k = 0; k < count; ++k)
        for (int32_t n = 0; n <= most - 1; ++n) {
            std::vector<KnitShownPixel> got(size_t(n) + 1, guard), want = got;
            kernels[0].kernel(bgr.data(), stitches.data(), values.data(), n, want.data());
            kernels[k].kernel(bgr.data(), stitches.data(), values.data(), n, got.data());
            EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof got[0]), 0)
                << kernels[k].name << " count " << n;
            EXPECT_EQ(std::memcmp(&got[size_t(n)], &guard, sizeof guard), 0);
            if (n) {
                EXPECT_EQ(want[0].colour, uint32_t(bgr[0] | bgr[1] << 8 | bgr[2] << 16));
                EXPECT_EQ(want[0].stitch, stitches[0]);
                EXPECT_EQ(want[0].row, values[1]);
                EXPECT_EQ(want[0].readTable, 1);
            }
        }
}

} // namespace

#include "lines/stitch_row_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct MaskRun {
    int32_t y, left, right;
    bool operator==(const MaskRun&) const = default;
};

// The runs of a plain column-per-cell mask, cut to the band's columns.
std::vector<MaskRun> PlainRuns(const std::vector<std::vector<bool>>& mask, int32_t top,
                               int32_t left) {
    std::vector<MaskRun> runs;
    for (size_t row = 0; row < mask.size(); ++row) {
        const std::vector<bool>& cells = mask[row];
        for (size_t x = 0; x < cells.size(); ++x) {
            if (!cells[x]) continue;
            size_t end = x;
            while (end + 1 < cells.size() && cells[end + 1])
                ++end;
            runs.push_back({top + int32_t(row), left + int32_t(x), left + int32_t(end)});
            x = end;
        }
    }
    return runs;
}

// Runs of every length across word edges and beyond the band's columns, dots a column apart
// and long runs that cover whole words, and words of columns laid at once across word edges and
// the band's: the bits give the plain mask's merged runs, and a band of another shape after them
// starts empty.
TEST(StitchRowBits, RunsComeOutMergedInRowAndColumnOrder) {
    struct Band {
        int32_t top, bottom, left, right;
        int32_t maxLength;
    };
    const Band bands[] = {
        {-3, 5, -70, 200, 3}, {10, 12, 7, 7, 1}, {0, 40, 63, 400, 150}, {100, 101, -5, 1000, 600}};
    std::mt19937 random(7);
    RowBits bits;
    for (const Band& b : bands) {
        for (int pass = 0; pass < 4; ++pass) {
            SCOPED_TRACE(testing::Message() << "band at " << b.left << ", pass " << pass);
            ASSERT_EQ(BeginRowBits(&bits, b.top, b.bottom, b.left, b.right), 1);
            size_t width = size_t(b.right - b.left + 1);
            std::vector<std::vector<bool>> mask(size_t(b.bottom - b.top + 1),
                                                std::vector<bool>(width));
            std::uniform_int_distribution<int32_t> row(b.top, b.bottom);
            std::uniform_int_distribution<int32_t> column(b.left - 80, b.right + 80);
            std::uniform_int_distribution<int32_t> length(0, b.maxLength - 1);
            for (int i = 0; i < 200; ++i) {
                int32_t y = row(random), a = column(random), c = a + length(random);
                if (pass == 2) a = b.left + 2 * i, c = a; // a dot every other column
                if (pass == 3) {
                    uint64_t word = random() | uint64_t(random()) << 32;
                    word = i % 3 == 0 ? ~0ull : i % 3 == 1 ? word >> (i % 64) : word;
                    AddRowBitsWord(&bits, y, a, word);
                    for (int32_t bit = 0; bit < 64; ++bit) {
                        int32_t x = a + bit;
                        if (word >> bit & 1 && x >= b.left && x <= b.right)
                            mask[size_t(y - b.top)][size_t(x - b.left)] = true;
                    }
                    continue;
                }
                AddRowBitsRun(&bits, y, a, c);
                for (int32_t x = std::max(a, b.left); x <= std::min(c, b.right); ++x)
                    mask[size_t(y - b.top)][size_t(x - b.left)] = true;
            }
            std::vector<MaskRun> taken;
            TakeRowBitsRuns(&bits, [&](int32_t y, int32_t left, int32_t right) {
                taken.push_back({y, left, right});
            });
            EXPECT_TRUE(taken == PlainRuns(mask, b.top, b.left));
        }
    }
    EXPECT_EQ(BeginRowBits(&bits, 5, 4, 0, 10), 0);
}

} // namespace

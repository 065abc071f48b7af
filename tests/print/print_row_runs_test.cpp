#include "file/print_row_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every kernel of this CPU against a pixel-by-pixel comparison, on row lengths around the
// kernels' 21-pixel steps, with runs of lengths 1 to 7 that differ in one byte each; the copy
// is exact and neither the bytes before nor those past the row are read or written.
TEST(RowRunsKernels, CopyTheRowAndFindExactlyItsRunStarts) {
    int count = 0;
    const RowRunsKernelInfo* kernels = AvailableRowRunsKernels(&count);
    ASSERT_GE(count, 1);
    const int32_t widths[] = {1, 2, 8, 21, 22, 23, 42, 43, 44, 64, 65, 200};
    for (int k = 0; k < count; ++k)
        for (int32_t width : widths) {
            std::vector<uint8_t> in(size_t(width + 2) * 3, 200), out(in.size(), 55);
            uint8_t* row = in.data() + 3; // a guard pixel each side, equal to nothing
            for (int32_t x = 0, length = 1, n = 0; x < width; ++n, length = length % 7 + 1)
                for (int32_t i = 0; i < length && x < width; ++i, ++x) {
                    std::memset(row + size_t(x) * 3, 7, 3);
                    row[size_t(x) * 3 + size_t(n % 3)] = uint8_t(n % 2 ? 9 : 8);
                }
            std::vector<int32_t> expected, starts(size_t(width), -1);
            for (int32_t x = 0; x < width; ++x)
                if (x == 0 || std::memcmp(row + size_t(x) * 3, row + size_t(x - 1) * 3, 3))
                    expected.push_back(x);
            int32_t runs = kernels[k].copy(out.data() + 3, row, width, starts.data());
            starts.resize(size_t(runs));
            EXPECT_EQ(starts, expected) << kernels[k].name << " width " << width;
            EXPECT_EQ(std::memcmp(out.data() + 3, row, size_t(width) * 3), 0)
                << kernels[k].name << " width " << width;
            for (size_t b : {size_t(0), size_t(1), size_t(2), out.size() - 3, out.size() - 1})
                EXPECT_EQ(out[b], 55) << kernels[k].name << " width " << width;
        }
}

// A lone pixel differing in one byte, at every position and byte of rows ending on, just past
// and inside the kernels' steps: it and the pixel after it start runs, and nothing else does.
TEST(RowRunsKernels, FindALonePixelAnywhereInTheRow) {
    int count = 0;
    const RowRunsKernelInfo* kernels = AvailableRowRunsKernels(&count);
    for (int k = 0; k < count; ++k)
        for (int32_t width : {65, 66, 129, 130, 257}) {
            std::vector<uint8_t> row(size_t(width) * 3, 7), out(row.size());
            std::vector<int32_t> starts(size_t(width), -1);
            for (int32_t x = 1; x < width; ++x)
                for (size_t b = 0; b < 3; ++b) {
                    row[size_t(x) * 3 + b] = 9;
                    std::vector<int32_t> expected{0, x};
                    if (x + 1 < width) expected.push_back(x + 1);
                    int32_t runs = kernels[k].copy(out.data(), row.data(), width, starts.data());
                    std::vector<int32_t> found(starts.begin(), starts.begin() + runs);
                    EXPECT_EQ(found, expected)
                        << kernels[k].name << " width " << width << " pixel " << x;
                    row[size_t(x) * 3 + b] = 7;
                }
        }
}

} // namespace

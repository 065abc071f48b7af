#include "file/print_row_filter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

RemapByteSets SetsOf(std::initializer_list<std::array<uint8_t, 3>> pixels) {
    RemapByteSets sets{};
    for (const auto& p : pixels)
        AddToRemapByteSets(&sets, p.data());
    return sets;
}

bool InSets(const RemapByteSets& sets, const uint8_t* p) {
    for (int b = 0; b < 3; ++b)
        if (!(sets.bits[b * 32 + p[b] / 8] >> (p[b] % 8) & 1)) return false;
    return true;
}

// The row filter against a pixel-by-pixel test, on row lengths around 64-pixel steps, with runs of
// lengths 1 to 7 that differ in one byte each, a value of 0 among them (the bytes a short register
// reads as past the row); the copy is exact, neither the bytes before nor those past the row are
// read or written, and each found run ends where the next run starts.
TEST(RowFilter, CopyTheRowAndFindExactlyTheRunsInTheSets) {
    const RemapByteSets sets = SetsOf({{7, 7, 0}, {8, 0, 7}, {0, 9, 7}});
    const int32_t widths[] = {1, 2, 8, 21, 22, 23, 42, 43, 63, 64, 65, 128, 129, 200};
    for (int32_t width : widths) {
        std::vector<uint8_t> in(size_t(width + 2) * 3, 200), out(in.size(), 55);
        uint8_t* row = in.data() + 3; // a guard pixel each side, equal to nothing
        for (int32_t x = 0, length = 1, n = 0; x < width; ++n, length = length % 7 + 1)
            for (int32_t i = 0; i < length && x < width; ++i, ++x) {
                std::memset(row + size_t(x) * 3, 7, 3);
                row[size_t(x) * 3 + size_t(n % 3)] = uint8_t(n % 4 == 3 ? 0 : 8 + n % 2);
            }
        std::vector<int32_t> expected, starts, found(size_t(width), -1);
        for (int32_t x = 0; x < width; ++x)
            if (x == 0 || std::memcmp(row + size_t(x) * 3, row + size_t(x - 1) * 3, 3)) {
                starts.push_back(x);
                if (InSets(sets, row + size_t(x) * 3)) expected.push_back(x);
            }
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(width < 8 || expected.size() < starts.size()); // some runs pass, some not
        found.resize(
            size_t(CopyRowFindingCandidates(out.data() + 3, row, width, sets, found.data())));
        EXPECT_EQ(found, expected) << " width " << width;
        EXPECT_EQ(std::memcmp(out.data() + 3, row, size_t(width) * 3), 0) << " width " << width;
        for (size_t b : {size_t(0), size_t(1), size_t(2), out.size() - 3, out.size() - 1})
            EXPECT_EQ(out[b], 55) << " width " << width;
        starts.push_back(width);
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            EXPECT_EQ(RowRunEnd(row, starts[i], width), starts[i + 1]) << "width " << width;
    }
}

// A lone pixel differing in one byte, at every position and byte of rows ending on, just past
// and inside 64-byte steps: it is found when its colour is in the sets, the pixel after
// it when the row's colour is, and the row's first pixel always with the row's colour.
TEST(RowFilter, FindALonePixelAnywhereInTheRow) {
    const RemapByteSets rowColour = SetsOf({{7, 7, 7}});
    const RemapByteSets both = SetsOf({{7, 7, 7}, {9, 9, 9}});
    for (int32_t width : {65, 66, 129, 130, 257}) {
        std::vector<uint8_t> row(size_t(width) * 3, 7), out(row.size());
        std::vector<int32_t> found(size_t(width), -1);
        for (int32_t x = 1; x < width; ++x)
            for (size_t b = 0; b < 3; ++b) {
                row[size_t(x) * 3 + b] = 9;
                std::vector<int32_t> lone{0}, all{0, x};
                if (x + 1 < width) lone.push_back(x + 1), all.push_back(x + 1);
                for (const auto& [sets, expected] : {std::pair{&rowColour, lone}, {&both, all}}) {
                    int32_t n = CopyRowFindingCandidates(out.data(), row.data(), width, *sets,
                                                         found.data());
                    EXPECT_EQ(std::vector<int32_t>(found.begin(), found.begin() + n), expected)
                        << " width " << width << " pixel " << x;
                }
                row[size_t(x) * 3 + b] = 7;
            }
    }
}

// Rows that first differ at every byte of widths around 64-byte steps: the
// pixel of that byte is returned and the pixels before it are the printed row's; bytes past
// the row are not written.
TEST(RowFilter, CopyThePrintedRowAsFarAsTheImageRowsAgree) {
    for (int32_t width : {1, 21, 22, 43, 64, 65, 129}) {
        const size_t bytes = size_t(width) * 3;
        std::vector<uint8_t> above(bytes, 7), in(bytes, 7), done(bytes), out(bytes + 3, 55);
        for (size_t b = 0; b < bytes; ++b)
            done[b] = uint8_t(b);
        for (size_t differ = 0; differ <= bytes; ++differ) {
            if (differ < bytes) in[differ] = 9;
            int32_t same =
                CopyAgreeingPixels(out.data(), done.data(), in.data(), above.data(), width);
            EXPECT_EQ(same, int32_t(differ / 3)) << " width " << width;
            EXPECT_EQ(std::memcmp(out.data(), done.data(), size_t(same) * 3), 0)
                << " width " << width << " byte " << differ;
            EXPECT_EQ(out[bytes], 55) << " width " << width;
            if (differ < bytes) in[differ] = 7;
        }
    }
}

} // namespace

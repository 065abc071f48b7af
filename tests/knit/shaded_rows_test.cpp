#include "knit/shaded_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0x5A;

// Every kernel of this CPU against the shade table, on picture widths across and between
// the kernels' steps, every colour level against every picture value, all mask classes;
// the bytes between the cell's rows stay as they were.
TEST(ShadeRowsKernels, EqualTheShadeTableAndWriteOnlyTheCell) {
    BuildShadeTable();
    int count = 0;
    const ShadeRowsKernelInfo* kernels = AvailableShadeRowsKernels(&count);
    ASSERT_GE(count, 1);
    const int32_t widths[] = {1, 2, 3, 7, 8, 9, 10, 11, 16, 20, 21, 31};
    for (int k = 0; k < count; ++k) {
        for (int32_t w : widths) {
            const int32_t h = 256 * 3 / w / 3 + 1; // every picture value at least once
            std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = uint8_t(i * 7);
            for (size_t i = 0; i < mask.size(); ++i)
                mask[i] = uint8_t(i * 5 / 3 % 4);
            StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
            const int32_t stride = w * 3 + 5;
            int wrong = 0;
            for (uint32_t level = 0; level < 256; ++level) {
                uint32_t colour = level | (255 - level) << 8 | (level * 37 & 255) << 16;
                uint32_t below = (level * 11 & 255) | level << 8 | (255 - level) << 16;
                std::vector<uint8_t> cell(size_t(stride) * h, kGuard);
                kernels[k].shade(picture, cell.data(), stride, colour, below);
                for (int32_t r = 0; r < h; ++r) {
                    const uint8_t* out = cell.data() + size_t(r) * stride;
                    for (int32_t x = 0; x < w * 3; ++x) {
                        uint8_t cls = mask[size_t(r) * w + x / 3];
                        uint32_t c = cls == kMaskStitch ? colour : below;
                        uint8_t value = pixels[(size_t(r) * w) * 3 + x];
                        wrong += out[x] != ShadeValue(uint8_t(c >> (8 * (x % 3))), value);
                    }
                    for (int32_t x = w * 3; x < stride; ++x)
                        wrong += out[x] != kGuard;
                }
            }
            EXPECT_EQ(wrong, 0) << kernels[k].name << " width " << w;
        }
    }
}

// The single-colour split of every kernel: a stitch pixel shaded at its place, a see-through
// pixel at its place in the cell above, and every other byte of both cells as it was.
TEST(ShadeRowsKernels, SplitWritesStitchAndSeeThroughPixelsToTheirCells) {
    BuildShadeTable();
    int count = 0;
    const ShadeRowsKernelInfo* kernels = AvailableShadeRowsKernels(&count);
    const int32_t widths[] = {1, 3, 7, 8, 9, 10, 11, 20, 21};
    for (int k = 0; k < count; ++k) {
        for (int32_t w : widths) {
            const int32_t h = 5, stride = w * 3 + 7, maskOffset = h * stride;
            std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = uint8_t(i * 13 + w);
            for (size_t i = 0; i < mask.size(); ++i)
                mask[i] = uint8_t((i * 7 + w) % 5 % 3);
            StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
            int wrong = 0;
            for (uint32_t colour : {0x000000u, 0xFFFFFFu, 0x10C080u, 0xFE0102u}) {
                std::vector<uint8_t> cells(size_t(stride) * h * 2, kGuard);
                kernels[k].split(picture, cells.data(), stride, maskOffset, colour);
                std::vector<uint8_t> expected(cells.size(), kGuard);
                for (int32_t r = 0; r < h; ++r)
                    for (int32_t x = 0; x < w; ++x) {
                        size_t at = size_t(r) * stride + size_t(x) * 3;
                        if (mask[size_t(r) * w + x] != kMaskStitch) at += size_t(maskOffset);
                        for (int c = 0; c < 3; ++c)
                            expected[at + c] = ShadeValue(uint8_t(colour >> (8 * c)),
                                                          pixels[(size_t(r) * w + x) * 3 + c]);
                    }
                for (size_t i = 0; i < cells.size(); ++i)
                    wrong += cells[i] != expected[i];
            }
            EXPECT_EQ(wrong, 0) << kernels[k].name << " width " << w;
        }
    }
}

} // namespace

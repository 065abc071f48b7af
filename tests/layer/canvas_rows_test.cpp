// The canvas row kernels against their plain per-pixel forms: every width around the wide
// steps, stray fourth bytes, and not a byte written past the row.
#include "layer/canvas_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Runs each canvas row kernel on generated rows and compares the result with PackCanvasRowPlain or
// with a per-pixel loop. Canvas pixels are 32-bit words whose low three bytes are the colour, and
// output pixels are those three bytes packed together. Output buffers are longer than the row and
// prefilled with this guard value, so a write past the end, or over a pixel that should be left
// alone, shows up as a difference.
constexpr uint8_t kGuard = 0xA5;

// Pixels with any fourth byte; every fifth black in its colours, runs of lit ones between.
std::vector<uint32_t> CanvasRow(int32_t width, uint32_t seed) {
    // One word more than the width: tests put a marker there to catch clearing past the row, and
    // it keeps the element valid at width 0.
    std::vector<uint32_t> row(size_t(width) + 1);
    for (int32_t x = 0; x < width; ++x) {
        seed = seed * 1103515245u + 12345u;
        uint32_t colour = (seed >> 4) & 0xFFFFFFu;
        // Here and in every odd block of 23 pixels, only multiples of 7 turn black: x = 28 does, x
        // = 29 only through the next line.
        if (x % 5 == 2 || (x / 23) % 2) colour = x % 7 ? colour : 0;
        if (x % 5 == 4) colour = 0;
        // Black pixels get a stray fourth byte as well, so a kernel that tests the whole word for
        // zero would wrongly take them as lit.
        row[size_t(x)] = colour | (seed & 0xFF000000u);
    }
    return row;
}

TEST(CanvasRows, PackMatchesThePlainFormAndStaysInItsRow) {
    for (int32_t width = 0; width <= 70; ++width) {
        SCOPED_TRACE(width);
        std::vector<uint32_t> src = CanvasRow(width, uint32_t(width));
        std::vector<uint8_t> wide(size_t(width) * 3 + 16, kGuard), plain = wide;
        PackCanvasRow(src.data(), wide.data(), width);
        PackCanvasRowPlain(src.data(), plain.data(), width);
        EXPECT_EQ(wide, plain);
        for (int32_t x = 0; x < width; ++x)
            ASSERT_EQ(std::memcmp(&plain[size_t(x) * 3], &src[size_t(x)], 3), 0);
        // Equality alone would also hold if both forms overran alike, so the guard bytes are
        // checked by value.
        for (size_t i = size_t(width) * 3; i < wide.size(); ++i)
            ASSERT_EQ(wide[i], kGuard);
    }
}

// Rows of several sixty-four pixel steps with every remainder the narrower steps take.
TEST(CanvasRows, WidePackMatchesThePlainFormAndStaysInItsRow) {
    // The remainders after steps of 64 vary: 127 is 64 + 63, 128 leaves none, 143 is 128 + 15 and
    // 1021 is 960 + 61.
    for (int32_t width : {127, 128, 129, 143, 191, 192, 207, 255, 1000, 1021}) {
        SCOPED_TRACE(width);
        std::vector<uint32_t> src = CanvasRow(width, 3u * uint32_t(width));
        std::vector<uint8_t> wide(size_t(width) * 3 + 64, kGuard), plain = wide;
        PackCanvasRow(src.data(), wide.data(), width);
        PackCanvasRowPlain(src.data(), plain.data(), width);
        EXPECT_EQ(wide, plain);
    }
}

TEST(CanvasRows, PackAndClearPacksAsThePlainFormAndLeavesOnlyTheRowBlack) {
    for (int32_t width : {0, 1, 15, 16, 63, 64, 65, 128, 200, 1021}) {
        SCOPED_TRACE(width);
        std::vector<uint32_t> src = CanvasRow(width, 5u * uint32_t(width));
        src[size_t(width)] = 0x123456u;
        std::vector<uint8_t> got(size_t(width) * 3 + 64, kGuard), plain = got;
        // The plain form has to run first, because the kernel under test wipes the source row.
        PackCanvasRowPlain(src.data(), plain.data(), width);
        PackAndClearCanvasRow(src.data(), got.data(), width);
        EXPECT_EQ(got, plain);
        for (int32_t x = 0; x < width; ++x)
            ASSERT_EQ(src[size_t(x)], 0u) << x;
        EXPECT_EQ(src[size_t(width)], 0x123456u) << "cleared past the row";
    }
}

TEST(CanvasRows, OverlayCopiesOnlyTheLitPixels) {
    for (int32_t width : {0, 1, 3, 4, 15, 16, 17, 33, 64, 100, 257}) {
        SCOPED_TRACE(width);
        std::vector<uint32_t> src = CanvasRow(width, 7u + uint32_t(width));
        // A fully lit stretch, so that long runs go through the wide steps too.
        for (int32_t x = width / 3; x < width / 3 + 40 && x < width; ++x)
            src[size_t(x)] |= 0x10u;
        std::vector<uint8_t> got(size_t(width) * 3 + 16, kGuard), want = got;
        // The kernel clears its canvas, so it works on a copy and src stays intact for the
        // expected values and the search below.
        std::vector<uint32_t> canvas = src;
        canvas[size_t(width)] = 0x123456u;
        OverlayCanvasRow(canvas.data(), got.data(), width);
        for (int32_t x = 0; x < width; ++x) {
            if (src[size_t(x)] & 0xFFFFFFu) std::memcpy(&want[size_t(x) * 3], &src[size_t(x)], 3);
            ASSERT_EQ(canvas[size_t(x)] & 0xFFFFFFu, 0u) << "left lit at " << x;
        }
        EXPECT_EQ(canvas[size_t(width)], 0x123456u) << "cleared past the row";
        EXPECT_EQ(got, want);
        // The first lit pixel at or after the start is expected, or the width if there is none.
        // Testing x == width first keeps the extra word from being judged as a pixel.
        for (int32_t from : {0, width / 2, width})
            for (int32_t x = from; x <= width; ++x)
                if (x == width || (src[size_t(x)] & 0xFFFFFFu)) {
                    EXPECT_EQ(FirstLitPixel(src.data(), from, width), x);
                    break;
                }
    }
}

} // namespace

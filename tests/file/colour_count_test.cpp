/*
 * Feeds pixel ramps with a known number of colours to CountColoursUpTo256 and checks the count and
 * the palette it fills. Odd padding bytes and a prefilled palette reveal a read past a row's
 * pixels or a write past the last entry. For a refused picture the return value alone is checked.
 */
#include "file/colour_count.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A width x height area whose pixel i has colour i % colours, rows padded to rowBytes.
std::vector<uint8_t> ColourRamp(int32_t width, int32_t height, int32_t rowBytes, int32_t colours) {
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * height, 0xEE);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t c = (y * width + x) % colours;
            uint8_t* p = &bits[static_cast<size_t>(y) * rowBytes + 3 * x];
            p[0] = static_cast<uint8_t>(c);
            // Colour 256 has the same low byte as colour 0, so this byte alone keeps the 257th
            // colour distinct.
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = 7;
        }
    return bits;
}

} // namespace

TEST(ColourCount, CountsInFirstAppearanceOrderAndRefusesMoreThan256) {
    struct Case {
        int32_t width, height, colours, expected;
    } cases[] = {{1, 1, 1, 1}, {16, 16, 256, 256}, {17, 16, 257, -1}, {5, 3, 4, 4}};
    for (const Case& c : cases) {
        // Rounds up to a multiple of 4: width 5 gives 15 + 3 = 18, cut to 16, so each row has one
        // padding byte.
        int32_t rowBytes = (c.width * 3 + 3) & ~3;
        std::vector<uint8_t> bits = ColourRamp(c.width, c.height, rowBytes, c.colours);
        std::vector<uint8_t> palette(1024, 0xAA);
        EXPECT_EQ(CountColoursUpTo256(bits.data(), c.width, c.height, rowBytes, palette.data()),
                  c.expected)
            << c.width << "x" << c.height;
        if (c.expected < 0) continue;
        for (int32_t i = 0; i < c.expected; ++i) {
            EXPECT_EQ(palette[4 * i], static_cast<uint8_t>(i));
            EXPECT_EQ(palette[4 * i + 1], static_cast<uint8_t>(i >> 8));
            EXPECT_EQ(palette[4 * i + 2], 7);
            EXPECT_EQ(palette[4 * i + 3], 0);
        }
        // With 256 colours the index would be 1024, just past the palette's end.
        if (c.expected < 256)
            EXPECT_EQ(palette[4 * c.expected], 0xAA) << "entries past the count stay";
    }
}

/*
 * Checks the drawing layer pixel by pixel: raster operations, monochrome conversion, stretching,
 * BGR buffers, bitmap sections and pattern brushes. Results are read from a Canvas as single
 * colours, as counts, or as a text picture in which # marks the colour asked for and | separates
 * rows. Section tests also look at the raw bits, since drawing calls and direct memory access must
 * agree. Objects selected into a context are swapped out again before they are deleted.
 */
#include "canvas.h"
#include "platform/region.h"

#include <cstring>

TEST(Blit, TernaryOperationsCombineSourcePatternAndDestination) {
    // The three colours differ in bits within each channel, so the operations give different
    // answers. In red, SRCAND gives 0xF0 & 0xAA = 0xA0 and SRCINVERT gives 0x5A.
    const Colour s = MakeColour(0xF0, 0x0F, 0x3C), d = MakeColour(0xAA, 0x55, 0x0F),
                 p = MakeColour(0x12, 0x34, 0xC8);
    struct Case {
        uint32_t rop;
        Colour expected;
    };
    // Masking with 0xFFFFFF drops the top byte that ~ sets, as the colours read back carry only
    // three channels.
    const Case cases[] = {
        {SRCCOPY, s},
        {SRCAND, s & d},
        {SRCPAINT, s | d},
        {SRCINVERT, s ^ d},
        {NOTSRCCOPY, ~s & 0xFFFFFF},
        {SRCERASE, s & ~d & 0xFFFFFF},
        {DSTINVERT, ~d & 0xFFFFFF},
        {PATCOPY, p},
        {PATINVERT, p ^ d},
        {MERGECOPY, p & s},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    Canvas source(4, 4, s);
    for (const Case& k : cases) {
        Canvas dest(4, 4, d);
        BrushHandle brush = CreateSolidBrush(p);
        GdiHandle old = SelectObject(dest.dc, brush);
        EXPECT_TRUE(BitBlt(dest.dc, 1, 1, 2, 2, source.dc, 0, 0, k.rop));
        // The blit covers columns and rows 1 and 2, so these two checks take its first and last
        // pixel, and (3, 3) just outside must keep the old colour.
        EXPECT_EQ(dest.At(1, 1), k.expected) << std::hex << k.rop;
        EXPECT_EQ(dest.At(2, 2), k.expected) << std::hex << k.rop;
        EXPECT_EQ(dest.At(3, 3), d) << std::hex << k.rop;
        SelectObject(dest.dc, old);
        DeleteObject(brush);
    }
}

TEST(Blit, TransparentBitmapThroughAMonochromeMask) {
    const Colour key = MakeColour(255, 0, 255);
    Canvas image(4, 1, key);
    SetPixelColour(image.dc, 1, 0, kRed);
    SetPixelColour(image.dc, 2, 0, kBlue);

    // The mask: white where the picture has the key colour (the source's background).
    BitmapHandle maskBitmap = CreateMonochromeBitmap(4, 1);
    DcHandle mask = CreateMemoryDc(nullptr);
    GdiHandle oldMask = SelectObject(mask, maskBitmap);
    // Copying colour to monochrome turns pixels equal to the source's background colour white and
    // all others black, which is why the key is set on the image and not on the mask.
    SetBackColour(image.dc, key);
    BitBlt(mask, 0, 0, 4, 1, image.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixelColour(mask, 0, 0), kWhite);
    EXPECT_EQ(GetPixelColour(mask, 1, 0), kBlack);

    // Black out the key in the picture, then AND the mask onto the ground and OR the picture.
    SetTextColour(image.dc, kWhite);
    SetBackColour(image.dc, kBlack);
    // A monochrome source paints its black bits in the target's text colour and its white bits in
    // the back colour. With white text on black, the key pixels are ANDed with 0 and vanish, while
    // red and blue are ANDed with white and stay.
    BitBlt(image.dc, 0, 0, 4, 1, mask, 0, 0, SRCAND);
    Canvas ground(4, 1, MakeColour(7, 130, 40));
    SetTextColour(ground.dc, kBlack);
    SetBackColour(ground.dc, kWhite);
    BitBlt(ground.dc, 0, 0, 4, 1, mask, 0, 0, SRCAND);
    // The mask has cleared the ground under pixels 1 and 2, so OR puts red and blue there unmixed.
    // Pixels 0 and 3 are black in the picture and leave the ground as it was.
    BitBlt(ground.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(ground.At(0, 0), MakeColour(7, 130, 40));
    EXPECT_EQ(ground.At(1, 0), kRed);
    EXPECT_EQ(ground.At(2, 0), kBlue);
    EXPECT_EQ(ground.At(3, 0), MakeColour(7, 130, 40));

    SelectObject(mask, oldMask);
    DeleteDc(mask);
    DeleteObject(maskBitmap);
}

TEST(Blit, MonochromeSourcePaintsTextAndBackgroundColours) {
    BitmapHandle bitmap = CreateMonochromeBitmap(2, 1);
    DcHandle mono = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(mono, bitmap);
    // Pixel 0 is left as created, and the first check below relies on that being black.
    SetPixelColour(mono, 1, 0, kWhite);
    Canvas dest(2, 1);
    SetTextColour(dest.dc, kRed);
    SetBackColour(dest.dc, kBlue);
    BitBlt(dest.dc, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(dest.At(0, 0), kRed);
    EXPECT_EQ(dest.At(1, 0), kBlue);
    SelectObject(mono, old);
    DeleteDc(mono);
    DeleteObject(bitmap);
}

TEST(Blit, StretchScalesAndMirrorsByNearestPixel) {
    Canvas source(2, 1);
    SetPixelColour(source.dc, 0, 0, kRed);
    SetPixelColour(source.dc, 1, 0, kBlue);
    Canvas dest(4, 2);
    // Each source pixel covers a block of 2 x 2, so columns 0 and 1 are red and columns 2 and 3
    // blue.
    StretchBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dest.Picture(kRed), "##..|##..");
    // A source width of -2 from column 1 reads pixel 1, then pixel 0, which mirrors the picture.
    // Only row 0 is redrawn; row 1 keeps its blue on the right from the stretch before.
    StretchBlt(dest.dc, 0, 0, 4, 1, source.dc, 1, 0, -2, 1, SRCCOPY);
    EXPECT_EQ(dest.Picture(kBlue), "##..|..##");
}

TEST(Blit, OverlappingMoveWithinOneContext) {
    Canvas c(5, 1);
    for (int x = 0; x < 5; ++x)
        SetPixelColour(c.dc, x, 0, MakeColour(x * 50, 0, 0));
    // Source columns 0 to 3 and target columns 1 to 4 share three pixels. A plain left to right
    // copy would spread column 0 over the whole row instead of giving 0, 50, 100, 150.
    BitBlt(c.dc, 1, 0, 4, 1, c.dc, 0, 0, SRCCOPY);
    for (int x = 1; x < 5; ++x)
        EXPECT_EQ(c.At(x, 0), MakeColour((x - 1) * 50, 0, 0));
}

TEST(BgrBuffer, BottomUpRowsWithPaddedStrideLandTopDown) {
    // 3 x 2 picture, stride 16: memory row 0 is the bottom row.
    std::vector<uint8_t> bits(32, 0xEE);
    // Writes a pixel in blue, green, red order at a row counted in memory. A row holds 9 bytes of
    // pixels and 7 of 0xEE padding, which would show up as colour if the stride were misread.
    auto put = [&](int memRow, int x, Colour c) {
        uint8_t* p = bits.data() + memRow * 16 + x * 3;
        p[0] = ColourBlue(c);
        p[1] = ColourGreen(c);
        p[2] = ColourRed(c);
    };
    for (int x = 0; x < 3; ++x) {
        put(0, x, MakeColour(0, 0, x * 40)); // bottom
        put(1, x, MakeColour(x * 40, 1, 2)); // top
    }
    BgrBuffer buffer{bits.data(), 3, 2, 16};
    Canvas c(6, 5);
    ASSERT_TRUE(BlitBgrBuffer(c.dc, 1, 1, buffer, nullptr));
    EXPECT_EQ(c.At(1, 1), MakeColour(0, 1, 2));
    EXPECT_EQ(c.At(3, 1), MakeColour(80, 1, 2));
    EXPECT_EQ(c.At(3, 2), MakeColour(0, 0, 80));
    EXPECT_EQ(c.At(4, 1), kWhite);

    // Clipped at the surface's edge and partly outside it.
    c.Fill(kWhite);
    // Only column 2 of the picture's top row falls on the 6 x 5 surface, at (0, 4). One pixel of
    // 30 changes, which leaves 29 white.
    ASSERT_TRUE(BlitBgrBuffer(c.dc, -2, 4, buffer, nullptr));
    EXPECT_EQ(c.At(0, 4), MakeColour(80, 1, 2));
    EXPECT_EQ(c.Count(kWhite), 29);

    c.Fill(kWhite);
    // Twice the size both ways: target rows 0 and 1 come from the top row, rows 2 and 3 from the
    // bottom row, and row 4 lies outside.
    ASSERT_TRUE(StretchBgrBuffer(c.dc, {0, 0, 6, 4}, buffer, nullptr));
    EXPECT_EQ(c.At(0, 0), MakeColour(0, 1, 2));
    EXPECT_EQ(c.At(5, 1), MakeColour(80, 1, 2));
    EXPECT_EQ(c.At(5, 3), MakeColour(0, 0, 80));
    EXPECT_EQ(c.At(0, 4), kWhite);

    // Three pixels need 9 bytes, so a stride of 8 would make rows overlap and must be refused.
    EXPECT_FALSE(BlitBgrBuffer(c.dc, 0, 0, BgrBuffer{bits.data(), 3, 2, 8}, nullptr));
    EXPECT_FALSE(BlitBgrBuffer(nullptr, 0, 0, buffer, nullptr));
}

TEST(Sections, TwentyFourBitBitsStayBottomUpBgrWhileDrawnOn) {
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(3, 2, 24, &bits);
    ASSERT_TRUE(bitmap);
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(bitmap, &info));
    // Rows are padded to a multiple of 4 bytes: 3 * 3 = 9 becomes 12.
    EXPECT_EQ(info.stride, 12);
    EXPECT_TRUE(info.bottomUp);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    SetPixelColour(dc, 0, 0, MakeColour(1, 2, 3)); // the top row: memory row 1
    // Memory row 1 starts at byte 12, and blue comes first, so the colour (1, 2, 3) is stored as
    // 3, 2, 1.
    EXPECT_EQ(bits[12], 3);
    EXPECT_EQ(bits[13], 2);
    EXPECT_EQ(bits[14], 1);
    bits[0] = 200; // the caller writes the bottom-left pixel's blue directly
    // Reading through the context must pick up bytes written behind its back, and so must the blit
    // that follows.
    EXPECT_EQ(GetPixelColour(dc, 0, 1), MakeColour(0, 0, 200));

    Canvas copy(3, 2);
    BitBlt(copy.dc, 0, 0, 3, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(copy.At(0, 1), MakeColour(0, 0, 200));
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
}

// A plain copy onto a bottom-up 32-bit section writes its bits directly: the same pixels as the
// copy onto a top-down one, inside the clip only, fourth bytes 0, and drawing after it keeps them.
TEST(Sections, PlainCopiesOntoABottomUpSectionLandInItsBits) {
    Canvas source(12, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            SetPixelColour(source.dc, x, y, MakeColour(x * 20, y * 25, 7));
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(10, 8, 32, &bits);
    ASSERT_TRUE(bitmap);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    Canvas plain(10, 8);
    // Columns 4 and 5 belong to neither rectangle, so the copy must leave a gap there.
    const Rect clips[] = {{0, 0, 4, 8}, {6, 2, 10, 5}};
    RegionHandle clip = CreateRegionFromRects(clips, 2);
    BrushHandle red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
    // The same steps run on the section and on an ordinary canvas, which then serves as the
    // reference for the comparison.
    for (DcHandle target : {dc, plain.dc}) {
        FillRect(target, {0, 0, 10, 8}, red);
        SelectClipRegion(target, clip);
        EXPECT_TRUE(BitBlt(target, 1, 1, 8, 6, source.dc, 3, 2, SRCCOPY));
        SelectClipRegion(target, nullptr);
        // Row 7 lies below the copied rows 1 to 6, so this later fill must not disturb what the
        // copy wrote.
        FillRect(target, {0, 7, 10, 8}, blue);
    }
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            // Row y from the top is memory row 7 - y, at 40 bytes for 10 pixels of 4 bytes.
            const uint8_t* p = bits + size_t(7 - y) * 40 + size_t(x) * 4;
            wrong += MakeColour(p[2], p[1], p[0]) != plain.At(x, y) || p[3] != 0;
            wrong += GetPixelColour(dc, x, y) != plain.At(x, y);
        }
    EXPECT_EQ(wrong, 0);
    // Target (2, 3) is one column and two rows into the blit, so it comes from source (4, 4): 4 *
    // 20 = 80 and 4 * 25 = 100.
    EXPECT_EQ(plain.At(2, 3), MakeColour(80, 100, 7));
    // Inside the blit but between the two clip rectangles, so the red ground stays.
    EXPECT_EQ(plain.At(5, 3), kRed);
    DeleteObject(clip);
    DeleteObject(red);
    DeleteObject(blue);
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
}

// Plain copies onto a bottom-up section in spans of every length about the vector steps, from
// opaque pixels: each copied pixel lands with its fourth byte 0, the bytes either side stay.
TEST(Sections, PlainCopiesOfAnyWidthClearFourthBytesWithinTheirSpan) {
    // The largest span still fits on both sides: 3 + 33 = 36 source columns and 5 + 33 = 38 target
    // columns out of 40.
    constexpr int kWidth = 40, kFromX = 3;
    BitmapHandle picture = CreateCompatibleBitmap(nullptr, kWidth, 1);
    DcHandle source = CreateMemoryDc(nullptr);
    GdiHandle oldPicture = SelectObject(source, picture);
    for (int x = 0; x < kWidth; ++x)
        SetPixelColour(source, x, 0, MakeColour(x * 6, 255 - x, x ^ 0x5A));
    uint8_t* bits = nullptr;
    BitmapHandle section = CreateDibSection(kWidth, 2, 32, &bits);
    ASSERT_TRUE(section);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, section);
    int wrong = 0;
    for (int width : {1, 7, 8, 9, 15, 16, 17, 24, 31, 33})
        for (int left : {0, 1, 5}) {
            // Refilled for each span, so bytes outside it can be told from copied ones, the fourth
            // byte included.
            std::memset(bits, 0xEE, size_t(kWidth) * 2 * 4);
            EXPECT_TRUE(BitBlt(dc, left, 1, width, 1, source, kFromX, 0, SRCCOPY));
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = bits + size_t(x) * 4; // top-down row 1 is the first in memory
                const uint8_t* above = bits + size_t(kWidth + x) * 4;
                bool copied = x >= left && x < left + width;
                // Target column x shows source column x - left + 3: with left 5, column 5 shows
                // source column 3.
                Colour expected = copied ? GetPixelColour(source, x - left + kFromX, 0)
                                         : MakeColour(0xEE, 0xEE, 0xEE);
                wrong += MakeColour(p[2], p[1], p[0]) != expected || p[3] != (copied ? 0 : 0xEE);
                // The other row is no part of the copy, so a write that ran past its row would be
                // caught here.
                wrong += above[0] != 0xEE || above[3] != 0xEE;
            }
        }
    EXPECT_EQ(wrong, 0);
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(section);
    SelectObject(source, oldPicture);
    DeleteDc(source);
    DeleteObject(picture);
}

// A section's picture is never filled on its own: whatever reads it first takes the bits'
// zeros, in every layout that keeps its bits apart from the picture.
TEST(Sections, FreshSectionsReadAsTheirZeroedBits) {
    // A positive height gives a bottom-up section and a negative one a top-down section.
    for (int height : {32, -32}) {
        for (int bitsPerPixel : {1, 24}) {
            uint8_t* bits = nullptr;
            BitmapHandle bitmap = CreateDibSection(32, height, bitsPerPixel, &bits);
            ASSERT_TRUE(bitmap);
            DcHandle dc = CreateMemoryDc(nullptr);
            GdiHandle old = SelectObject(dc, bitmap);
            Canvas copy(32, 32);
            BitBlt(copy.dc, 0, 0, 32, 32, dc, 0, 0, SRCCOPY);
            // Filled with 0xAB so that the zeros found later must have been written by
            // GetBitmapPixels.
            std::vector<uint8_t> pixels(32 * 32 * 4, 0xAB);
            EXPECT_TRUE(GetBitmapPixels(bitmap, 32, false, pixels.data(), int64_t(pixels.size())));
            int wrong = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    wrong += copy.At(x, y) != MakeColour(0, 0, 0);
            for (uint8_t byte : pixels)
                wrong += byte != 0;
            EXPECT_EQ(wrong, 0) << bitsPerPixel << " bits, height " << height;
            SelectObject(dc, old);
            DeleteDc(dc);
            DeleteObject(bitmap);
        }
    }
}

TEST(Brushes, MonochromePatternTilesFromTheOriginInTextAndBackColours) {
    BitmapHandle pattern = CreateMonochromeBitmap(2, 2);
    // Each row takes 4 bytes and the top bit is the leftmost pixel: 0x40 sets the second pixel,
    // 0x80 the first.
    std::vector<uint8_t> rows = {0x40, 0, 0, 0, 0x80, 0, 0, 0}; // .# / #.
    ASSERT_TRUE(SetBitmapPixels(pattern, 1, false, rows.data(), rows.size()));
    BrushHandle brush = CreatePatternBrush(pattern);
    DeleteObject(pattern); // the brush keeps its own copy
    Canvas c(5, 2);
    SetTextColour(c.dc, kRed);
    SetBackColour(c.dc, kBlue);
    // The fill starts at column 1, but the pattern is counted from the surface's origin. Row 0
    // therefore has its set bits, painted in the back colour, at columns 1 and 3, and row 1 at
    // columns 2 and 4.
    FillRect(c.dc, {1, 0, 5, 2}, brush);
    EXPECT_EQ(c.Picture(kBlue), ".#.#.|..#.#");
    EXPECT_EQ(c.At(2, 0), kRed);
    DeleteObject(brush);
}

TEST(PatBlt, PatternOperationsOnlyAndFramesWithBrushes) {
    Canvas c(4, 4, MakeColour(1, 2, 3));
    GdiHandle old = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // SRCCOPY needs a source, which PatBlt does not have. The refusal must also leave the pixels
    // alone, since the inversion after it expects 255 - 1 = 254 in red.
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 4, 4, DSTINVERT));
    EXPECT_EQ(c.At(3, 3), MakeColour(254, 253, 252));
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 2, PATCOPY));
    EXPECT_EQ(c.Count(kBlack), 4);
    SelectObject(c.dc, old);
    c.Fill(kWhite);
    // The frame is one pixel thick inside its rectangle, so its last row is row 2 and row 3 stays
    // empty.
    FrameRect(c.dc, {0, 0, 4, 3}, static_cast<BrushHandle>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Picture(kBlack), "####|#..#|####|....");
}

// A blit of a megapixel or more takes the streaming path; an odd target column makes it
// start on an unaligned pixel. Every pixel must land as the small path would put it.
TEST(BgrBlit, LargeBlitAtAnOddColumnMatchesEveryPixel) {
    // 1101 pixels take 3303 bytes, padded to a stride of 3304. The 1,101,000 pixels are just over
    // a megapixel.
    constexpr int kW = 1101, kH = 1000, kStride = ((kW * 3 + 3) / 4) * 4;
    std::vector<uint8_t> bits(size_t(kStride) * kH);
    // i * 13 alone repeats every 256 bytes; the shifted term changes the pattern further on, so
    // data taken from a wrong place is less likely to match.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(i * 13 + (i >> 11));
    Canvas c(kW + 3, kH);
    ASSERT_TRUE(BlitBgrBuffer(c.dc, 1, 0, BgrBuffer{bits.data(), kW, kH, kStride}, nullptr));
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
        const uint8_t* row = bits.data() + size_t(kStride) * (kH - 1 - y);
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = row + 3 * x;
            wrong += c.At(x + 1, y) != MakeColour(p[2], p[1], p[0]);
        }
    }
    EXPECT_EQ(wrong, 0);
    // The picture fills columns 1 to 1101, and the columns either side show whether a wide store
    // spilled over.
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(c.At(kW + 1, 0), kWhite);
}

/*
 * Checks the step that puts a finished bitmap on a printer page, which works either in bands or in
 * strips of a hundred rows. The layout arithmetic is tested without a printer. The page tests then
 * print one small bitmap in both modes, switched by g_PrintInStrips, and compare the caught page
 * or the reported failure.
 */
#include "print_fixture.h"

#include "file/file_settings.h"
#include "file/print_page.h"
#include "file/read_image_alloc.h"

namespace {

using PrintPage = PrintTest;

TEST(PrintBands, BandWidthRowsAndRest) {
    struct Case {
        int32_t width, height, bandWidth, rowsPerBand, count;
    };
    // The width goes up to the next multiple of 8, always by at least one pixel, and a band holds
    // as many whole rows of three bytes a pixel as fit in 2 MB. For 5100 that is 2097152 / (5104 x
    // 3) = 136 rows, and 6600 rows need 48 full bands and one more.
    const Case cases[] = {
        {100, 10, 104, 6721, 1},       // 2 MB of 104-pixel rows
        {96, 10, 104, 6721, 1},        // a multiple of 8 still gets 8 more
        {5100, 6600, 5104, 136, 49},   // 48 full bands and a rest of 72 rows
        {5100, 136 * 3, 5104, 136, 3}, // an exact multiple: no rest band
    };
    for (const Case& c : cases) {
        PrintBands b = PrintBandLayout(c.width, c.height);
        EXPECT_EQ(b.bandWidth, c.bandWidth) << c.width;
        EXPECT_EQ(b.rowsPerBand, c.rowsPerBand) << c.width;
        EXPECT_EQ(b.count, c.count) << c.width << " x " << c.height;
    }
}

TEST(PrintBands, StripsOfAHundredRowsAndTheRest) {
    Rect destination{5, 20, 105, 270};
    // 250 rows make strips of 100, 100 and 50, placed from the destination's top at 20.
    ASSERT_EQ(PrintStripCount(250), 3);
    EXPECT_EQ(PrintStripRect(destination, 0), (Rect{5, 20, 105, 120}));
    EXPECT_EQ(PrintStripRect(destination, 1), (Rect{5, 120, 105, 220}));
    EXPECT_EQ(PrintStripRect(destination, 2), (Rect{5, 220, 105, 270}));
    EXPECT_EQ(PrintStripCount(200), 2);
}

// With 50 columns and 5 rows the values reach 245 and 160, so none wraps around in a byte and no
// two pixels share a colour.
Colour FixtureColour(int32_t c, int32_t r) {
    return MakeColour(uint8_t(c * 5), uint8_t(r * 40), 7);
}

// 50 x 5 pixels, each of its own colour; kit row 0 is the bottom row.
void FillFixture(ImageBuffer* bitmap) {
    ASSERT_EQ(AllocReadImage(bitmap, 50, 5), 1);
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 50; ++c) {
            // Row r counts from the top, so it is stored in row 4 - r.
            uint8_t* p = bitmap->bits + size_t(4 - r) * size_t(bitmap->stride) + size_t(c) * 3;
            Colour colour = FixtureColour(c, r);
            p[0] = ColourBlue(colour);
            p[1] = ColourGreen(colour);
            p[2] = ColourRed(colour);
        }
}

TEST_F(PrintPage, BandsAndStripsRepeatEachPixelTwiceAcrossAndDown) {
    ImageBuffer bitmap;
    FillFixture(&bitmap);
    for (int32_t strips : {0, 1}) {
        g_PrintInStrips = strips;
        OpenPdfPrinter();
        ASSERT_GT(StartDocument(g_PrinterDC, "page"), 0);
        // 50 x 5 pixels are stretched to 100 x 10 with the corner at (3, 4).
        EXPECT_EQ(PrintBitmapPage(g_PrinterDC, &bitmap, 100, 10, 3, 4), 1);
        EXPECT_GT(EndDocument(g_PrinterDC), 0);
        ASSERT_EQ(g_CaughtPages.size(), 1u);
        const CaughtPage& page = g_CaughtPages[0];
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t c = 0; c < 50; ++c) {
                // The two checks take opposite corners of each pixel's 2 x 2 block.
                ASSERT_EQ(page.At(3 + 2 * c, 4 + 2 * r), FixtureColour(c, r)) << strips;
                ASSERT_EQ(page.At(4 + 2 * c, 5 + 2 * r), FixtureColour(c, r)) << strips;
            }
        // The picture ends before column 3 + 100 and row 4 + 10.
        EXPECT_EQ(page.At(103, 4), MakeColour(255, 255, 255)); // nothing beyond the width
        EXPECT_EQ(page.At(3, 14), MakeColour(255, 255, 255));
        DeleteDc(g_PrinterDC);
        g_PrinterDC = nullptr;
        g_CaughtPages.clear();
    }
    g_PrintInStrips = 0;
    FreeImage(&bitmap);
}

TEST_F(PrintPage, ARefusedPageFailsInEitherMode) {
    ImageBuffer bitmap;
    FillFixture(&bitmap);
    g_OnPage = [](int) { return false; };
    for (int32_t strips : {0, 1}) {
        g_PrintInStrips = strips;
        OpenPdfPrinter();
        ASSERT_GT(StartDocument(g_PrinterDC, "page"), 0);
        if (strips) {
            // Starts at 1 so that the 0 checked below must come from the call.
            int printed = 1;
            EXPECT_EQ(AnsweringBoxes(
                          [&] { printed = PrintBitmapPage(g_PrinterDC, &bitmap, 100, 10, 0, 0); }),
                      1);
            EXPECT_EQ(g_FrameTestBoxText, "Image sending error!");
            EXPECT_EQ(printed, 0);
            EXPECT_EQ(PrintDibInStrips(g_PrinterDC, &bitmap, 100, 10, 0, 0), 14);
        } else {
            // No box is expected in this mode, so nothing stands ready to answer one.
            EXPECT_EQ(PrintBitmapPage(g_PrinterDC, &bitmap, 100, 10, 0, 0), 0);
        }
        DeleteDc(g_PrinterDC);
        g_PrinterDC = nullptr;
    }
    g_PrintInStrips = 0;
    EXPECT_TRUE(g_CaughtPages.empty());
    FreeImage(&bitmap);
}

} // namespace

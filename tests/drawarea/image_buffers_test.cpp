#include "fixture.h"

#include "shell/alloc.h"

#include <sys/resource.h>

namespace {

using ImageBuffers = SmallImage;

TEST_F(ImageBuffers, WhiteBackgroundFillsImagePixelsAndLeavesSpareRowZero) {
    FreeImageBuffers();
    g_BackgroundColour = 0x0080FF; // red 255, green 128, blue 0
    SetUpImage(5, 3, 1);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(ImagePixel(x, y), (Bgr{0x00, 0x80, 0xFF}));
    }
    const uint8_t* spare = g_ImageBits + 5 * 3 * 3;
    for (int i = 0; i < 5 * 3; ++i)
        EXPECT_EQ(spare[i], 0) << i;
}

// Large images are filled in bands on several threads: every row, band edges included.
TEST_F(ImageBuffers, LargeImageIsFilledOnEveryRow) {
    FreeImageBuffers();
    g_BackgroundColour = 0x0080FF;
    SetUpImage(3001, 2003, 1); // 18 MB, an odd number of rows per band
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        ASSERT_EQ(ImagePixel(0, y), (Bgr{0x00, 0x80, 0xFF})) << y;
        ASSERT_EQ(ImagePixel(g_ImageWidth - 1, y), (Bgr{0x00, 0x80, 0xFF})) << y;
    }
    const uint8_t* spare = g_ImageBits + size_t(g_ImageWidth) * size_t(g_ImageHeight) * 3;
    for (int i = 0; i < g_ImageWidth * 3; ++i)
        ASSERT_EQ(spare[i], 0) << i;
}

// The block filled ahead on a worker is taken when it fits the size and background at the time
// of the allocation; otherwise it is dropped and the buffer made afresh.
TEST_F(ImageBuffers, BlockPreparedAheadIsTakenOnlyWhenItStillFits) {
    struct Case {
        int32_t width, height;
        uint32_t colour;
        int32_t finalWidth;
        uint32_t finalColour;
    };
    const Case cases[] = {
        {3001, 2003, 0x0080FF, 3001, 0x0080FF}, // fits: taken
        {40, 30, 0x0080FF, 41, 0x0080FF},       // the size changed
        {40, 30, 0x0080FF, 40, 0x102030},       // the background changed
    };
    for (const Case& c : cases) {
        FreeImageBuffers();
        ASSERT_EQ(SetDrawingAreaSize(c.width, c.height), 1);
        g_BackgroundColour = c.colour;
        PrepareImageBitsAhead();
        g_BackgroundColour = c.finalColour;
        SetUpImage(c.finalWidth, c.height, 1);
        Bgr expected = {uint8_t(c.finalColour >> 16), uint8_t(c.finalColour >> 8),
                        uint8_t(c.finalColour)};
        for (int32_t y : {0, g_ImageHeight / 2, g_ImageHeight - 1}) {
            ASSERT_EQ(ImagePixel(0, y), expected) << c.finalWidth << " row " << y;
            ASSERT_EQ(ImagePixel(g_ImageWidth - 1, y), expected) << c.finalWidth << " row " << y;
        }
        const uint8_t* spare = g_ImageBits + size_t(g_ImageWidth) * size_t(g_ImageHeight) * 3;
        for (int i = 0; i < g_ImageWidth * 3; ++i)
            ASSERT_EQ(spare[i], 0) << i;
    }
}

TEST_F(ImageBuffers, HeaderDescribesBufferAndCopyMatches) {
    const ImageInfoHeader& h = g_ImageInfo->header;
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 8);
    EXPECT_EQ(h.height, 7);
    EXPECT_EQ(h.bitCount, 24);
    EXPECT_EQ(h.sizeImage, 8u * 7 * 3);
    EXPECT_EQ(std::memcmp(g_ImageInfo, g_ImageInfoCopy, sizeof(ImageInfoBlock)), 0);
    EXPECT_EQ(g_ImageChanged, 0);
    EXPECT_EQ(g_OverlayMode, 1);
    EXPECT_EQ(g_FrameRect.left, -1);
}

TEST_F(ImageBuffers, TopLeftAndBottomRightPixelOffsets) {
    EXPECT_EQ(PixelAt(0, 0) - g_ImageBits, (6 - 1) * 8 * 3);
    EXPECT_EQ(PixelAt(7, 5) - g_ImageBits, 7 * 3);
}

TEST_F(ImageBuffers, FreeingTwiceReleasesNothingMore) {
    EXPECT_EQ(SetDrawingAreaSize(100, 100), 0); // not while the buffers exist
    FreeImageBuffers();
    FreeImageBuffers();
    EXPECT_EQ(g_ImageBits, nullptr);
    EXPECT_EQ(g_FramePlane, nullptr);
    EXPECT_EQ(g_UndoBits, nullptr);
    SetUpImage(8, 6, 3);
}

TEST(DrawingAreaSize, RefusedValuesKeepTheSize) {
    ASSERT_EQ(SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight), 1);
    const struct {
        int32_t w, h;
    } refused[] = {{0, 3300}, {5100, 0}, {-1, 3300}, {100000, 10}, {99999, 99999}};
    for (const auto& c : refused) {
        EXPECT_EQ(SetDrawingAreaSize(c.w, c.h), 0) << c.w << " x " << c.h;
        EXPECT_EQ(g_ImageWidth, kDefaultImageWidth);
        EXPECT_EQ(g_ImageHeight, kDefaultImageHeight);
    }
    EXPECT_EQ(SetDrawingAreaResolution(0), 0);
    EXPECT_EQ(SetDrawingAreaResolution(-300), 0);
    EXPECT_EQ(g_Resolution, kDefaultResolution);
    EXPECT_EQ(SetDrawingAreaSize(99999, 1000), 1); // wider than 16.16 tables could map
    ASSERT_EQ(SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight), 1);
}

long MinorFaults() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

TEST(StartUpAllocation, TouchesOnlyTheFilledImage) {
    // Default size, white background, three undo levels: about 290 MB allocated, of which only
    // the 50 MB of image pixels are written.
    SetUndoCountSetting(3);
    long before = MinorFaults();
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    long touchedPages = MinorFaults() - before;
    FreeImageBuffers();
    long imagePages = long(ImagePixelCount() * 3 / 4096);
    EXPECT_LT(touchedPages, imagePages * 3 / 2);
}

} // namespace

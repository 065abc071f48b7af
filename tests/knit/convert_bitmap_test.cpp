// Convert To Bitmap: the output sizes, the neighbour variants of the built-in stitches, the
// colours, and the frames whose output is smaller than the frame.
#include "stitch_fixture.h"

#include "knit/convert_bitmap.h"
#include "knit/stitch_picture_grid.h"

namespace {

struct ConvertBitmap : StitchImage {
    void SetUp() override {
        StitchImage::SetUp();
        savedScale = g_ConvertScale;
        savedResolution = g_Resolution;
        g_Resolution = 300;
        g_KnitGauge.stitchesPerInch = 8.0;
        g_KnitGauge.rowsPerInch = 11.43;
    }
    void TearDown() override {
        FreeImage(&out);
        g_ConvertScale = savedScale;
        g_Resolution = savedResolution;
        StitchImage::TearDown();
    }
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        g_FrameRect = {l, t, r, b};
        MarkFrameBorder(l, t, r, b);
    }
    const uint8_t* Out(int32_t x, int32_t y) {
        return out.bits + size_t(out.height - 1 - y) * size_t(out.stride) + size_t(x) * 3;
    }
    ImageBuffer out;
    int32_t savedScale = 5, savedResolution = 300;
};

TEST_F(ConvertBitmap, TheOutputSizeFollowsTensionScaleAndTheLargestDrawing) {
    struct Case {
        int32_t w, h, scale, maxW, maxH, outW, outH;
    } cases[] = {
        {100, 100, 5, 5100, 3300, 750, 524},   {100, 100, 1, 5100, 3300, 3750, 2624},
        {200, 200, 1, 5100, 3300, 4715, 3300}, {1, 1, 99, 5100, 3300, 1, 1},
        {10, 10, 27, 5100, 3300, 13, 9},
    };
    for (const Case& c : cases) {
        g_ConvertScale = c.scale;
        int32_t w = 0, h = 0;
        ASSERT_EQ(ConvertedBitmapSize(c.w, c.h, c.maxW, c.maxH, &w, &h), 1);
        EXPECT_EQ(w, c.outW) << c.w << " stitches at 1/" << c.scale;
        EXPECT_EQ(h, c.outH) << c.h << " rows at 1/" << c.scale;
    }
    g_KnitGauge.rowsPerInch = 0;
    int32_t w = 0, h = 0;
    EXPECT_EQ(ConvertedBitmapSize(10, 10, 100, 100, &w, &h), 0);
}

TEST_F(ConvertBitmap, SmallOutputsAndFreeSlotsCompleteWithWhite) {
    Frame(0, 0, 20, 16);
    Stitch(3, 3) = 77; // an index of a free slot, as a side file can leave
    for (int32_t scale = 27; scale <= 99; scale += 12) {
        g_ConvertScale = scale;
        ASSERT_EQ(ConvertKnitToBitmap(&out, 5100, 3300, 0), 1) << "1/" << scale;
        EXPECT_GE(out.width, 1);
        EXPECT_GE(out.height, 1);
        FreeImage(&out);
    }
    g_ConvertScale = 1;
    ASSERT_EQ(ConvertKnitToBitmap(&out, 5100, 3300, 0), 1);
    int32_t cw = out.width / 20, ch = out.height / 16;
    const uint8_t* p = Out(3 * cw + cw / 2, 3 * ch + ch / 2);
    EXPECT_EQ(p[0] & p[1] & p[2], 255) << "the free slot's stitch is white";
}

TEST_F(ConvertBitmap, WhiteYarnLightensThePictureHalfwayToWhite) {
    uint8_t r = 128, g = 128, b = 128;
    LightenColour(&r, &g, &b);
    EXPECT_EQ(r, 191);
    EXPECT_EQ(g, 191);
    EXPECT_EQ(b, 191);
    uint8_t white = 255, black = 0, z = 0;
    LightenColour(&white, &black, &z);
    EXPECT_EQ(white, 255);
    EXPECT_EQ(black, 127);
}

TEST_F(ConvertBitmap, OutsideAnIrregularFrameTheFabricIsWhite) {
    Frame(0, 0, 4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            SetPixel(x, y, 0x204060);
    g_FramePlane[ImagePixelIndex(1, 1)] &= uint8_t(~0x01);
    g_ConvertScale = 1;
    ASSERT_EQ(ConvertKnitToBitmap(&out, 5100, 3300, 0), 1);
    int32_t cw = out.width / 4, ch = out.height / 4;
    const uint8_t* outside = Out(cw + cw / 2, ch + ch / 2);
    EXPECT_EQ(outside[0] & outside[1] & outside[2], 255);
    bool coloured = false;
    for (int32_t x = 2 * cw; x < 3 * cw; ++x) {
        const uint8_t* inside = Out(x, 2 * ch + ch / 2);
        coloured = coloured || inside[0] != inside[2];
    }
    EXPECT_TRUE(coloured) << "a stitch inside the frame takes its yarn colour";
}

// The print-picture variant that a pixel of each stitch uses is shown by the rows its mask
// lends to the neighbours: a jersey stitch under reverse jersey shows the yarn above in its top
// band, one over reverse jersey the yarn below in its bottom band.
TEST_F(ConvertBitmap, NeighbourStitchesChooseTheVariant) {
    struct Case {
        const char* what;
        uint8_t above, centre, below;
        bool topTakesAbove, bottomTakesBelow;
    } cases[] = {
        {"jersey between reverse jersey: variant 3", 1, 0, 1, true, true},
        {"jersey under jersey: variant 0", 0, 0, 0, false, false},
        {"jersey over reverse jersey: variant 1", 0, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        Frame(0, 0, 1, 3);
        SetPixel(0, 0, 0x0000FF), SetPixel(0, 1, 0x00FF00), SetPixel(0, 2, 0xFF0000);
        Stitch(0, 0) = c.above, Stitch(0, 1) = c.centre, Stitch(0, 2) = c.below;
        g_ConvertScale = 1;
        ASSERT_EQ(ConvertKnitToBitmap(&out, 5100, 3300, 0), 1);
        int32_t band = out.height / 3;
        const uint8_t* top = Out(out.width / 2, band);
        const uint8_t* bottom = Out(out.width / 2, 2 * band - 1);
        // Above is blue, the stitch green, below red.
        EXPECT_EQ(top[0] > top[1], c.topTakesAbove) << c.what;
        EXPECT_EQ(bottom[2] > bottom[1], c.bottomTakesBelow) << c.what;
        FreeImage(&out);
    }
}

} // namespace

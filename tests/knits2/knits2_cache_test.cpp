// The stitch image cache: cell sizes from the gauge, the built-in and library pictures per
// step, and what stays without pictures.
#include "knits2_fixture.h"

#include "knit/stitch_picture.h"

namespace {

int32_t SetCount() {
    int32_t n = 0;
    for (KnitS2StitchImageSet* set : g_KnitS2StitchImages)
        n += set != nullptr;
    return n;
}

} // namespace

TEST(KnitS2CellSize, SevenGaugeWidthsAndTruncatedHeights) {
    const int32_t widths[] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
    const int32_t heights[] = {4, 5, 6, 8, 9, 11, 12, 13, 15, 16}; // 10 x 8 / 11.43 = 6.999
    for (int32_t s = 0; s < kKnitS2Steps; ++s) {
        int32_t w, h;
        GetKnitS2CellSize(kKnitS2StepLevels[s], kKnitS2StepPercents[s], 8.0, 11.43, &w, &h);
        EXPECT_EQ(w, widths[s]) << "step " << s;
        EXPECT_EQ(h, heights[s]) << "step " << s;
    }
}

TEST(KnitS2CellSize, GaugesFarFromSquareStayWithinOneToEightWidths) {
    struct Case {
        double stitches, rows;
        int32_t height; // at level 5, 24 wide
    } cases[] = {{12, 6, 48}, {8, 0.001, 192}, {8, 0, 192}, {0, 11.43, 1}, {1, 100, 1}};
    for (const Case& c : cases) {
        int32_t w, h;
        GetKnitS2CellSize(5, 0, c.stitches, c.rows, &w, &h);
        EXPECT_EQ(w, 24);
        EXPECT_EQ(h, c.height) << c.stitches << " / " << c.rows;
    }
    int32_t w, h;
    GetKnitS2CellSize(0, 40, 8, 8, &w, &h); // no step: the fallback width
    EXPECT_EQ(w, 6);
    EXPECT_EQ(KnitS2StepOf(0, 90), -1);
    EXPECT_EQ(KnitS2StepOf(-1, 40), -1);
    EXPECT_EQ(KnitS2StepOf(-1, 50), 0);
    EXPECT_EQ(KnitS2StepOf(5, 10), 9);
}

using KnitS2CacheTest = KnitS2Image;

TEST_F(KnitS2CacheTest, BuiltInsHaveOnePictureOfEachStepsCellSize) {
    for (int32_t slot : {kStitchJersey, kStitchReverseJersey})
        for (int32_t s = 0; s < kKnitS2Steps; ++s) {
            const StitchPicture* p = KnitS2CellPicture(slot, 0, 0, s);
            ASSERT_NE(p, nullptr) << slot << " step " << s;
            EXPECT_EQ(p->width, g_KnitS2CellWidths[s]);
            EXPECT_EQ(p->height, g_KnitS2CellHeights[s]);
        }
    // The jersey's mask shows the stitch below at its foot; the reverse jersey's nowhere.
    const StitchPicture* jersey = KnitS2CellPicture(kStitchJersey, 0, 0, 9);
    const StitchPicture* reverse = KnitS2CellPicture(kStitchReverseJersey, 0, 0, 9);
    int32_t n = jersey->width * jersey->height, below = 0, reverseBelow = 0;
    for (int32_t i = 0; i < n; ++i) {
        below += jersey->mask[i] != kMaskStitch;
        reverseBelow += reverse->mask[i] != kMaskStitch;
    }
    EXPECT_GT(below, 0);
    EXPECT_EQ(reverseBelow, 0);
    EXPECT_EQ(jersey->mask[0], kMaskBelow); // bottom-left corner
}

TEST_F(KnitS2CacheTest, ThreeByTwoStitchAtStepNineIsCutIntoSixCellsOfItsScaledPicture) {
    // 72 x 32 is the step-9 size of the whole grid: the scaling keeps every pixel.
    auto colour = [](int32_t x, int32_t y) { return uint32_t(x) | uint32_t(y) << 8 | 0x400000u; };
    BitmapHandle large = MakeBitmap(72, 32, colour);
    BitmapHandle small = MakeBitmap(18, 10, colour);
    AddS2Stitch(2, 3, 2, small, large);
    BuildKnitS2StitchImages(2);
    const StitchPicture* p = KnitS2CellPicture(2, 2, 1, 9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, g_KnitS2StitchImages[2]->steps[kKnitS2Steps + 9][5]);
    ASSERT_EQ(p->width, 24);
    ASSERT_EQ(p->height, 16);
    for (int32_t r = 0; r < 16; ++r) // the picture's rows bottom first
        for (int32_t x = 0; x < 24; ++x) {
            const uint8_t* px = p->pixels + (size_t(r) * 24 + size_t(x)) * 3;
            ASSERT_EQ(px[0], 48 + x);
            ASSERT_EQ(px[1], 16 + 15 - r);
            ASSERT_EQ(p->mask[size_t(r) * 24 + size_t(x)], kMaskStitch);
        }
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        EXPECT_NE(KnitS2CellPicture(2, 0, 0, s), nullptr) << "step " << s;
    // A place outside the grid has no picture.
    EXPECT_EQ(KnitS2CellPicture(2, 3, 0, 9), nullptr);
    EXPECT_EQ(KnitS2CellPicture(2, 0, 2, 9), nullptr);
}

TEST_F(KnitS2CacheTest, UnusableOrUnscalableStitchesLeaveNoPictures) {
    AddS2Stitch(2, 1, 1, MakeBitmap(4, 4, [](int32_t, int32_t) { return 0u; }), nullptr,
                kStitchUnusable);
    // No large bitmap: only the two small steps.
    AddS2Stitch(3, 2, 1, MakeBitmap(8, 4, [](int32_t, int32_t) { return 0x808080u; }), nullptr);
    // A grid whose scaled size passes the bitmap limit at every step.
    AddS2Stitch(4, 200, 200000, nullptr, nullptr);
    FreeKnitS2StitchImages();
    BuildKnitS2StitchImageCache();
    EXPECT_EQ(g_KnitS2StitchImages[2], nullptr);
    ASSERT_NE(g_KnitS2StitchImages[3], nullptr);
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        EXPECT_EQ(KnitS2CellPicture(3, 1, 0, s) != nullptr, s < 2) << "step " << s;
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        EXPECT_EQ(g_KnitS2StitchImages[4]->steps[kKnitS2Steps + s], nullptr);
}

TEST_F(KnitS2CacheTest, NewDrawingAreaSizeKeepsOnlyTheBuiltIns) {
    BitmapHandle b = MakeBitmap(24, 16, [](int32_t, int32_t) { return 0x606060u; });
    AddS2Stitch(2, 1, 1, b, MakeBitmap(24, 16, [](int32_t, int32_t) { return 0x606060u; }));
    FreeKnitS2StitchImages();
    BuildKnitS2StitchImageCache();
    EXPECT_EQ(SetCount(), 3);
    // As the System Settings window does it: cache freed, table built anew, built-ins back.
    FreeKnitS2StitchImages();
    BuildStitchTable();
    BuildKnitS2FixedStitchImages();
    EXPECT_EQ(SetCount(), 2);
    EXPECT_NE(g_KnitS2StitchImages[0], nullptr);
    EXPECT_NE(g_KnitS2StitchImages[1], nullptr);
}

TEST_F(KnitS2CacheTest, ATallerGaugeRebuildsEveryPictureAtTheNewHeights) {
    g_KnitGauge.stitchesPerInch = 12.0;
    g_KnitGauge.rowsPerInch = 6.0;
    FreeKnitS2StitchImages();
    BuildKnitS2StitchImageCache();
    for (int32_t s = 0; s < kKnitS2Steps; ++s) {
        EXPECT_EQ(g_KnitS2CellHeights[s], 2 * g_KnitS2CellWidths[s]);
        EXPECT_EQ(KnitS2CellPicture(0, 0, 0, s)->height, g_KnitS2CellHeights[s]);
    }
}

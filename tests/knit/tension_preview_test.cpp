/*
 * Checks the arithmetic that turns a knitting gauge and a zoom step into a stretched picture and
 * its scroll positions. A frame carries gauge, cell factor, scroll position, view size and image
 * size, and goes to the size, region and point functions. The row scaler is compared with a slow
 * pixel-by-pixel version, pan and zoom with fixed expected values. No window is needed.
 */
#include "drawarea/refresh.h"
#include "knit/tension_preview_geometry.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

KnitViewFrame SevenGauge(int32_t step, int32_t w, int32_t ht, int32_t iw, int32_t ih) {
    return {8.0, 11.43, KnitViewCellFactor(step), 0, 0, w, ht, iw, ih};
}

TEST(TensionPreviewGeometry, SevenGaugeAtStepTwoDrawsStitchesWiderThanHigh) {
    // A cell factor of 2 stretched by 11.43 / 8 makes a stitch 2.8575 pixels wide, so 100 stitches
    // take 285.75, cut to 285. Further down, 143 / 2.8575 gives column 50 and 40 / 2 gives row 20.
    KnitViewFrame f = SevenGauge(2, 286, 200, 100, 100);
    int32_t width, height;
    KnitViewStretchedSize(f, &width, &height);
    EXPECT_EQ(width, 285);  // a stitch 2.86 pixels wide
    EXPECT_EQ(height, 200); // and 2 high
    EXPECT_TRUE((KnitViewImageRegion(f) == Rect{0, 0, 100, 100}));
    // Scrolled: the first column follows the stretched position.
    f.h = 143, f.v = 40;
    EXPECT_TRUE((KnitViewImageRegion(f) == Rect{50, 20, 100, 100}));
    // Fewer rows than stitches per inch stretch the height instead.
    KnitViewFrame wide = {12.0, 6.0, 1, 0, 0, 50, 50, 40, 30};
    KnitViewStretchedSize(wide, &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 60);
    // A row is 12 / 6 = 2 pixels high, so 50 pixels hold 25 rows; the region reaches one row
    // further, to 26.
    EXPECT_TRUE((KnitViewImageRegion(wide) == Rect{0, 0, 40, 26}));
}

TEST(TensionPreviewGeometry, CentreAndImagePointMeetAtTheViewMiddle) {
    KnitViewFrame f = {8.0, 16.0, KnitViewCellFactor(3), 0, 0, 200, 120, 1000, 1000};
    int32_t x, y;
    // The rectangle's middle is (200, 300) and a stitch is 8 by 4 pixels, hence 1600 and 1200.
    KnitViewStretchedCentre(f, {100, 200, 300, 400}, &x, &y);
    EXPECT_EQ(x, 1600);
    EXPECT_EQ(y, 1200);
    f.h = x, f.v = y;
    Point p = KnitViewImagePoint(f, f.w / 2, f.ht / 2);
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 300);
}

// The scaling as the rule says it, pixel by pixel.
std::vector<uint8_t> NaiveScale(const std::vector<uint8_t>& s, int32_t a, int32_t b, int32_t w,
                                int32_t ht) {
    std::vector<uint8_t> out(size_t(DisplayStride(w)) * 3 * size_t(ht), 0);
    for (int32_t i = 0; i < ht; ++i) {
        // Subtracting the truncated quotient rounds the row up: with b = 9 and ht = 31, i = 1
        // gives 9 - 270 / 31 = 1. At i = 28 it gives 9 - 27 / 31 = 9, one past the last row, hence
        // the limit of b - 1.
        int32_t row = std::min(b - b * (ht - i) / ht, b - 1);
        for (int32_t n = 0; n < w; ++n)
            for (int c = 0; c < 3; ++c)
                out[(size_t(i) * DisplayStride(w) + n) * 3 + c] =
                    s[(size_t(row) * DisplayStride(a) + n * a / w) * 3 + c];
    }
    return out;
}

TEST(TensionPreviewGeometry, ScalingTakesTheNearestRowAndColumn) {
    std::mt19937 random(7);
    struct Case {
        int32_t a, b, w, ht;
    } cases[] = {{40, 26, 57, 26}, {17, 9, 8, 31}, {1, 1, 5, 3}, {64, 40, 64, 40}};
    for (const Case& c : cases) {
        std::vector<uint8_t> source(size_t(DisplayStride(c.a)) * 3 * size_t(c.b));
        for (uint8_t& v : source)
            v = uint8_t(random());
        std::vector<uint8_t> out(size_t(DisplayStride(c.w)) * 3 * size_t(c.ht), 0);
        ScalePreviewRows(source.data(), c.a, c.b, out.data(), c.w, c.ht);
        // Whole buffers are compared, so a stray non-zero write in the padding beyond c.w shows up
        // as well.
        EXPECT_EQ(out, NaiveScale(source, c.a, c.b, c.w, c.ht)) << c.a << "x" << c.b;
    }
}

TEST(TensionPreviewGeometry, PanZonesAndSteps) {
    EXPECT_EQ(GetPanZone(0, 0, 90, 60), 0);
    EXPECT_EQ(GetPanZone(45, 30, 90, 60), 4);
    EXPECT_EQ(GetPanZone(89, 59, 90, 60), 8);
    EXPECT_EQ(GetPanZone(89, 59, 91, 61), 8) << "the remainder belongs to the last zone";
    // Too small to divide: the middle, with nothing divided by zero.
    EXPECT_EQ(GetPanZone(1, 1, 2, 2), 4);
    // A width of 0 falls back to the middle column, while 80 of 90 lies in the bottom third: 2 * 3
    // + 1 = 7.
    EXPECT_EQ(GetPanZone(0, 80, 0, 90), 7);
    struct Case {
        int32_t zone, step, h, v, h2, v2;
    } cases[] = {{4, 3, 30, 30, 30, 30}, {0, 3, 30, 5, 20, 0}, {8, 0, 0, 0, 40, 40},
                 {2, 5, 0, 50, 20, 30},  {6, 2, 15, 0, 0, 20}, {3, 1, 100, 7, 60, 7}};
    // Zone 0 moves up and left, zone 8 down and right. At step 3 the move is 10, so v = 5 stops at
    // 0 instead of going negative.
    for (const Case& c : cases) {
        int32_t h = c.h, v = c.v;
        GetKnitViewPanPos(c.zone, c.step, &h, &v);
        EXPECT_EQ(h, c.h2) << c.zone << " at " << c.step;
        EXPECT_EQ(v, c.v2) << c.zone << " at " << c.step;
    }
}

TEST(TensionPreviewGeometry, ZoomTargetsAndPositions) {
    EXPECT_TRUE((GetKnitViewZoomTargetRect(0, {10, 10}, 100, 50) == Rect{0, 0, 100, 50}));
    EXPECT_TRUE((GetKnitViewZoomTargetRect(2, {50, 25}, 100, 50) == Rect{25, 13, 75, 38}));
    // Step 4 enlarges 2.5 times, so the target is 40 by 20; near the edge it is pushed back inside
    // the view, not cut.
    EXPECT_TRUE((GetKnitViewZoomTargetRect(4, {99, 0}, 100, 50) == Rect{60, 0, 100, 20}));
    EXPECT_TRUE((GetKnitViewZoomTargetRect(1, {5, 5}, 2, 1) == Rect{1, 1, 2, 1}));
    // The drawing point under the pointer stays put.
    EXPECT_EQ(KnitViewKeyZoomPosition(2, 3, 100, 40), 240);
    // The pointer offset is added before scaling and taken off after: (100 + 40) * 2.5 - 40 = 310.
    EXPECT_EQ(KnitViewKeyZoomPosition(4, 5, 100, 40), 310);
    EXPECT_EQ(KnitViewKeyZoomPosition(3, 2, 240, 40), 100);
    EXPECT_EQ(KnitViewKeyZoomPosition(5, 4, 310, 40), 100);
    EXPECT_EQ(KnitViewKeyZoomPosition(0, 1, 77, 40), 77);
    EXPECT_EQ(KnitViewKeyZoomPosition(1, 0, 77, 40), 77);
    // Zooming out keeps the middle of the 100-pixel view: (300 + 50) / 2 - 50 = 125. Zooming in
    // scales position plus target offset: (100 + 25) * 2 = 250.
    EXPECT_EQ(KnitViewZoomOutPosition(2, 300, 100), 125);
    EXPECT_EQ(KnitViewZoomOutPosition(4, 300, 100), 90);
    EXPECT_EQ(KnitViewZoomInPosition(2, 25, 100), 250);
    EXPECT_EQ(KnitViewZoomInPosition(4, 20, 100), 300);
    EXPECT_EQ(KnitViewZoomInPosition(0, 20, 100), 100);
}

} // namespace

#include "transform/bend_circular_rows.h"
#include "transform/bend_geometry.h"

#include "../drawarea/fixture.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

class BendGeometryTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(300, 250, 3);
    }
    void TearDown() override {
        g_FrameRect = {-1, 0, 0, 0};
        SmallImage::TearDown();
    }
};

struct MapCase {
    int32_t x, y;
    int mapped;
    int32_t sx, sy;
};

void ExpectMaps(int32_t (*map)(int32_t, int32_t), const MapCase& c) {
    ASSERT_EQ(map(c.x, c.y), c.mapped) << c.x << "," << c.y;
    if (!c.mapped) return;
    EXPECT_EQ(g_BendSourceX, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(g_BendSourceY, c.sy) << c.x << "," << c.y;
}

TEST_F(BendGeometryTest, TheLinearArcPassesTheBottomCornersAndTheMouseRow) {
    // A 101 x 51 frame at (10, 20), its copy placed at 100 .. 200 x 100 .. 150.
    g_FrameRect = {10, 20, 111, 71};
    g_BendPlacedRect = {100, 100, 200, 150};
    Rect r = FitLinearBendArc(130);
    EXPECT_EQ(r, (Rect{100, 80, 200, 150}));
    EXPECT_DOUBLE_EQ(g_BendRadiusSquared, 72.5 * 72.5);
    EXPECT_DOUBLE_EQ(g_BendCentreX, 150);
    EXPECT_DOUBLE_EQ(g_BendCentreY, 202.5);
    EXPECT_EQ(g_BendDirection, 0);
    // The frame's bottom row (70) lands on rows 130, 134 (arc row 134.45) and 150.
    const MapCase cases[] = {
        {150, 130, 1, 60, 70}, {125, 134, 1, 35, 70},  {125, 133, 1, 35, 69}, {125, 135, 0, 0, 0},
        {100, 150, 1, 10, 70}, {200, 150, 1, 110, 70}, {150, 80, 1, 60, 20},  {150, 79, 0, 0, 0},
    };
    for (const MapCase& c : cases)
        ExpectMaps(MapLinearBendPoint, c);
    // Below the bottom row the copy sinks, its top staying.
    EXPECT_EQ(FitLinearBendArc(170), (Rect{100, 100, 200, 170}));
    EXPECT_EQ(g_BendDirection, 1);
    ExpectMaps(MapLinearBendPoint, {150, 170, 1, 60, 70});
    ExpectMaps(MapLinearBendPoint, {100, 150, 1, 10, 70});
}

TEST_F(BendGeometryTest, NoArcFitsOnTheBottomRowOrForAHalfCircleOrMore) {
    struct FitCase {
        Rect placed;
        int32_t y;
        int fits;
    };
    const FitCase cases[] = {
        {{100, 100, 200, 150}, 150, 0},                            // on the bottom row
        {{100, 100, 200, 150}, 149, 1},                            // a flat arc of one pixel
        {{100, 100, 200, 150}, 101, 1},                            // g 49 < h 50
        {{100, 100, 200, 150}, 100, 0},                            // g = h: a half circle
        {{100, 100, 200, 150}, 200, 0}, {{10, 10, 13, 20}, 19, 0}, // 4 wide: h 1 never exceeds g
        {{10, 10, 14, 20}, 19, 1},                                 // 5 wide bends by one pixel
        {{10, 10, 14, 20}, 18, 0},                                 // but not by two
    };
    for (const FitCase& c : cases) {
        g_BendPlacedRect = c.placed;
        EXPECT_EQ(FitLinearBendArc(c.y).left != -1, bool(c.fits)) << c.y;
    }
    // The rectangle is clipped to the image.
    g_BendPlacedRect = {250, 0, 299, 10};
    EXPECT_EQ(FitLinearBendArc(3), (Rect{250, 0, 299, 10}));
}

TEST_F(BendGeometryTest, TheCircularArcMapsByChordRatios) {
    // Centre (100, 100), r 20, an 11 x 5 frame at the origin, mouse at (120, 100).
    g_FrameRect = {0, 0, 11, 5};
    g_BendCentreX = g_BendCentreY = 100;
    g_BendInnerRadius = 20;
    g_BendOuterRadius = 24;
    Rect box = FitCircularBendArc(120, 100);
    EXPECT_EQ(box, (Rect{76, 76, 124, 124}));
    EXPECT_DOUBLE_EQ(g_BendEndPoint[0], 120);
    EXPECT_DOUBLE_EQ(g_BendMirrorPoint[0], 80);
    EXPECT_DOUBLE_EQ(g_BendArcChord, 20 * std::sqrt(2.0));
    const MapCase cases[] = {
        {100, 78, 1, 5, 2},  {120, 100, 1, 10, 4}, {80, 100, 1, 0, 4}, {100, 76, 1, 5, 0},
        {117, 88, 1, 8, 3},  {88, 83, 1, 3, 3},    {100, 81, 0, 0, 0}, // inside the inner circle
        {100, 75, 0, 0, 0},                                            // beyond the outer one
        {100, 120, 0, 0, 0},                                           // outside the arc's angle
    };
    for (const MapCase& c : cases)
        ExpectMaps(MapCircularBendPoint, c);
    // The mouse on the other side gives the same arc; straight above or on the centre none.
    FitCircularBendArc(80, 100);
    ExpectMaps(MapCircularBendPoint, {117, 88, 1, 8, 3});
    FitCircularBendArc(100, 60);
    ExpectMaps(MapCircularBendPoint, {100, 78, 0, 0, 0});
    FitCircularBendArc(100, 100);
    ExpectMaps(MapCircularBendPoint, {100, 78, 0, 0, 0});
}

TEST_F(BendGeometryTest, StraightBelowTheCentreTheWholeRingIsTheArc) {
    g_FrameRect = {0, 0, 11, 5};
    g_BendCentreX = g_BendCentreY = 100;
    g_BendInnerRadius = 20;
    g_BendOuterRadius = 24;
    FitCircularBendArc(100, 124);
    // Right of the seam (and on its column) the last column, left of it the first.
    ExpectMaps(MapCircularBendPoint, {100, 121, 1, 10, 3});
    ExpectMaps(MapCircularBendPoint, {99, 121, 1, 0, 3});
    ExpectMaps(MapCircularBendPoint, {100, 78, 1, 5, 2});
}

TEST_F(BendGeometryTest, ATallFrameIsWrappedWithinTheOuterCircleOnEverySide) {
    // 3 wide and 30 high: the box reaches the outer radius sideways too.
    g_FrameRect = {0, 0, 3, 30};
    g_BendCentreX = g_BendCentreY = 100;
    g_BendInnerRadius = 10;
    g_BendOuterRadius = 39;
    EXPECT_EQ(FitCircularBendArc(100, 139), (Rect{61, 61, 139, 139}));
    ExpectMaps(MapCircularBendPoint, {135, 100, 1, 2, 4});
    // A one-pixel-high frame covers only the distance r.
    g_FrameRect = {0, 0, 3, 1};
    g_BendOuterRadius = 10;
    FitCircularBendArc(100, 110);
    ExpectMaps(MapCircularBendPoint, {110, 100, 1, 2, 0});
    ExpectMaps(MapCircularBendPoint, {111, 100, 0, 0, 0});
}

// An inner radius of 0 leaves the arc's ends on the centre, which has no direction: far from
// the origin, where the ends' rounding leaves a chord, the centre still maps to nothing.
TEST_F(BendGeometryTest, AnInnerRadiusOfZeroMapsNothingAtTheCentre) {
    g_FrameRect = {0, 0, 11, 5};
    g_BendInnerRadius = 0;
    g_BendOuterRadius = 4;
    for (double centre : {100.0, 1e9 + 1}) {
        g_BendCentreX = g_BendCentreY = centre;
        int32_t c = int32_t(centre);
        for (int32_t dx = -3; dx <= 3; ++dx) {
            for (int32_t dy = -3; dy <= 3; ++dy) {
                FitCircularBendArc(c + dx, c + dy);
                EXPECT_EQ(MapCircularBendPoint(c, c), 0) << centre << " " << dx << "," << dy;
            }
        }
    }
}

// The row mapping takes four points a step: it must agree with the point mapping everywhere,
// on the seam, at the ring's edges and the arc's ends, for rows of any length and start.
TEST_F(BendGeometryTest, RowMappingAgreesWithThePointMappingEverywhere) {
    struct RingCase {
        const char* what;
        Rect frame;
        double cx, cy, r;
        int32_t mouseX, mouseY;
        int32_t rowStep = 1; // large rings are checked on every rowStep-th row
    };
    const RingCase cases[] = {
        {"half circle, odd width", {0, 0, 11, 5}, 100, 100, 20, 120, 100},
        {"full circle, even width", {0, 0, 12, 9}, 100, 100, 20, 100, 130},
        {"mouse left and above", {3, 2, 40, 30}, 120, 110, 17, 90, 80},
        {"a sliver of arc", {0, 0, 30, 20}, 100, 100, 25, 101, 60},
        {"mouse on the centre", {0, 0, 11, 5}, 100, 100, 20, 100, 100},
        {"centre between pixels", {0, 0, 13, 7}, 100.5, 99.5, 14.5, 130, 104},
        // The benchmark's rings: a 2000 x 1500 frame round (2550, 1650).
        {"large full circle", {100, 100, 2100, 1600}, 2550, 1650, 140, 2550, 2650},
        {"large half circle", {100, 100, 2100, 1600}, 2550, 1650, 140, 3550, 1650},
        // Whole-pixel rings take the fast mapping: ties on the column through the centre, many
        // columns to a degree, an arc of a pixel or two, and large radii.
        {"even width, ties down the middle", {0, 0, 40, 30}, 200, 200, 60, 200, 300},
        {"wide frame on a small ring", {0, 0, 400, 50}, 300, 300, 30, 360, 250},
        {"an arc of a pixel and a half", {0, 0, 30, 20}, 100, 100, 25, 103, 50},
        {"mouse below and left", {5, 5, 60, 45}, 150, 120, 33, 120, 170},
        {"large ring, odd width", {0, 0, 301, 200}, 500, 500, 250, 900, 880},
        // Radii where the float root of d2 misses its nearest whole number.
        {"huge ring", {0, 0, 3000, 400}, 21000, 21000, 20000, 30000, 33000, 997},
        {"huge half circle", {0, 0, 2999, 400}, 21000, 21000, 20000, 41000, 21000, 997},
    };
    for (const RingCase& c : cases) {
        g_FrameRect = c.frame;
        g_BendCentreX = c.cx;
        g_BendCentreY = c.cy;
        g_BendInnerRadius = c.r;
        g_BendOuterRadius = c.r + (c.frame.bottom - c.frame.top - 1);
        FitCircularBendArc(c.mouseX, c.mouseY);
        double outer = g_BendOuterRadius + 2;
        int32_t left = int32_t(c.cx - outer), right = int32_t(c.cx + outer);
        std::vector<int32_t> sx(size_t(right - left + 1)), sy(sx.size());
        int32_t mismatches = 0;
        for (int32_t y = int32_t(c.cy - outer); y <= int32_t(c.cy + outer); y += c.rowStep) {
            // A start and length that change from row to row leave every remainder of four.
            int32_t start = left + (y & 3), count = right - start + 1 - (y >> 2 & 3);
            MapCircularBendRow(start, y, count, sx.data(), sy.data());
            for (int32_t i = 0; i < count; ++i) {
                int mapped = MapCircularBendPoint(start + i, y);
                if (mapped != (sx[size_t(i)] != kNoSource) ||
                    (mapped && (g_BendSourceX != sx[size_t(i)] || g_BendSourceY != sy[size_t(i)])))
                    ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << c.what;
    }
}

// Rings as the tool makes them (whole-pixel centre and radii) are mapped along a row without
// the point formula: every arc end around the ring, frames one, two and many columns wide (ties
// on the column through the centre), and rows holding both sides of the centre, one side, or
// only its column.
TEST_F(BendGeometryTest, WholePixelRingRowsAgreeWithThePointMappingForEveryArcEnd) {
    const Rect frames[] = {{0, 0, 1, 6}, {0, 0, 2, 6}, {3, 1, 6, 9}, {0, 0, 40, 12}, {5, 2, 46, 9}};
    const double cx = 150, cy = 120, r = 15;
    for (const Rect& f : frames) {
        g_FrameRect = f;
        g_BendCentreX = cx;
        g_BendCentreY = cy;
        g_BendInnerRadius = r;
        g_BendOuterRadius = r + (f.bottom - f.top - 1);
        int32_t outer = int32_t(g_BendOuterRadius) + 1;
        for (int32_t step = 0; step < 32; ++step) {
            double angle = step * std::numbers::pi / 16;
            int32_t mouseX = int32_t(std::lround(cx + 40 * std::sin(angle)));
            int32_t mouseY = int32_t(std::lround(cy - 40 * std::cos(angle)));
            FitCircularBendArc(mouseX, mouseY);
            const int32_t spans[][2] = {{-outer, outer}, {3, outer}, {-outer, -2}, {0, 0}, {-1, 4}};
            int32_t mismatches = 0;
            for (int32_t y = int32_t(cy) - outer; y <= int32_t(cy) + outer; ++y) {
                for (const auto& span : spans) {
                    int32_t left = int32_t(cx) + span[0], count = span[1] - span[0] + 1;
                    std::vector<int32_t> sx(static_cast<size_t>(count)), sy(sx.size());
                    MapCircularBendRow(left, y, count, sx.data(), sy.data());
                    for (int32_t i = 0; i < count; ++i) {
                        int mapped = MapCircularBendPoint(left + i, y);
                        if (mapped != (sx[size_t(i)] != kNoSource) ||
                            (mapped &&
                             (g_BendSourceX != sx[size_t(i)] || g_BendSourceY != sy[size_t(i)])))
                            ++mismatches;
                    }
                }
            }
            EXPECT_EQ(mismatches, 0)
                << "frame width " << f.right - f.left << " mouse " << mouseX << "," << mouseY;
        }
    }
}

} // namespace

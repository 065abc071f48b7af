#include "drawarea/geometry_helpers.h"

#include "drape/drape_state.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

const PointD kRect[4] = {{100, 200}, {100, 300}, {150, 300}, {150, 200}};
const PointD kSquare[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(GeometryHelpers, MapQuadPointToRect) {
    struct Case {
        PointD in;
        PointD out;
    };
    const Case cases[] = {
        {{5, 5}, {125, 250}}, {{0, 0}, {100, 200}}, {{2, 8}, {110, 280}}, {{8, 2}, {140, 220}}};
    for (const Case& c : cases) {
        PointD p = c.in;
        ASSERT_EQ(MapQuadPointToRect(kRect, kSquare, &p), 1) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(p.x, c.out.x, 1e-9);
        EXPECT_NEAR(p.y, c.out.y, 1e-9);
    }
    // A skewed quadrilateral: its left edge maps to the rectangle's left.
    const PointD skewed[4] = {{0, 0}, {4, 10}, {14, 10}, {10, 0}};
    PointD onLeft = {2, 5};
    ASSERT_EQ(MapQuadPointToRect(kRect, skewed, &onLeft), 1);
    EXPECT_NEAR(onLeft.x, 100, 1e-9);
}

TEST(GeometryHelpers, PointOutsideOrParallelLinesFail) {
    PointD p = {12, 5};
    EXPECT_EQ(MapQuadPointToRect(kRect, kSquare, &p), 0);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 5);
    PointD q = {1, 1};
    EXPECT_EQ(IntersectParallelWithLine({0, 0, 0, 5}, {3, 0, 3, 5}, &q), 0);
    EXPECT_EQ(IntersectParallelWithLine({0, 0, 5, 5}, {0, 1, 5, 6}, &q), 0);
    EXPECT_EQ(IntersectParallelWithLine({0, 0, 5, 0}, {3, 0, 3, 5}, &q), 1);
    EXPECT_EQ(q.x, 3);
    EXPECT_EQ(q.y, 1);
}

TEST(GeometryHelpers, WrapPointIntoRepeatTile) {
    struct Case {
        int32_t x, y, dropOn, shiftOn, tx, ty;
    };
    const Case cases[] = {{-1, 10, 0, 0, 9, 0},
                          {25, 3, 0, 0, 5, 3},
                          {-11, -21, 0, 0, 9, 9},
                          // One tile to the right lies 5 rows lower with a 50 % drop; one tile
                          // down, 5 columns further left with a 50 % shift.
                          {10, 0, 1, 0, 0, 5},
                          {-10, 0, 1, 0, 0, 5},
                          {0, 10, 0, 1, 5, 0}};
    g_DrapeDropPercent = g_DrapeShiftPercent = 50;
    for (const Case& c : cases) {
        g_DrapeDropOn = c.dropOn;
        g_DrapeShiftOn = c.shiftOn;
        TilePoint t = WrapPointIntoRepeatTile(c.x, c.y, 0, 0, 9, 9);
        EXPECT_EQ(t.x, c.tx) << c.x << "," << c.y;
        EXPECT_EQ(t.y, c.ty) << c.x << "," << c.y;
    }
    g_DrapeDropOn = g_DrapeShiftOn = 0;
    g_DrapeDropPercent = g_DrapeShiftPercent = 0;
}

TEST(GeometryHelpers, BlendPatternPixel) {
    const uint8_t part[4] = {30, 60, 90, 0};
    std::memcpy(g_DrapePartBaseColour[0], part, 4);
    g_DrapeCurrentPart = 0;
    const uint8_t picture[3] = {30, 60, 90};
    uint8_t out[4] = {0, 0, 0, 0x77};
    g_DrapeTransparency = 100;
    BlendPatternPixel(picture, out, 0x0A141E);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[2], 90);
    g_DrapeTransparency = 0;
    BlendPatternPixel(picture, out, 0x0A141E);
    EXPECT_EQ(out[0], 0x1E);
    EXPECT_EQ(out[1], 0x14);
    EXPECT_EQ(out[2], 0x0A);
    EXPECT_EQ(out[3], 0x77);
    std::memset(g_DrapePartBaseColour[0], 0, 4);
}

} // namespace

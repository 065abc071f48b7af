#include "drawarea/geometry_helpers.h"

#include "../support/point_by_point_quad_map.h"
#include "drape/drape_state.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// Quadrilaterals as Reshape meets them, one kind a row: an axis rectangle `from` and the
// corners it is dragged to, integers inside the default image.
struct QuadCase {
    PointD from[4], to[4];
};

PointD RandomPoint(std::mt19937& random, int32_t w, int32_t h) {
    return {double(std::uniform_int_distribution<int32_t>(0, w - 1)(random)),
            double(std::uniform_int_distribution<int32_t>(0, h - 1)(random))};
}

QuadCase RandomQuad(std::mt19937& random, int kind) {
    constexpr int32_t kWidth = 5100, kHeight = 3300;
    auto any = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    // Kinds 0-2 stay small enough to try every pixel of their box.
    int32_t size = kind <= 2 ? any(1, 16) : any(1, 2500);
    int32_t left = any(0, kWidth - size - 1), top = any(0, kHeight - size - 1);
    int32_t right = left + any(0, size), bottom = top + any(0, size);
    QuadCase c = {{{double(left), double(bottom)},
                   {double(left), double(top)},
                   {double(right), double(top)},
                   {double(right), double(bottom)}},
                  {}};
    std::copy(c.from, c.from + 4, c.to);
    auto clamp = [](PointD p) {
        return PointD{std::clamp(p.x, 0.0, kWidth - 1.0), std::clamp(p.y, 0.0, kHeight - 1.0)};
    };
    int k = any(0, 3);
    switch (kind % 3) {
    case 0: // every corner moved
        for (PointD& p : c.to)
            p = clamp({p.x + any(-size, size), p.y + any(-size, size)});
        break;
    case 1: // one corner moved, maybe onto a side, a corner or the far edge of the image
        c.to[k] =
            clamp({c.to[k].x + any(-2 * size, 2 * size), c.to[k].y + any(-2 * size, 2 * size)});
        if (any(0, 3) == 0) c.to[k] = c.to[(k + any(1, 3)) % 4];
        if (any(0, 3) == 0) c.to[k].x = any(0, 1) * (kWidth - 1);
        break;
    default: { // near-degenerate: a corner on or one pixel off the line of two others
        const PointD &u = c.to[(k + 1) % 4], &v = c.to[(k + 2) % 4];
        double t = any(-20, 40) / 20.0;
        c.to[k] = clamp({std::round(u.x + t * (v.x - u.x)) + any(-1, 1),
                         std::round(u.y + t * (v.y - u.y)) + any(-1, 1)});
        if (any(0, 4) == 0) std::swap(c.to[0], c.to[1]); // a bow tie
    }
    }
    return c;
}

// p mapped through the legs remembered so far, alone, and point by point: all bits agree.
bool SameMapping(const QuadToRectMap& map, const QuadCase& c, PointD p, QuadLegEnd across[2],
                 QuadLegEnd down[2], int* mapped) {
    PointD remembered = p, alone = p, reference = p;
    int answer = MapQuadPointToRect(map, &remembered, across, down);
    *mapped += answer;
    return answer == point_by_point::MapQuadPointToRect(c.from, c.to, &reference) &&
           answer == MapQuadPointToRect(c.from, c.to, &alone) &&
           std::memcmp(&remembered, &reference, sizeof p) == 0 &&
           std::memcmp(&alone, &reference, sizeof p) == 0;
}

std::string Describe(int i, const QuadCase& c, PointD p) {
    std::string s = "case " + std::to_string(i) + " point " + std::to_string(p.x) + "," +
                    std::to_string(p.y) + " to";
    for (const PointD& q : c.to)
        s += " (" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
    return s;
}

// Every pixel of the box round the quadrilateral, walked as the write walks it (rows from the
// bottom, the legs remembered along the row and down each column), maps to the same bits as
// the construction worked out point by point; so do points in any order and between pixels in
// large ones, sharing one memory.
TEST(GeometryHelpers, PreparedQuadMapMatchesThePointByPointConstruction) {
    std::mt19937 random(86);
    int mappedPoints = 0;
    for (int i = 0; i < 1500; ++i) {
        int kind = i % 6;
        QuadCase c = RandomQuad(random, kind);
        QuadToRectMap map = PrepareQuadToRectMap(c.from, c.to);
        double minX = c.to[0].x, maxX = minX, minY = c.to[0].y, maxY = minY;
        for (const PointD& p : c.to) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        if (kind <= 2) {
            std::vector<QuadLegEnd> columns(2 * size_t(maxX - minX + 5));
            for (double y = maxY + 2; y >= minY - 2; --y) {
                QuadLegEnd across[2] = {};
                for (double x = minX - 2; x <= maxX + 2; ++x) {
                    QuadLegEnd* down = &columns[2 * size_t(x - minX + 2)];
                    ASSERT_TRUE(SameMapping(map, c, {x, y}, across, down, &mappedPoints))
                        << Describe(i, c, {x, y});
                }
            }
            continue;
        }
        std::uniform_real_distribution<double> across(minX - 2, maxX + 2), down(minY - 2, maxY + 2);
        QuadLegEnd shared[4] = {};
        for (int n = 0; n < 400; ++n) {
            PointD p = {across(random), down(random)};
            for (PointD q : {p, PointD{std::round(p.x), std::round(p.y)}})
                ASSERT_TRUE(SameMapping(map, c, q, shared, shared + 2, &mappedPoints))
                    << Describe(i, c, q);
        }
    }
    // The cases reach the insides, not only the refusals.
    EXPECT_GT(mappedPoints, 100000);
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

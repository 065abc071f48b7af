#include "lines/stitch_dot_bar.h"
#include "tools/pen_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Run {
    int64_t row;
    int32_t left, right;
    bool operator==(const Run&) const = default;
};

std::vector<Run> WalkedBar(Point from, double nx, double ny) {
    Point p, q;
    DotBarEnds(from, nx, ny, &p, &q);
    std::vector<Run> runs;
    ForEachDotBarRun(p, q, [&](int64_t row, int32_t left, int32_t right) {
        runs.push_back({row, left, right});
    });
    return runs;
}

std::vector<Run> MovedShape(const DotBarShape& s, Point from) {
    std::vector<Run> runs;
    for (int32_t i = 0; i < s.rows; ++i)
        runs.push_back({int64_t(from.y) + s.row[i], from.x + s.left[i], from.x + s.right[i]});
    return runs;
}

struct Normal {
    double nx, ny;
};

Normal NormalOf(int32_t dx, int32_t dy) {
    double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    return {-dy / length, dx / length};
}

// Every bar of a track is its shape moved, far from the origin too; a half itself shifts exactly.
TEST(DotBar, AUsableShapeIsEveryBarOfItsTrackMoved) {
    const Normal normals[] = {NormalOf(1, 0),      NormalOf(0, 1),        NormalOf(3, 4),
                              NormalOf(5000, 200), NormalOf(1, 1),        NormalOf(7, -3),
                              NormalOf(-2, 9),     {0.5, std::sqrt(0.75)}};
    const Point track[2] = {{-(1 << 28), -(1 << 28)}, {1 << 28, 1 << 28}};
    int unusable = 0;
    for (Normal n : normals) {
        for (int32_t pen : {2, 3, 4, 7, 12, 99}) {
            SCOPED_TRACE(testing::Message()
                         << "normal " << n.nx << ", " << n.ny << ", pen " << pen);
            g_PenWidth = pen;
            DotBarShape shape;
            MakeDotBarShape(track[0], track[1], n.nx, n.ny, &shape);
            if (!shape.usable) {
                ++unusable;
                continue;
            }
            for (int32_t x : {0, 1, -1, 37, -4093, 65535, (1 << 28) - 3, -(1 << 28) + 1})
                for (int32_t y : {0, 1, -7, 3299, (1 << 28) - 1, -(1 << 28)})
                    ASSERT_EQ(MovedShape(shape, {x, y}), WalkedBar({x, y}, n.nx, n.ny))
                        << x << ", " << y;
        }
    }
    // A bar whose walk passes near a half, as at 60 degrees with pen 99, keeps to the walk.
    EXPECT_LE(unusable, 3);
    g_PenWidth = 1;
}

// An end offset just short of a half rounds differently at different points, and a track beyond
// the reach of the error bound has no shape either.
TEST(DotBar, RoundingNearAHalfOrFarPointsLeaveNoShape) {
    g_PenWidth = 3;
    double nx = 0.5 - 0x1p-40, ny = std::sqrt(1 - nx * nx);
    DotBarShape shape;
    MakeDotBarShape({0, 0}, {100, 0}, nx, ny, &shape);
    EXPECT_FALSE(shape.usable);
    Point p0, p1, q;
    DotBarEnds({0, 0}, nx, ny, &p0, &q);
    DotBarEnds({1 << 20, 0}, nx, ny, &p1, &q);
    EXPECT_NE(p1.x - (1 << 20), p0.x) << "the offset really differs along the track";
    Normal n = NormalOf(3, 4);
    MakeDotBarShape({0, 0}, {1 << 30, 0}, n.nx, n.ny, &shape);
    EXPECT_FALSE(shape.usable);
    g_PenWidth = 1;
}

} // namespace

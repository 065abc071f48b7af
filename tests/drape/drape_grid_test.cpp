// Grid construction from a basic shape and segments, and the plane geometry under it.
#include "drape_fixture.h"

#include "drape/drape_geometry.h"
#include "drape/drape_grid.h"

#include <cmath>

namespace {

void SetEdge(DrapeEdgeSet* e, int k, std::vector<DrapePoint> points) {
    e->counts[k] = int32_t(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        e->points[k][i] = points[i];
}

// A 80 x 40 rectangle whose edges run the way a build keeps: K0 bottom-left, K1 top-left,
// K2 top-right, K3 bottom-right; `steps` points per edge.
void SetRectangle(int steps, int reversed = 0) {
    const DrapePoint kept[4] = {{10, 50}, {10, 10}, {90, 10}, {90, 50}};
    const DrapePoint other[4] = {{10, 10}, {10, 50}, {90, 50}, {90, 10}};
    const DrapePoint* k = reversed ? other : kept;
    DrapeEdgeSet& e = g_DrapePartEdges[g_DrapeCurrentPart];
    for (int edge = 0; edge < 4; ++edge) {
        DrapePoint a = k[edge], b = k[(edge + 1) % 4];
        std::vector<DrapePoint> line;
        for (int i = 0; i <= steps; ++i)
            line.push_back({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
        SetEdge(&e, edge, line);
    }
    g_DrapePartSegments[g_DrapeCurrentPart].count = 0;
}

void AddSegment(int32_t direction, DrapePoint a, DrapePoint b) {
    DrapeSegmentSet& s = g_DrapePartSegments[g_DrapeCurrentPart];
    DrapeSegment& g = s.segments[s.count++];
    g.direction = direction;
    g.count = 2;
    g.points[0] = a;
    g.points[1] = b;
}

DrapePoint GridPoint(int32_t c, int32_t r) {
    int32_t p = g_DrapeCurrentPart;
    return g_DrapePartGrid[p][r * (g_DrapeGridColumns[p] + 1) + c];
}

class DrapeGridTest : public DrapeTest {
  protected:
    void SetUp() override {
        DrapeTest::SetUp();
        LoadPicture(100, 60);
    }
};

TEST_F(DrapeGridTest, ARectangleWithoutSegmentsGetsEvenlySpacedPoints) {
    SetRectangle(1);
    ASSERT_EQ(BuildDrapeGrid(4, 2), 1);
    for (int32_t r = 0; r <= 2; ++r)
        for (int32_t c = 0; c <= 4; ++c) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            EXPECT_NEAR(GridPoint(c, r).x, 10 + 20 * c, 1e-9);
            EXPECT_NEAR(GridPoint(c, r).y, 50 - 20 * r, 1e-9);
        }
    // One cell each way: the corners only, and row curves of two points.
    ASSERT_EQ(BuildDrapeGrid(1, 1), 1);
    EXPECT_EQ(GridPoint(1, 1).x, 90);
    EXPECT_EQ(GridPoint(0, 1).y, 10);
}

TEST_F(DrapeGridTest, AShapeDrawnTheOtherWayIsReversedOnce) {
    SetRectangle(2, 1);
    DrapeEdgeSet& e = g_DrapePartEdges[0];
    EXPECT_EQ(CheckEdgeSetTurn(e.points[0][0], e.points[1][0], e.points[2][0]), 0);
    ASSERT_EQ(BuildDrapeGrid(2, 2), 1);
    EXPECT_EQ(CheckEdgeSetTurn(e.points[0][0], e.points[1][0], e.points[2][0]), 1);
    DrapeEdgeSet kept = e;
    ASSERT_EQ(BuildDrapeGrid(2, 2), 1);
    EXPECT_EQ(std::memcmp(&kept, &e, sizeof e), 0);
    // The reversed shape is the rectangle of the other test.
    EXPECT_NEAR(GridPoint(1, 1).x, 50, 1e-9);
    EXPECT_NEAR(GridPoint(1, 1).y, 30, 1e-9);
}

TEST_F(DrapeGridTest, ASegmentBendsTheRowsAndAReversedOneIsTurnedFirst) {
    SetRectangle(4);
    // Drawn from edge 2 to edge 0: orientation turns it round.
    AddSegment(1, {95, 20}, {5, 40});
    OrientDrapeSegments();
    EXPECT_EQ(g_DrapePartSegments[0].segments[0].points[0].x, 5);
    ASSERT_EQ(BuildDrapeGrid(2, 2), 1);
    // Row 1 lies halfway up edge 0, in the band above the sloping segment, and takes up
    // its slope on the right side and in the middle.
    EXPECT_NEAR(GridPoint(0, 1).y, 30, 1e-9);
    EXPECT_NEAR(GridPoint(2, 1).y, 17.69, 0.01);
    EXPECT_NEAR(GridPoint(1, 1).x, 50, 0.01);
    EXPECT_NEAR(GridPoint(1, 1).y, 23.85, 0.01);
    EXPECT_EQ(CountDrapeSegments(1), 1);
    EXPECT_EQ(CountDrapeSegments(0), 0);
}

TEST_F(DrapeGridTest, SegmentsInTheWrongOrderFailAndKeepTheOldGrid) {
    SetRectangle(4);
    ASSERT_EQ(BuildDrapeGrid(3, 3), 1);
    DrapePoint* old = g_DrapePartGrid[0];
    AddSegment(1, {5, 38}, {95, 22});
    AddSegment(1, {5, 22}, {95, 38});
    EXPECT_EQ(BuildDrapeGrid(4, 4), 0);
    EXPECT_EQ(g_DrapePartGrid[0], old);
    EXPECT_EQ(g_DrapeGridColumns[0], 3);
    // A segment whose first piece misses its edge fails the ordering.
    g_DrapePartSegments[0].count = 0;
    AddSegment(0, {40, 30}, {41, 31});
    EXPECT_EQ(BuildDrapeGrid(2, 2), 0);
    // Grids beyond 33 cells are refused.
    g_DrapePartSegments[0].count = 0;
    EXPECT_EQ(BuildDrapeGrid(34, 2), 0);
    EXPECT_EQ(BuildDrapeGrid(33, 33), 1);
}

TEST_F(DrapeGridTest, ABandOfNoWidthGivesNoNaN) {
    SetRectangle(4);
    // Both segments leave edge 0 at the same point: the band between them has no width.
    AddSegment(1, {10, 30}, {95, 30});
    AddSegment(1, {10, 30}, {95, 20});
    int built = BuildDrapeGrid(4, 4);
    if (built) {
        for (int32_t i = 0; i < 25; ++i) {
            EXPECT_TRUE(std::isfinite(g_DrapePartGrid[0][i].x));
            EXPECT_TRUE(std::isfinite(g_DrapePartGrid[0][i].y));
        }
    }
    DrapeLine line = {{0, 0}, {10, 0}};
    EXPECT_TRUE(BlendGridCurve(line, line, line, line, 4, 0, 0).empty());
}

TEST(DrapeGeometry, HelpersTable) {
    DrapePoint hit;
    struct LineCase {
        DrapePoint a0, a1, b0, b1;
        int found;
        DrapePoint at;
    } lines[] = {
        {{0, 0}, {4, 4}, {4, 4}, {9, 0}, 1, {4, 4}},  // a1 = b0
        {{1, 1}, {4, 0}, {1, 1}, {9, 9}, 1, {1, 1}},  // b0 = a0
        {{0, 0}, {4, 4}, {9, 0}, {4, 4}, 1, {4, 4}},  // a1 = b1
        {{2, 2}, {4, 0}, {9, 7}, {2, 2}, 1, {2, 2}},  // a0 = b1
        {{3, 0}, {3, 9}, {5, 0}, {5, 9}, 0, {0, 0}},  // both vertical
        {{0, 0}, {9, 9}, {0, 1}, {9, 10}, 0, {0, 0}}, // parallel
        {{0, 0}, {8, 4}, {6, 0}, {6, 9}, 1, {6, 3}},  // b vertical
        {{6, 0}, {6, 9}, {0, 0}, {8, 4}, 1, {6, 3}},  // a vertical
        {{0, 0}, {4, 4}, {0, 4}, {4, 0}, 1, {2, 2}},  // crossing
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(testing::Message() << c.a0.x << "," << c.a0.y << " " << c.b0.x);
        ASSERT_EQ(IntersectLines(c.a0, c.a1, c.b0, c.b1, &hit), c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.x, c.at.x, 1e-12);
        EXPECT_NEAR(hit.y, c.at.y, 1e-12);
    }
    // A crossing up to 0.001 outside a segment's box counts, further out it does not.
    const DrapePoint poly[3] = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(IntersectPolylineWithSegment(poly, 3, {5, 5}, {5, 0.0009}, &hit), 0);
    EXPECT_EQ(IntersectPolylineWithSegment(poly, 3, {5, 5}, {5, 0.0011}, &hit), -1);
    EXPECT_EQ(hit.x, -1.0);
    EXPECT_EQ(IntersectPolylineWithSegment(poly, 3, {5, 5}, {12, 5}, &hit), 1);
    // Arc lengths: on a segment, at its end, and past the last one, which is extended.
    struct ArcCase {
        double s;
        DrapePoint at;
    } arcs[] = {{5, {5, 0}}, {10, {10, 0}}, {15, {10, 5}}, {25, {10, 15}}, {-1, {0, 0}}};
    for (const ArcCase& c : arcs) {
        DrapePoint p = PointAtArcLength(poly, 3, c.s);
        EXPECT_NEAR(p.x, c.at.x, 1e-12) << c.s;
        EXPECT_NEAR(p.y, c.at.y, 1e-12) << c.s;
    }
    EXPECT_DOUBLE_EQ(PolylineLengthTo(poly, {10, 4}, 1), 14);
    EXPECT_DOUBLE_EQ(PolylineLengthTo(poly, {3, 0}, 0), 3);
    DrapePoint crossings[4] = {kNoDrapePoint, {5, 5}, {1, 1}, {-1, -1}};
    EXPECT_EQ(FindNearestEdgeCrossing({0, 0}, crossings), 2);
    const DrapePoint none[4] = {kNoDrapePoint, kNoDrapePoint, kNoDrapePoint, kNoDrapePoint};
    EXPECT_EQ(FindNearestEdgeCrossing({0, 0}, none), -1);
    DrapePoint lerp = LerpDrapePoint(0, 0, 10, 20, 4, 1);
    EXPECT_EQ(lerp.x, 2.5);
    EXPECT_EQ(lerp.y, 5);
}

} // namespace

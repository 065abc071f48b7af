#include "../commands/shell_windows.h"

#include "colour/colour_state.h"
#include "drawarea/shape_spans.h"
#include "tools/curve_geometry.h"
#include "tools/pen_state.h"
#include "tools/stitch_dash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

// A 100 x 80 image with its undo copy; the stroke table is the shape set.
class CurveGeometry : public ::testing::Test {
  protected:
    Rect whole;
    void SetUp() override {
        ASSERT_EQ(AllocTestImage(100, 80, 1), 1);
        g_CurveStrokeSpans = AllocShapeSpans();
        ASSERT_NE(g_CurveStrokeSpans, nullptr);
        whole = {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
        g_CurveSpanMode = 1;
        g_PenWidth = 1;
    }
    void TearDown() override {
        FreeShapeSpans();
        g_CurveStrokeSpans = nullptr;
        FreeTestImage();
        g_PenWidth = 1;
        g_CurveSpanMode = 1;
        g_StitchDashOn = 0;
        FreeStitchRanges();
    }
    static Pixels Covered() {
        Pixels p;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& s = g_CurveStrokeSpans[y];
            for (auto [l, r] : {std::pair{s.left1, s.right1}, {s.left2, s.right2}})
                for (int32_t x = l; x <= r && l < g_ImageWidth; ++x)
                    p.insert({x, y});
        }
        return p;
    }
    static const uint8_t* Pixel(int32_t x, int32_t y) {
        return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    }
};

std::vector<Point> Pruned(std::vector<Point> points) {
    g_CurvePointCount = int32_t(points.size());
    PruneCollinearPoints(points.data());
    points.resize(size_t(g_CurvePointCount));
    return points;
}

bool SamePoints(const std::vector<Point>& a, const std::vector<Point>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

TEST(CurvePruning, DropsMiddlePointsAgainstTheLastKeptPoint) {
    struct Case {
        std::vector<Point> in, out;
    } cases[] = {
        {{{0, 0}, {1, 3}, {2, 6}}, {{0, 0}, {2, 6}}},
        {{{0, 0}, {0, 5}, {3, 9}}, {{0, 0}, {0, 5}, {3, 9}}},
        {{{4, 4}, {4, 4}, {9, 1}}, {{4, 4}, {9, 1}}},
        {{{0, 0}, {5, 2}, {5, 2}}, {{0, 0}, {5, 2}}},
        {{{0, 0}, {0, 3}, {0, 7}}, {{0, 0}, {0, 7}}},
        {{{0, 0}, {1, 1}, {2, 2}, {3, 4}}, {{0, 0}, {2, 2}, {3, 4}}},
        {{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SamePoints(Pruned(c.in), c.out)) << c.in.size();
}

TEST(CurvePruning, SlopesCompareExactly) {
    // One in a million apart: collinear only when the slopes are equal exactly.
    EXPECT_EQ(ArePointsCollinear(0, 0, 1000000, 1, 2000000, 2), 1);
    EXPECT_EQ(ArePointsCollinear(0, 0, 1000000, 1, 2000001, 2), 0);
    EXPECT_EQ(ArePointsCollinear(0, 0, 0, 5, 3, 9), 0);
}

TEST(CurveGeometryMath, FirstSegmentPieceIsTheParabolaThroughItsEnds) {
    // Start slope 2, end slope 0 from (0, 0) to (1, 1): y = 2x - x².
    QuadraticPiece q;
    ASSERT_EQ(QuadraticFromTangents({0, 0}, {1, 1}, {1, 2}, {-1, 0}, &q), 1);
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
        double x = q.s.x + q.b.x * u + q.a.x * u * u;
        double y = q.s.y + q.b.y * u + q.a.y * u * u;
        EXPECT_NEAR(y, 2 * x - x * x, 1e-12);
    }
    EXPECT_EQ(QuadraticFromTangents({0, 0}, {1, 1}, {1, 2}, {2, 4}, &q), 0); // equal slopes
    EXPECT_EQ(QuadraticFromTangents({0, 0}, {1, 1}, {0, 2}, {0, 4}, &q), 0); // both vertical
}

TEST(CurveGeometryMath, InflectionSplitsAtTheCrossingOfTheChords) {
    EXPECT_EQ(AreOnOppositeSides({0, 10}, {0, 0}, {10, 0}, {10, -10}), 1);
    EXPECT_EQ(AreOnOppositeSides({0, 10}, {0, 0}, {10, 0}, {10, 10}), 0);
    EXPECT_EQ(AreOnOppositeSides({0, 10}, {3, 3}, {3, 3}, {10, 10}), 1);
    CurveVector m = InflectionPoint({0, 0}, {10, 0}, {0, -5}, {10, 5});
    EXPECT_DOUBLE_EQ(m.x, 5);
    EXPECT_DOUBLE_EQ(m.y, 0);
}

TEST_F(CurveGeometry, ScaledFirstSegmentFollowsTheParabola) {
    RasteriseSplineSegment(kNoPoint, 0, 0, 0, 60, 60, 120, 0, whole, nullptr);
    Pixels p = Covered();
    ASSERT_FALSE(p.empty());
    for (auto [x, y] : p)
        EXPECT_LE(std::fabs(y - (2.0 * x - x * x / 60.0)), 1.0) << x << "," << y;
}

TEST_F(CurveGeometry, InflectedSegmentPassesThroughTheSplitPoint) {
    RasteriseSplineSegment(10, 50, 10, 40, 50, 40, 50, 30, whole, nullptr);
    // From P1 up over the chord, through M = (30, 40), and below it on to P2.
    Pixels p = Covered();
    EXPECT_TRUE(p.count({10, 40}));
    EXPECT_TRUE(p.count({30, 40}));
    EXPECT_TRUE(p.count({20, 35}));
    EXPECT_TRUE(p.count({40, 45}));
}

// Pixels reachable from `from` by steps of at most one in each axis.
Pixels Reachable(const Pixels& set, std::pair<int32_t, int32_t> from) {
    Pixels seen = {from};
    std::vector<std::pair<int32_t, int32_t>> todo = {from};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (set.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
                    todo.push_back({x + dx, y + dy});
    }
    return seen;
}

TEST_F(CurveGeometry, WidthOneCurveIsAnEightConnectedChainBetweenItsEnds) {
    struct Case {
        Point p1, p2, p3;
    } cases[] = {{{5, 70}, {40, 10}, {90, 60}},
                 {{10, 10}, {20, 40}, {80, 50}},
                 // Symmetric arches: each end piece's x runs straight, its u² term only rounding.
                 {{0, 70}, {29, 65}, {58, 70}},
                 {{0, 70}, {47, 64}, {94, 70}}};
    // Painted, as spans keep two runs a row and this curve meets some rows three times.
    g_CurveSpanMode = 0;
    g_CurrentColour[0] = g_CurrentColour[1] = g_CurrentColour[2] = 255;
    for (const Case& c : cases) {
        std::fill(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel, 0);
        RasteriseSplineSegment(kNoPoint, 0, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y, whole,
                               nullptr);
        RasteriseSplineSegment(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y, kNoPoint, 0, whole,
                               nullptr);
        Pixels p;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                if (Pixel(x, y)[0] == 255) p.insert({x, y});
        ASSERT_TRUE(p.count({c.p1.x, c.p1.y}));
        ASSERT_TRUE(p.count({c.p3.x, c.p3.y}));
        EXPECT_EQ(Reachable(p, {c.p1.x, c.p1.y}).size(), p.size());
    }
}

TEST_F(CurveGeometry, DegenerateSegmentsLeaveGapsSilently) {
    struct Case {
        Point p0, p1, p2, p3;
        Pixels expected;
    } cases[] = {
        // A repeated neighbour leaves the tangent undefined: only the two end dots.
        {{10, 10}, {10, 10}, {40, 20}, {70, 10}, {{10, 10}, {40, 20}}},
        // A segment of no length: nothing.
        {{0, 0}, {30, 30}, {30, 30}, {60, 0}, {}},
        // Neighbours on one line with the chord: equal slopes, nothing.
        {{0, 40}, {10, 40}, {20, 40}, {30, 40}, {}},
    };
    for (const Case& c : cases) {
        ResetShapeSpans();
        RasteriseSplineSegment(c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y,
                               whole, nullptr);
        EXPECT_EQ(Covered(), c.expected) << c.p1.x << "," << c.p1.y;
    }
}

TEST_F(CurveGeometry, DotsOfEvenWidthLeanToTheTopLeft) {
    struct Case {
        int32_t width, first, last;
    } cases[] = {{1, 10, 10}, {3, 9, 11}, {4, 8, 11}};
    for (const Case& c : cases) {
        ResetShapeSpans();
        g_PenWidth = c.width;
        StampPenDot(g_CurveStrokeSpans, 10.2, 9.6, whole, nullptr);
        int32_t left = 99, right = -99, top = 99, bottom = -99;
        for (auto [x, y] : Covered()) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        EXPECT_EQ(left, c.first) << c.width;
        EXPECT_EQ(right, c.last) << c.width;
        EXPECT_EQ(top, c.first) << c.width;
        EXPECT_EQ(bottom, c.last) << c.width;
    }
}

TEST_F(CurveGeometry, SpanDotsDropRowsOutsideTheClipAndKeepColumnsBesideTheImage) {
    g_PenWidth = 5;
    StampPenDot(g_CurveStrokeSpans, -1, 10, {0, 9, 99, 10}, nullptr);
    EXPECT_EQ(g_CurveStrokeSpans[8].right1, -1);
    EXPECT_EQ(g_CurveStrokeSpans[11].right1, -1);
    EXPECT_EQ(g_CurveStrokeSpans[10].left1, -3);
    EXPECT_EQ(g_CurveStrokeSpans[10].right1, 1);
    StampPenDot(g_CurveStrokeSpans, 50, 79, whole, nullptr); // rows below the image
    EXPECT_EQ(g_CurveStrokeSpans[79].left1, 48);
}

// Dots wholly inside the clip take a faster path than dots across its edge: both must give what
// merging every chord pair's two rows in order gives, spans and bounds alike, and paint alike.
TEST_F(CurveGeometry, DotsInsideAndAcrossTheEdgesMatchMergingEveryChordPair) {
    const Rect clip = {0, 6, 99, 70};
    const double path[][2] = {{50, 40},   {51.4, 40.6}, {52, 41}, {53.5, 42.5}, {53, 44},
                              {20, 7},    {21, 6.4},    {1, 40},  {-2, 41},     {98, 69.5},
                              {99.4, 71}, {60, 30},     {60, 31}, {59, 31}};
    for (int32_t width : {1, 2, 4, 7, 12, 30}) {
        g_PenWidth = width;
        int32_t e = g_ImageWidth + 1;
        std::vector<RowSpanPair> model(size_t(g_ImageHeight), {e, -1, e, -1});
        Rect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        ResetShapeSpans();
        ClearCurveDotBounds();
        for (const auto& p : path) {
            StampPenDot(g_CurveStrokeSpans, p[0], p[1], clip, nullptr);
            auto px = int32_t(std::floor(p[0] + 0.5)), py = int32_t(std::floor(p[1] + 0.5));
            for (const ChordOffsets& c : PenDotChordPairs(width))
                for (int32_t row : {py + c.top, py + c.bottom}) {
                    if (row < clip.top || row > clip.bottom) continue;
                    MergeSpanIntoRow(model.data(), px + c.left, px + c.right, row);
                    box = {std::min(box.left, px + c.left), std::min(box.top, row),
                           std::max(box.right, px + c.right), std::max(box.bottom, row)};
                }
        }
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair &s = g_CurveStrokeSpans[y], &m = model[size_t(y)];
            if (m.left1 > g_ImageWidth) {
                EXPECT_GE(s.left1, g_ImageWidth) << width << " row " << y;
                continue;
            }
            EXPECT_EQ((Rect{s.left1, s.right1, s.left2 < g_ImageWidth ? s.left2 : -1,
                            s.left2 < g_ImageWidth ? s.right2 : -1}),
                      (Rect{m.left1, m.right1, m.left2 < g_ImageWidth ? m.left2 : -1,
                            m.left2 < g_ImageWidth ? m.right2 : -1}))
                << width << " row " << y;
        }
        EXPECT_EQ(g_CurveDotBounds, box) << width;

        // The same dots painted: the pixels inside the image that the pairs cover.
        g_CurveSpanMode = 0;
        g_CurrentColour[0] = g_CurrentColour[1] = g_CurrentColour[2] = 255;
        std::fill(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel, 0);
        ClearCurveDotBounds();
        Pixels want;
        Rect painted = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto& p : path) {
            StampPenDot(nullptr, p[0], p[1], whole, nullptr);
            auto px = int32_t(std::floor(p[0] + 0.5)), py = int32_t(std::floor(p[1] + 0.5));
            for (const ChordOffsets& c : PenDotChordPairs(width))
                for (int32_t row : {py + c.top, py + c.bottom})
                    for (int32_t x = std::max(px + c.left, 0);
                         row >= 0 && row < g_ImageHeight && x <= std::min(px + c.right, 99); ++x) {
                        want.insert({x, row});
                        painted = {std::min(painted.left, x), std::min(painted.top, row),
                                   std::max(painted.right, x), std::max(painted.bottom, row)};
                    }
        }
        Pixels got;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                if (Pixel(x, y)[0] == 255) got.insert({x, y});
        EXPECT_EQ(got, want) << width;
        EXPECT_EQ(g_CurveDotBounds, painted) << width;
        g_CurveSpanMode = 1;
    }
}

// Every third row shown, as in a fit view: from each row, the next row shown.
std::vector<int32_t> EveryThirdRowShown() {
    std::vector<int32_t> next(size_t(g_ImageHeight) + 1, g_ImageHeight);
    for (int32_t y = g_ImageHeight - 1; y >= 0; --y)
        next[size_t(y)] = y % 3 == 1 ? y : next[size_t(y) + 1];
    return next;
}

// Rows a curve has already filled: row y holds states[(y * rowStep + shift) % count].
struct RowStates {
    const RowSpanPair* states;
    size_t count, rowStep, shift;
};

// The span table and the dot bounds after path's dots are stamped in one call or one by one,
// from empty rows or from rows already filled.
std::vector<int32_t> StampedSpans(const std::vector<CurveVector>& path, const Rect& clip,
                                  int oneCall, const RowStates& filled = {}) {
    ResetShapeSpans();
    for (int32_t y = 0; filled.count && y < g_ImageHeight; ++y) {
        MergeSpanIntoRow(g_CurveStrokeSpans, 0, 0, y); // note the row as filled
        g_CurveStrokeSpans[y] =
            filled.states[(size_t(y) * filled.rowStep + filled.shift) % filled.count];
    }
    ClearCurveDotBounds();
    if (oneCall) {
        StampSpanPenDots(g_CurveStrokeSpans, path.data(), path.size(), clip);
    } else {
        for (const CurveVector& p : path)
            StampPenDot(g_CurveStrokeSpans, p.x, p.y, clip, nullptr);
    }
    std::vector<int32_t> v;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& s = g_CurveStrokeSpans[y];
        v.insert(v.end(), {s.left1, s.right1, s.left2, s.right2});
    }
    const Rect& b = g_CurveDotBounds;
    v.insert(v.end(), {b.left, b.top, b.right, b.bottom});
    return v;
}

// A fit view shows some rows only: the dots fill just those, each as it fills without the list.
// Span dots stamped in one call fill the table and widen the bounds as StampPenDot at each
// point: across the clip's and the image's edges, far away and undefined, on every row and on
// shown rows only.
TEST_F(CurveGeometry, SpanDotsStampedInOneCallMatchEachDotStamped) {
    const Rect clip = {0, 6, 99, 70};
    const std::vector<CurveVector> path = {
        {50, 40},          {51.4, 40.6}, {52, 41},   {20, 7},  {21, 6.4}, {1, 40},
        {-2, 41},          {98, 69},     {99.4, 71}, {60, 30}, {60, 31},  {2e9, 30},
        {std::nan(""), 3}, {59, 31},     {101, 20},  {49, 3},  {50, 77.6}};
    const std::vector<int32_t> shownRows = EveryThirdRowShown();
    for (int32_t width : {1, 4, 12, 30})
        for (int shown : {0, 1}) {
            g_PenWidth = width;
            g_CurveNextShownRow = shown ? shownRows.data() : nullptr;
            EXPECT_EQ(StampedSpans(path, clip, 1), StampedSpans(path, clip, 0))
                << width << " shown " << shown;
            g_CurveNextShownRow = nullptr;
        }
}

// Walks of many dots, stamped in one call, merge in groups: the table and the bounds come out as
// with StampPenDot at each point, over rows that already hold one span or two, along a row, a
// column and a diagonal, round a loop that crosses its rows twice, back and forth, in jumps that
// leave a group's runs no common column, up a column that wavers a column either way (chains of
// dots a row apart), and across the clip's and the image's edges.
TEST_F(CurveGeometry, SpanDotWalksStampedInOneCallMatchEachDotStamped) {
    const Rect clip = {0, 6, 99, 70};
    auto line = [](CurveVector from, CurveVector step, int n) {
        std::vector<CurveVector> v;
        for (int i = 0; i < n; ++i)
            v.push_back({from.x + step.x * i, from.y + step.y * i});
        return v;
    };
    std::vector<CurveVector> loop, zigzag, climb;
    for (int i = 0; i < 50; ++i)
        climb.push_back({40.0 + "011211"[i % 6] - '0', 60.0 - i});
    for (int i = 0; i < 260; ++i)
        loop.push_back({50 + 30 * std::cos(i * 0.03), 38 + 26 * std::sin(i * 0.03)});
    for (int i = 0; i < 90; ++i)
        zigzag.push_back({20 + (i % 20 < 10 ? i % 20 : 20 - i % 20) * 1.0, 30 + (i % 3) * 0.6});
    const std::vector<CurveVector> paths[] = {line({5, 40}, {1, 0}, 90),
                                              line({50, 2}, {0, 1}, 76),
                                              line({8, 8}, {1, 1}, 70),
                                              loop,
                                              zigzag,
                                              line({80, 30}, {1, 0.2}, 40),
                                              line({12, 50}, {-1, 0}, 24),
                                              line({10, 20}, {4, 0.5}, 22),
                                              line({60, 12}, {-3, 2.5}, 20),
                                              climb};
    int32_t e = g_ImageWidth + 1;
    const RowSpanPair states[] = {{e, -1, e, -1},  {e, -1, e, -1},   {20, 35, e, -1},
                                  {40, 60, e, -1}, {10, 30, 53, 56}, {45, 55, 90, 99},
                                  {e, -1, 50, 52}, {0, 3, e, -1},    {42, 49, 70, 80}};
    const std::vector<int32_t> shownRows = EveryThirdRowShown();
    for (int32_t width : {2, 3, 7, 12, 20})
        for (size_t path = 0; path < std::size(paths); ++path)
            for (size_t shift : {0, 1, 5})
                for (int shown : {0, 1}) {
                    g_PenWidth = width;
                    g_CurveNextShownRow = shown ? shownRows.data() : nullptr;
                    const RowStates filled = {states, std::size(states), 7, shift};
                    EXPECT_EQ(StampedSpans(paths[path], clip, 1, filled),
                              StampedSpans(paths[path], clip, 0, filled))
                        << width << " path " << path << " shift " << shift << " shown " << shown;
                    g_CurveNextShownRow = nullptr;
                }
}

// A group holds only the rows of dots a few rows from its first one: dots that jump up and down
// by up to ten rows inside what would be one group must merge as each dot stamped.
TEST_F(CurveGeometry, SpanDotsJumpingRowsInAGroupMatchEachDotStamped) {
    const Rect clip = {0, 0, 99, 79};
    const std::vector<int32_t> shownRows = EveryThirdRowShown();
    for (int jump : {-10, -9, -8, -7, 7, 8, 9, 10}) {
        std::vector<CurveVector> path;
        for (int i = 0; i < 24; ++i)
            path.push_back({30.0 + i, 40.0 + (i % 2 ? jump : 0)});
        for (int32_t width : {3, 12, 20})
            for (int shown : {0, 1}) {
                g_PenWidth = width;
                g_CurveNextShownRow = shown ? shownRows.data() : nullptr;
                EXPECT_EQ(StampedSpans(path, clip, 1), StampedSpans(path, clip, 0))
                    << "jump " << jump << " width " << width << " shown " << shown;
                g_CurveNextShownRow = nullptr;
            }
    }
}

// One-pixel dots merge a run of dots in a loop of their own: from every kind of row a curve
// leaves, beside each span and each edge, on every row and on shown rows only, the table and the
// bounds must be those of stamping each dot.
TEST_F(CurveGeometry, OnePixelSpanDotsInOneCallMatchEachDotFromEveryRowState) {
    const Rect clip = {0, 6, 99, 70};
    int32_t e = g_ImageWidth + 1;
    const RowSpanPair states[] = {{e, -1, e, -1},   {20, 35, e, -1},  {36, 40, e, -1},
                                  {10, 30, 37, 39}, {30, 33, 38, 45}, {e, -1, 50, 52},
                                  {52, 51, e, -1},  {0, 3, e, -1},    {97, 99, e, -1}};
    std::vector<CurveVector> path = {{2e9, 30}, {std::nan(""), 30}, {30, std::nan("")},
                                     {30, 5.4}, {30, 70.6},         {-1, 8},
                                     {100, 9},  {99.4, 10},         {-0.6, 11}};
    // Rows 12 on get dots inside, beside and apart from the spans, mirrored on every other row.
    for (int32_t y = 12; y < 70; ++y)
        for (double x :
             {36.0, 35.4, 31.0, 50.5, 19.0, 41.0, 29.6, 9.0, 46.0, 53.0, 37.0, 0.0, 99.0, 4.0})
            path.push_back({y % 2 ? x : 100 - x, y + 0.3});
    const std::vector<int32_t> shownRows = EveryThirdRowShown();
    for (size_t shift = 0; shift < std::size(states); ++shift)
        for (int shown : {0, 1}) {
            g_CurveNextShownRow = shown ? shownRows.data() : nullptr;
            const RowStates filled = {states, std::size(states), 1, shift};
            EXPECT_EQ(StampedSpans(path, clip, 1, filled), StampedSpans(path, clip, 0, filled))
                << "shift " << shift << " shown " << shown;
            g_CurveNextShownRow = nullptr;
        }
}

TEST_F(CurveGeometry, SpanDotsOnShownRowsOnlyMatchTheRowsOfEveryRowDots) {
    const Rect clip = {0, 6, 99, 70};
    const double path[][2] = {{50, 40}, {51.4, 40.6}, {52, 41}, {53, 44}, {20, 7},
                              {1, 40},  {-2, 41},     {98, 69}, {60, 30}, {59, 31}};
    std::vector<int32_t> next(size_t(g_ImageHeight) + 1, g_ImageHeight);
    for (int32_t y = g_ImageHeight - 1; y >= 0; --y)
        next[size_t(y)] = y % 3 == 1 || (y >= 38 && y <= 42) ? y : next[size_t(y) + 1];
    for (int32_t width : {1, 4, 7, 20}) {
        g_PenWidth = width;
        ResetShapeSpans();
        for (const auto& p : path)
            StampPenDot(g_CurveStrokeSpans, p[0], p[1], clip, nullptr);
        std::vector<RowSpanPair> everyRow(g_CurveStrokeSpans, g_CurveStrokeSpans + g_ImageHeight);
        ResetShapeSpans();
        g_CurveNextShownRow = next.data();
        for (const auto& p : path)
            StampPenDot(g_CurveStrokeSpans, p[0], p[1], clip, nullptr);
        g_CurveNextShownRow = nullptr;
        int32_t e = g_ImageWidth + 1;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            RowSpanPair want =
                next[size_t(y)] == y ? everyRow[size_t(y)] : RowSpanPair{e, -1, e, -1};
            const RowSpanPair& got = g_CurveStrokeSpans[y];
            EXPECT_EQ((Rect{got.left1, got.right1, got.left2, got.right2}),
                      (Rect{want.left1, want.right1, want.left2, want.right2}))
                << width << " row " << y;
        }
    }
}

// A dot merges a row at once where its runs allow: from every kind of row a curve leaves, next
// to each edge and at one-pixel steps, the spans must be those of merging every chord pair.
TEST_F(CurveGeometry, DotRowsMergedAtOnceMatchMergingEveryChordPair) {
    const Rect clip = {0, 0, 99, 79};
    int32_t e = g_ImageWidth + 1;
    const RowSpanPair states[] = {
        {e, -1, e, -1},   {20, 35, e, -1},  {38, 47, e, -1},  {48, 51, e, -1},  {30, 70, e, -1},
        {52, 60, e, -1},  {56, 58, e, -1},  {10, 30, 53, 56}, {42, 49, 70, 80}, {46, 51, 52, 59},
        {40, 60, 70, 75}, {20, 30, 35, 49}, {45, 55, 90, 99}, {e, -1, 50, 52},  {90, 98, e, -1},
        {0, 3, e, -1},    {97, 99, e, -1},  {52, 51, e, -1}};
    const double paths[][4][2] = {{{50, 40}, {51, 40}, {52, 41}, {52, 42}},
                                  {{50, 40}, {49, 39}, {49, 38}, {48, 38}},
                                  {{97, 40}, {98, 41}, {99, 41}, {100, 42}},
                                  {{103, 40}, {104, 41}, {105, 41}, {106, 42}},
                                  {{2, 40}, {1, 41}, {0, 41}, {-1, 40}}};
    for (int32_t width : {2, 3, 4, 7, 12, 20, 30})
        for (const auto& path : paths)
            for (size_t shift = 0; shift < std::size(states); shift += 5) {
                g_PenWidth = width;
                ResetShapeSpans();
                std::vector<RowSpanPair> model(static_cast<size_t>(g_ImageHeight));
                for (int32_t y = 0; y < g_ImageHeight; ++y) {
                    model[size_t(y)] = states[(size_t(y) + shift) % std::size(states)];
                    MergeSpanIntoRow(g_CurveStrokeSpans, 0, 0, y); // note the row as filled
                    g_CurveStrokeSpans[y] = model[size_t(y)];
                }
                for (const auto& p : path) {
                    StampPenDot(g_CurveStrokeSpans, p[0], p[1], clip, nullptr);
                    auto px = int32_t(p[0]), py = int32_t(p[1]);
                    for (const ChordOffsets& c : PenDotChordPairs(width))
                        for (int32_t row : {py + c.top, py + c.bottom})
                            MergeSpanIntoRow(model.data(), px + c.left, px + c.right, row);
                }
                for (int32_t y = 0; y < g_ImageHeight; ++y) {
                    const RowSpanPair &s = g_CurveStrokeSpans[y], &m = model[size_t(y)];
                    EXPECT_EQ((Rect{s.left1, s.right1, s.left2, s.right2}),
                              (Rect{m.left1, m.right1, m.left2, m.right2}))
                        << width << " from " << path[0][0] << " shift " << shift << " row " << y;
                }
            }
}

TEST_F(CurveGeometry, MergeSpanIntoRow) {
    int32_t e = g_ImageWidth + 1;
    struct Case {
        RowSpanPair before;
        int32_t a, b;
        RowSpanPair after;
    } cases[] = {
        {{e, -1, e, -1}, 5, 9, {5, 9, e, -1}},    {{5, 9, e, -1}, 8, 12, {5, 12, e, -1}},
        {{5, 9, e, -1}, 10, 12, {5, 12, e, -1}},  {{5, 9, e, -1}, 2, 6, {2, 9, e, -1}},
        {{5, 9, e, -1}, 3, 11, {3, 11, e, -1}},   {{5, 9, e, -1}, 6, 7, {5, 9, e, -1}},
        {{5, 9, e, -1}, 20, 25, {5, 9, 20, 25}},  {{5, 9, 20, 25}, 24, 30, {5, 9, 20, 30}},
        {{5, 9, 20, 25}, 8, 11, {5, 9, 20, 25}},  // touches only span 1: dropped
        {{5, 9, 20, 25}, 40, 45, {5, 9, 20, 25}}, // touches neither: dropped
    };
    for (const Case& c : cases) {
        g_CurveStrokeSpans[0] = c.before;
        MergeSpanIntoRow(g_CurveStrokeSpans, c.a, c.b, 0);
        const RowSpanPair& s = g_CurveStrokeSpans[0];
        EXPECT_EQ(s.left1, c.after.left1) << c.a << ".." << c.b;
        EXPECT_EQ(s.right1, c.after.right1) << c.a << ".." << c.b;
        EXPECT_EQ(s.left2, c.after.left2) << c.a << ".." << c.b;
        EXPECT_EQ(s.right2, c.after.right2) << c.a << ".." << c.b;
    }
}

TEST_F(CurveGeometry, DirectDotsPaintInsideTheImageSaveUndoAndRestore) {
    g_CurveSpanMode = 0;
    g_PenWidth = 5;
    g_CurrentColour[0] = 1, g_CurrentColour[1] = 2, g_CurrentColour[2] = 3;
    TakeUndoSnapshot(1);
    uint8_t before[3];
    std::copy(Pixel(0, 79), Pixel(0, 79) + 3, before);
    StampPenDot(nullptr, 0, 79, whole, g_UndoRowSpans);
    EXPECT_EQ(Pixel(0, 79)[2], 3);
    EXPECT_EQ(Pixel(1, 77)[0], 1);
    EXPECT_EQ(g_UndoRowSpans[79].left1, 0);
    EXPECT_EQ(g_UndoRowSpans[79].right1, 2);
    g_CurveRestoreMode = 1;
    StampPenDot(nullptr, 0, 79, whole, nullptr);
    g_CurveRestoreMode = 0;
    EXPECT_TRUE(std::equal(before, before + 3, Pixel(0, 79)));
}

// Within a walk the painted dots' runs are merged per row and each merged span written once:
// the image, the undo spans and the undo copy end as when every dot writes all its runs.
TEST_F(CurveGeometry, WalkedDirectDotsMatchDotsPaintedWhole) {
    const double path[][2] = {{50, 40}, {51, 40},   {52, 41},   {52, 42}, {51, 43}, {49, 43},
                              {60, 30}, {61.4, 30}, {2, 40},    {1, 40},  {3, 41},  {98, 70},
                              {97, 70}, {40, 20},   {40.6, 21}, {41, 21}, {20, 60}, {21, 59}};
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    auto paint = [&](int walked, int restore) {
        for (size_t i = 0; i < bytes; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        TakeUndoSnapshot(1);
        g_CurveRestoreMode = restore;
        if (walked) BeginDotWalk();
        for (const auto& p : path)
            StampPenDot(nullptr, p[0], p[1], whole, restore ? nullptr : g_UndoRowSpans);
        if (walked) EndDotWalk(nullptr, whole);
        g_CurveRestoreMode = 0;
        std::vector<uint8_t> image(g_ImageBits, g_ImageBits + bytes);
        if (!restore) image.insert(image.end(), g_UndoBits, g_UndoBits + bytes);
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& e = g_UndoRowSpans[y];
            for (int32_t v : {e.left1, e.right1, e.left2, e.right2})
                image.push_back(uint8_t(v));
        }
        return image;
    };
    g_CurveSpanMode = 0;
    g_CurrentColour[0] = 9, g_CurrentColour[1] = 8, g_CurrentColour[2] = 7;
    for (int32_t width : {1, 2, 5, 12, 30})
        for (int restore : {0, 1}) {
            g_PenWidth = width;
            EXPECT_EQ(paint(1, restore), paint(0, restore)) << width << " restore " << restore;
        }
}

// A run of dots stamped in one call leaves the image, the undo copy and spans, the dot bounds
// and the rounding of the last point as stamping each dot whose rounding moved: repeats, the
// image's edges, a NaN and a far point between two equal roundings, runs in a row's second undo
// span, with and without undo, restoring, split into calls anywhere, in a walk and outside one.
TEST_F(CurveGeometry, MovedDotsStampedInOneCallMatchEachMovedDotStamped) {
    const double nan = std::nan("");
    const std::vector<CurveVector> path = {
        {10, 40},     {80, 40},    {80.4, 39.6}, {81, 40},   {11, 40},   {10.6, 40.4}, {-0.4, 0},
        {-0.6, 0},    {-1, -1},    {0, -0.6},    {99.4, 79}, {99.5, 79}, {99, 79.5},   {50, 20},
        {nan, 20},    {50.2, 20},  {2e9, 1},     {50.3, 20}, {50, 21},   {-3e9, nan},  {-3e9, nan},
        {49.6, 21.4}, {60, -1e-9}, {60, 80},     {61, 79},   {10, 40},   {80, 40},     {20, 30},
        {70, 30},     {69, 30},    {71, 30},     {21, 30},   {70, 30}};
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    auto state = [&](CurveVector last) {
        std::vector<double> v(g_ImageBits, g_ImageBits + bytes);
        v.insert(v.end(), g_UndoBits, g_UndoBits + bytes);
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& e = g_UndoRowSpans[y];
            v.insert(v.end(),
                     {double(e.left1), double(e.right1), double(e.left2), double(e.right2)});
        }
        const Rect& b = g_CurveDotBounds;
        v.insert(v.end(), {double(b.left), double(b.top), double(b.right), double(b.bottom)});
        // NaN compares unequal: the rounding of a NaN point is kept as its own mark.
        for (double c : {last.x, last.y})
            v.push_back(std::isnan(c) ? -12345 : c);
        return v;
    };
    auto paint = [&](size_t split, int walked, int restore, int withUndo) {
        for (size_t i = 0; i < bytes; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        TakeUndoSnapshot(1);
        for (size_t i = 0; i < bytes; ++i)
            g_UndoBits[i] = uint8_t(i * 13 % 253);
        ClearCurveDotBounds();
        g_CurveRestoreMode = restore;
        RowSpanPair* undo = withUndo ? g_UndoRowSpans : nullptr;
        if (walked) BeginDotWalk();
        CurveVector last = {-1e300, -1e300};
        if (split) {
            for (size_t i = 0; i < path.size(); i += split)
                StampMovedPenDots(nullptr, path.data() + i, std::min(split, path.size() - i), whole,
                                  undo, &last);
        } else {
            for (const CurveVector& p : path) {
                CurveVector at = {std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
                if (at.x != last.x || at.y != last.y) StampPenDot(nullptr, p.x, p.y, whole, undo);
                last = at;
            }
        }
        if (walked) EndDotWalk(nullptr, {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN});
        g_CurveRestoreMode = 0;
        return state(last);
    };
    g_CurveSpanMode = 0;
    g_CurrentColour[0] = 9, g_CurrentColour[1] = 8, g_CurrentColour[2] = 7;
    // Width 1 also as each pixel saved by SaveUndoRowSpan before it is written, which takes no
    // short cut for a run already saved.
    g_PenWidth = 1;
    std::vector<double> painted = paint(path.size(), 1, 0, 1);
    TakeUndoSnapshot(1);
    for (size_t i = 0; i < bytes; ++i)
        g_ImageBits[i] = uint8_t(i * 7 % 251), g_UndoBits[i] = uint8_t(i * 13 % 253);
    for (const CurveVector& p : path) {
        if (!(std::fabs(p.x) < 1e9 && std::fabs(p.y) < 1e9)) continue;
        auto x = int32_t(std::floor(p.x + 0.5)), y = int32_t(std::floor(p.y + 0.5));
        if (x < 0 || x >= g_ImageWidth || y < 0 || y >= g_ImageHeight) continue;
        SaveUndoRowSpan(&g_UndoRowSpans[y], x, x, y);
        std::copy(g_CurrentColour, g_CurrentColour + 3, g_ImageBits + ImagePixelIndex(x, y) * 3);
    }
    std::vector<double> saved = state({});
    size_t undoEnd = 2 * bytes + 4 * size_t(g_ImageHeight);
    EXPECT_TRUE(std::equal(painted.begin(), painted.begin() + undoEnd, saved.begin()));
    for (int32_t width : {1, 3})
        for (int walked : {0, 1})
            for (int restore : {0, 1})
                for (int withUndo : {0, 1}) {
                    g_PenWidth = width;
                    auto plain = paint(0, walked, restore, withUndo);
                    for (size_t split : {size_t(1), size_t(4), path.size()})
                        EXPECT_EQ(paint(split, walked, restore, withUndo), plain)
                            << width << " walked " << walked << " restore " << restore << " undo "
                            << withUndo << " split " << split;
                }
}

struct RandomPiece {
    CurveVector s, e, t1, t2;
    QuadraticPiece q;
};

// Pieces with random ends and tangents over the test image, the same on every run.
std::vector<RandomPiece> RandomPieces() {
    uint32_t seed = 12345;
    auto next = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 8) % uint32_t(n));
    };
    std::vector<RandomPiece> pieces;
    for (int i = 0; i < 400; ++i) {
        RandomPiece p;
        p.s = {double(next(100)), double(next(80))};
        p.e = {double(next(100)), double(next(80))};
        p.t1 = {double(next(21) - 10), double(next(41) - 20)};
        p.t2 = {double(next(21) - 10), double(next(41) - 20)};
        if (!QuadraticFromTangents(p.s, p.e, p.t1, p.t2, &p.q)) continue;
        // Nearly equal slopes make parabolas that run far beside the image.
        const QuadraticPiece& q = p.q;
        if (std::fabs(q.b.x) + std::fabs(q.a.x) + std::fabs(q.b.y) + std::fabs(q.a.y) > 800)
            continue;
        pieces.push_back(p);
    }
    return pieces;
}

// A dot at each single step from the piece's start, in the order x + 1, x - 1, y + 1, y - 1,
// then one at the end.
void StampSingleSteps(RowSpanPair* spans, const QuadraticPiece& q, CurveVector end, Rect clip) {
    CurveVector p = q.s;
    double u = 0;
    do
        StampPenDot(spans, p.x, p.y, clip, nullptr);
    while (StepQuadraticInX(q, &p, &u, 1) || StepQuadraticInX(q, &p, &u, -1) ||
           StepQuadraticInY(q, &p, &u, 1) || StepQuadraticInY(q, &p, &u, -1));
    StampPenDot(spans, end.x, end.y, clip, nullptr);
}

// The walk steps by equations worked out once per piece; its dots must be those of one step
// at a time, on shallow and steep pieces both ways round.
TEST_F(CurveGeometry, WalkedPiecesStampTheDotsOfSingleSteps) {
    g_CurveSpanMode = 0;
    g_CurrentColour[0] = 200, g_CurrentColour[1] = 0, g_CurrentColour[2] = 0;
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    auto painted = [&](auto walk) {
        std::fill(g_ImageBits, g_ImageBits + bytes, 0);
        walk();
        return std::vector<uint8_t>(g_ImageBits, g_ImageBits + bytes);
    };
    std::vector<RandomPiece> pieces = RandomPieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& [s, e, t1, t2, q] = pieces[i];
        EXPECT_EQ(painted([&] { WalkQuadraticForward(nullptr, s, e, t1, t2, whole, nullptr); }),
                  painted([&] { StampSingleSteps(nullptr, q, e, whole); }))
            << "forward " << i;
        EXPECT_EQ(painted([&] { WalkQuadraticBackward(nullptr, s, e, t1, t2, whole, nullptr); }),
                  painted([&] { StampSingleSteps(nullptr, ReversedPiece(q), s, whole); }))
            << "backward " << i;
    }
    EXPECT_GT(pieces.size(), size_t(200));
}

// In span mode the walk's dots go into the table a run at a time, one-pixel dots by a loop of
// their own: the table and the bounds must be those of one step at a time.
TEST_F(CurveGeometry, WalkedPiecesInSpanModeFillTheSpansOfSingleSteps) {
    const Rect clip = {0, 5, 99, 74};
    auto filled = [&](auto walk) {
        ResetShapeSpans();
        ClearCurveDotBounds();
        walk();
        std::vector<int32_t> v;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& r = g_CurveStrokeSpans[y];
            v.insert(v.end(), {r.left1, r.right1, r.left2, r.right2});
        }
        const Rect& b = g_CurveDotBounds;
        v.insert(v.end(), {b.left, b.top, b.right, b.bottom});
        return v;
    };
    RowSpanPair* spans = g_CurveStrokeSpans;
    std::vector<RandomPiece> pieces = RandomPieces();
    for (int32_t width : {1, 3}) {
        g_PenWidth = width;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto& [s, e, t1, t2, q] = pieces[i];
            EXPECT_EQ(filled([&] { WalkQuadraticForward(spans, s, e, t1, t2, clip, nullptr); }),
                      filled([&] { StampSingleSteps(spans, q, e, clip); }))
                << width << " forward " << i;
            EXPECT_EQ(filled([&] { WalkQuadraticBackward(spans, s, e, t1, t2, clip, nullptr); }),
                      filled([&] { StampSingleSteps(spans, ReversedPiece(q), s, clip); }))
                << width << " backward " << i;
        }
    }
}

// A painted dot as every chord pair's two rows saved and written in turn, each run on its own.
void PaintDotRunByRun(CurveVector p, RowSpanPair* undo, int restore, Rect* bounds) {
    if (!(std::fabs(p.x) < 1e9 && std::fabs(p.y) < 1e9)) return;
    auto px = int32_t(std::floor(p.x + 0.5)), py = int32_t(std::floor(p.y + 0.5));
    for (const ChordOffsets& c : PenDotChordPairs(std::max(g_PenWidth, 1)))
        for (int32_t row : {py + c.top, py + c.bottom}) {
            if (row < 0 || row >= g_ImageHeight) continue;
            int32_t a = px + c.left, b = px + c.right;
            if (undo) SaveUndoRowSpan(&undo[row], a, b, row);
            a = std::max(a, 0), b = std::min(b, g_ImageWidth - 1);
            for (int32_t x = a; x <= b; ++x) {
                size_t at = ImagePixelIndex(x, row) * kBytesPerPixel;
                const uint8_t* from = restore ? g_UndoBits + at : g_CurrentColour;
                std::copy(from, from + 3, g_ImageBits + at);
            }
            if (a <= b) *bounds = UniteCurveDotBounds(*bounds, {a, row, b, row});
        }
}

// Painted walks merge their dots' runs per row, widen the undo entries as they come and copy
// and write each merged span once: image, undo copy, undo spans and bounds must be those of
// every run saved and written in turn. Eight random pieces go into one undo record, so that
// later ones meet rows with one or two spans saved, at widths up to half the image.
TEST_F(CurveGeometry, PaintedWalksMatchEveryRunSavedAndWrittenInTurn) {
    std::vector<RandomPiece> pieces = RandomPieces();
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    auto paint = [&](size_t first, int plain, int restore, int withUndo) {
        for (size_t i = 0; i < bytes; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        TakeUndoSnapshot(1);
        for (size_t i = 0; i < bytes; ++i)
            g_UndoBits[i] = uint8_t(i * 13 % 253);
        g_CurveRestoreMode = restore;
        RowSpanPair* undo = withUndo && !restore ? g_UndoRowSpans : nullptr;
        Rect bounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        ClearCurveDotBounds();
        std::vector<CurveWalkDot> dots;
        for (size_t i = first; i < first + 8 && i < pieces.size(); ++i) {
            const auto& [s, e, t1, t2, q] = pieces[i];
            int backward = i % 2;
            if (!plain && backward) WalkQuadraticBackward(nullptr, s, e, t1, t2, whole, undo);
            if (!plain && !backward) WalkQuadraticForward(nullptr, s, e, t1, t2, whole, undo);
            if (!plain) continue;
            WalkCurvePiece(backward ? ReversedPiece(q) : q, &dots);
            for (const CurveWalkDot& d : dots)
                PaintDotRunByRun(d.p, undo, restore, &bounds);
            PaintDotRunByRun(backward ? s : e, undo, restore, &bounds);
        }
        g_CurveRestoreMode = 0;
        std::vector<int32_t> v(g_ImageBits, g_ImageBits + bytes);
        v.insert(v.end(), g_UndoBits, g_UndoBits + bytes);
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& r = g_UndoRowSpans[y];
            v.insert(v.end(), {r.left1, r.right1, r.left2, r.right2});
        }
        const Rect& b = plain ? bounds : g_CurveDotBounds;
        v.insert(v.end(), {b.left, b.top, b.right, b.bottom});
        return v;
    };
    g_CurveSpanMode = 0;
    g_CurrentColour[0] = 9, g_CurrentColour[1] = 8, g_CurrentColour[2] = 7;
    for (int32_t width : {1, 2, 5, 17, 40})
        for (size_t first = 0; first < std::min(pieces.size(), size_t(160)); first += 8)
            for (auto [restore, withUndo] : {std::pair{0, 1}, {0, 0}, {1, 0}}) {
                g_PenWidth = width;
                ASSERT_EQ(paint(first, 0, restore, withUndo), paint(first, 1, restore, withUndo))
                    << width << " pieces from " << first << " restore " << restore << " undo "
                    << withUndo;
            }
}

// Dots at x = 0, 1, 2, ... in direct mode: which of them the dash state lets through.
std::vector<int> StampedDots(int count, double (*parameter)(int)) {
    std::vector<int> stamped;
    for (int i = 0; i < count; ++i) {
        g_CurrentColour[0] = uint8_t(100 + i);
        StampStitchPenDot(nullptr, i, 0, {0, 0, 99, 79}, nullptr, parameter(i));
        if (g_ImageBits[ImagePixelIndex(i, 0) * kBytesPerPixel] == uint8_t(100 + i))
            stamped.push_back(i);
    }
    return stamped;
}

TEST_F(CurveGeometry, StitchMeteringStampsThreeSkipsThreeAndReplaysTheRecordedStitches) {
    g_CurveSpanMode = 0;
    ASSERT_EQ(AllocStitchRanges(8), 1);
    const StitchRange* ranges = g_StitchRanges;
    g_StitchDashOn = 1;
    g_StitchDashMode = 1;
    g_StitchDashSegment = 1;
    g_StitchDotCount = g_StitchGapCount = 0;
    int32_t length = g_StitchLength, skip = g_SkipLength;
    g_StitchLength = 3, g_SkipLength = 2;
    auto tenths = [](int i) { return i / 10.0; };
    EXPECT_EQ(StampedDots(10, tenths), (std::vector<int>{0, 1, 2, 6, 7, 8}));
    ASSERT_EQ(g_StitchRangeLast, 1);
    EXPECT_DOUBLE_EQ(ranges[1].first, 0.6);
    EXPECT_DOUBLE_EQ(ranges[1].last, 0.8);

    // The replay stamps exactly the dots inside the recorded stitches.
    std::fill(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel, 0);
    g_StitchDashMode = 3;
    g_StitchReplayIndex = 0;
    g_StitchReplayInGap = 0;
    BeginStitchDashPiece();
    EXPECT_EQ(StampedDots(10, tenths), (std::vector<int>{0, 1, 2, 6, 7, 8}));
    EndStitchDashPiece();
    EXPECT_EQ(g_StitchReplayIndex, 2);
    g_StitchLength = length, g_SkipLength = skip;
}

} // namespace

#include "lines/line_settings.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct DashWalkCase {
    int32_t stitch, skip;
    int32_t length;                          // a horizontal line from x = 0
    std::vector<std::pair<int, int>> dashes; // first and last column of each dash
};

std::vector<std::pair<int, int>> WalkHorizontal(int32_t length) {
    std::vector<std::pair<int, int>> out;
    StitchDash d;
    for (int64_t k = 0;; ++k) {
        int r = StitchDashAt({0, 7}, {length, 7}, double(length), k, &d);
        if (!r) break;
        EXPECT_EQ(d.from.y, 7);
        EXPECT_EQ(d.to.y, 7);
        out.push_back({d.from.x, d.to.x});
        if (r == 2) break;
    }
    return out;
}

TEST(StitchDashWalk, CutsHorizontalLinesIntoStitchesAndGaps) {
    const DashWalkCase cases[] = {
        {6, 4, 30, {{0, 5}, {10, 15}, {20, 25}}}, // ends with a full gap
        {6, 4, 24, {{0, 5}, {10, 15}, {20, 24}}}, // the last dash runs into the end
        {6, 4, 0, {}},                            // zero length
        {6, 4, 3, {{0, 3}}},                      // shorter than one stitch
        {1, 1, 5, {{0, 0}, {2, 2}, {4, 4}}},      // dashes of no length
    };
    for (const DashWalkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stitch << "/" << c.skip << " over " << c.length);
        g_StitchLength = c.stitch;
        g_SkipLength = c.skip;
        EXPECT_EQ(WalkHorizontal(c.length), c.dashes);
    }
    g_StitchLength = 6;
    g_SkipLength = 4;
}

// The passes' walk rounds every step as the dash walk does: tracks of every slope, with the
// common length of several tracks (not quite the track's own), steps that land on halves
// (horizontal, vertical and 3-4-5 tracks), and tracks beyond the walk's fast reach.
TEST(StitchDashWalk, FastWalkRoundsAsTheDashWalk) {
    g_StitchLength = 1;
    g_SkipLength = 0;
    std::mt19937 random(11);
    for (int32_t reach : {5, 400, 6000, (1 << 22) + 900, 1 << 28}) {
        std::uniform_int_distribution<int32_t> coordinate(-reach, reach);
        std::uniform_real_distribution<double> stretch(0.98, 1.02);
        for (int i = 0; i < 300; ++i) {
            Point a = {coordinate(random), coordinate(random)};
            Point b = {coordinate(random), coordinate(random)};
            if (i < 4)
                b = i == 0   ? Point{a.x + 500, a.y}
                    : i == 1 ? Point{a.x, a.y - 300}
                    : i == 2 ? Point{a.x + 300, a.y + 400}
                             : Point{a.x - 3, a.y + 4};
            int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
            double length = std::sqrt(double(dx * dx + dy * dy)) * (i < 4 ? 1 : stretch(random));
            if (!(length > 0)) continue;
            std::uniform_int_distribution<int64_t> far(0, int64_t(length));
            for (int n = 0; n < 400; ++n) {
                int64_t at = n < 200 ? n : far(random);
                StitchDash d;
                if (!StitchDashAt(a, b, length, at, &d)) continue;
                Point p = StitchWalkPointAt(a, b, length, at);
                ASSERT_TRUE(p.x == d.from.x && p.y == d.from.y)
                    << "from " << a.x << "," << a.y << " to " << b.x << "," << b.y << " step " << at
                    << ": " << p.x << "," << p.y << " for " << d.from.x << "," << d.from.y;
            }
        }
    }
    g_StitchLength = 6;
    g_SkipLength = 4;
}

// Each of the count points is the start the dash walk gives dash first + n.
void ExpectDashStarts(Point a, Point b, double length, int32_t period, int64_t first, int32_t count,
                      const std::vector<Point>& points) {
    for (int32_t n = 0; n < count; ++n) {
        StitchDash d;
        if (!StitchDashAt(a, b, length, first + n, &d)) break;
        ASSERT_TRUE(points[size_t(n)].x == d.from.x && points[size_t(n)].y == d.from.y)
            << "from " << a.x << "," << a.y << " to " << b.x << "," << b.y << " period " << period
            << " dash " << first + n;
    }
}

// The dot passes' walk along runs of dashes gives each dash's start as the dash walk does: runs
// longer than the walk restarts after, periods of every size the panel allows, tracks whose
// steps land on or near halves, and tracks beyond the fast reach.
TEST(StitchDashWalk, RunsOfDashPointsRoundAsTheDashWalk) {
    g_StitchLength = 1;
    std::mt19937 random(5);
    std::vector<Point> points(700);
    for (int32_t reach : {400, 6000, (1 << 22) - 2, (1 << 22) + 900}) {
        std::uniform_int_distribution<int32_t> coordinate(-reach, reach);
        for (int i = 0; i < 60; ++i) {
            Point a = {coordinate(random), coordinate(random)};
            Point b = i == 0   ? Point{a.x + 500, a.y}
                      : i == 1 ? Point{a.x + 300, a.y + 400}
                               : Point{coordinate(random), coordinate(random)};
            int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
            double length = std::sqrt(double(dx * dx + dy * dy));
            // Common lengths shorter than the track's that put a step (300 + i) on a half.
            int tie = i % 8 == 2;
            if (tie) b = {a.x + 1000, a.y}, length = 1000.0 * (300 + i) / (300 + i + 0.5);
            for (int32_t period : {1, 2, 7, 198}) {
                g_SkipLength = period - 1;
                auto dashes = int64_t(length / period);
                int64_t first = std::uniform_int_distribution<int64_t>(0, dashes)(random);
                if (tie) first = 0;
                auto count = int32_t(std::min<int64_t>(700, dashes - first + 1));
                StitchWalkDashPoints(a, b, length, period, first, count, points.data());
                ExpectDashStarts(a, b, length, period, first, count, points);
            }
        }
    }
    g_StitchLength = 6;
    g_SkipLength = 4;
}

void ExpectSlot(int slot, Point first, Point second) {
    const StitchTrackSegment& s = g_StitchTrackSegments[slot];
    EXPECT_EQ(s.first.x, first.x) << "slot " << slot;
    EXPECT_EQ(s.first.y, first.y) << "slot " << slot;
    EXPECT_EQ(s.second.x, second.x) << "slot " << slot;
    EXPECT_EQ(s.second.y, second.y) << "slot " << slot;
}

class StitchTracks : public ::testing::Test {
  protected:
    void SetUp() override { g_StitchSpacing = 5; }
    void TearDown() override { g_StitchSpacing = 5; }
};

TEST_F(StitchTracks, WorkedExamplesAtSpacingFive) {
    ASSERT_EQ(ComputeFiveStitchTracks(100, 100, 200, 100), 1);
    ExpectSlot(1, {100, 110}, {200, 110});
    ExpectSlot(0, {200, 105}, {100, 105});
    ExpectSlot(3, {100, 100}, {200, 100});
    ExpectSlot(2, {200, 96}, {100, 96});
    ExpectSlot(4, {100, 91}, {200, 91});

    ASSERT_EQ(ComputeTwoStitchTracks(100, 100, 100, 200), 1);
    ExpectSlot(1, {98, 100}, {98, 200});
    ExpectSlot(0, {102, 200}, {102, 100});

    ASSERT_EQ(ComputeThreeStitchTracks(100, 100, 200, 200), 1);
    ExpectSlot(1, {96, 104}, {196, 204});
    ExpectSlot(0, {200, 200}, {100, 100});
    ExpectSlot(3, {103, 97}, {203, 197});
}

TEST_F(StitchTracks, FourTracksUseTheOuterAndInnerPairs) {
    ASSERT_EQ(ComputeFourStitchTracks(0, 50, 100, 50), 1);
    ExpectSlot(1, {0, 57}, {100, 57});
    ExpectSlot(0, {100, 52}, {0, 52});
    ExpectSlot(3, {0, 48}, {100, 48});
    ExpectSlot(2, {100, 43}, {0, 43});
}

TEST_F(StitchTracks, SpacingOneLaysEveryTrackOnTheCentreLineInItsStorageOrder) {
    g_StitchSpacing = 1;
    ASSERT_EQ(ComputeFiveStitchTracks(3, 4, 40, 90), 1);
    for (int slot : {1, 3, 4})
        ExpectSlot(slot, {3, 4}, {40, 90});
    for (int slot : {0, 2})
        ExpectSlot(slot, {40, 90}, {3, 4});
}

TEST_F(StitchTracks, CoincidentPointsAnswerZeroAndLeaveTheTableAlone) {
    for (StitchTrackSegment& s : g_StitchTrackSegments)
        s = {{-7, -7}, {-7, -7}};
    for (int tracks = 2; tracks <= 5; ++tracks) {
        EXPECT_EQ(ComputeStitchTracks(tracks, 9, 9, 9, 9), 0);
        for (int slot = 0; slot < 5; ++slot)
            ExpectSlot(slot, {-7, -7}, {-7, -7});
    }
    EXPECT_EQ(ComputeStitchTracks(6, 0, 0, 10, 10), 0);
}

} // namespace

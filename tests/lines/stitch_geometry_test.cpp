/*
 * Checks the two calculations under a dotted line: cutting a line into dashes, and laying two to
 * five parallel tracks beside it. Dashes are asked for by index until the answer says to stop,
 * while tracks are read back from a shared table of five slots. Stitch length, skip length and
 * spacing are globals, set before the calls and put back afterwards.
 */
#include "lines/line_settings.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_tracks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct DashWalkCase {
    int32_t stitch, skip;
    int32_t length;                          // a horizontal line from x = 0
    std::vector<std::pair<int, int>> dashes; // first and last column of each dash
};

// Collects the dashes in order of index. An answer of 0 means there is no dash to read, and 2
// means this dash is the last, so it is kept before the loop stops.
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
    // Dash k starts at k * (stitch + skip) and ends stitch - 1 columns later, or at the line's end
    // if that comes first. With 6/4 over 24, dash 2 starts at 20 and would end at 25, so it stops
    // at 24; over 30, dash 3 would start on the end itself and is left out.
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

// Compares the ends in order, so a track stored in the opposite direction fails.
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

// Slots follow storage order, not the order across the line: by falling y, five tracks lie in
// slots 1, 0, 3, 2, 4. Slots 0 and 2 run backwards. Rounding is not symmetric: the rows beside y
// 100 are 105 and 96.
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

    // With three tracks the centre one is in slot 0, reversed; with five it is in slot 3.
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
    // Fills the table with a mark no call here would compute, so that any write shows.
    for (StitchTrackSegment& s : g_StitchTrackSegments)
        s = {{-7, -7}, {-7, -7}};
    for (int tracks = 2; tracks <= 5; ++tracks) {
        EXPECT_EQ(ComputeStitchTracks(tracks, 9, 9, 9, 9), 0);
        for (int slot = 0; slot < 5; ++slot)
            ExpectSlot(slot, {-7, -7}, {-7, -7});
    }
    // The points differ here, so the 0 comes from the number of tracks.
    EXPECT_EQ(ComputeStitchTracks(6, 0, 0, 10, 10), 0);
}

} // namespace

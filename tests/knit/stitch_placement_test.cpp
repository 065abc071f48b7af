// Read Stitch and Fill Stitch: the placement rectangle by anchor and at the edges, the tiling
// rule, one laid copy, and the fill of colour-and-stitch regions.
#include "stitch_fixture.h"

#include "colour/colour_state.h"
#include "knit/stitch_placement.h"

namespace {

using StitchPlacement = StitchImage;

// Rectangles include their right and bottom edges, so a 3 x 2 stitch spans 9 to 11 and 9 to 10.
// Anchor 0 centres it on the point; 1 to 4 put the point at its bottom-left, bottom-right,
// top-right and top-left corner. One that would cross an edge is moved and keeps its size: 19 to
// 21 becomes 17 to 19.
TEST_F(StitchPlacement, TheRectangleHangsFromItsAnchorAndStaysInsideTheImage) {
    AddLibraryStitch(2, 3, 2, "Cable");
    g_CurrentStitch = 2;
    struct Case {
        int32_t x, y, anchor;
        Rect expected;
    } cases[] = {
        {10, 10, 0, {9, 9, 11, 10}}, {10, 10, 4, {10, 10, 12, 11}}, {10, 10, 1, {10, 9, 12, 10}},
        {10, 10, 2, {8, 9, 10, 10}}, {10, 10, 3, {8, 10, 10, 11}},  {19, 5, 4, {17, 5, 19, 6}},
        {0, 0, 0, {0, 0, 2, 1}},     {19, 15, 0, {17, 14, 19, 15}},
    };
    for (const Case& c : cases) {
        Rect r;
        ASSERT_EQ(GetStitchPlacementRect(&r, c.x, c.y, c.anchor), 1);
        EXPECT_EQ(r.left, c.expected.left) << c.x << "," << c.y << " anchor " << c.anchor;
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    g_CurrentStitch = -1;
    Rect none;
    EXPECT_EQ(GetStitchPlacementRect(&none, 5, 5, 0), 0);
}

// The remainder must not be negative. At x = 9 the distance from the left edge is -1, which gives
// column 2 of 3, where C++'s % would give -1. At x = 0 it is -10, again column 2.
TEST_F(StitchPlacement, TheTilingContinuesBackwardsLeftOfAndAboveTheRectangle) {
    const Rect r = {10, 10, 12, 11};
    struct Case {
        int32_t x, y, column, row;
    } cases[] = {{10, 10, 0, 0}, {12, 11, 2, 1}, {9, 10, 2, 0},
                 {7, 9, 0, 1},   {13, 12, 0, 0}, {0, 0, 2, 0}};
    for (const Case& c : cases) {
        int32_t column = -1, row = -1;
        GetStitchCellAt(c.x, c.y, 3, 2, r, &column, &row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST_F(StitchPlacement, OneCopyWritesColourStitchAndCellsAndNeverLeavesTheImage) {
    AddLibraryStitch(3, 3, 2, "Cable");
    g_CurrentStitch = 3;
    g_CurrentColour[0] = 10, g_CurrentColour[1] = 20, g_CurrentColour[2] = 30;
    // The snapshot is taken before the image changes, since undo needs the state from before the
    // placement.
    TakeUndoSnapshot(1);
    PlaceStitchBlock({9, 9, 11, 10}, g_UndoRowSpans);
    for (int32_t y = 9; y <= 10; ++y)
        for (int32_t x = 9; x <= 11; ++x) {
            EXPECT_EQ(Stitch(x, y), 3);
            // The stored cell counts from the rectangle's corner and not from the image's, so x =
            // 11 holds column 2.
            EXPECT_EQ(Value(x, y)[0], x - 9);
            EXPECT_EQ(Value(x, y)[1], y - 9);
            EXPECT_EQ(g_ImageBits[ImagePixelIndex(x, y) * 3 + 2], 30);
        }
    // These pixels lie just left and right of the copy and must keep the stitch they had.
    EXPECT_EQ(Stitch(8, 9), 0);
    EXPECT_EQ(Stitch(12, 10), 0);

    // A stitch wider and taller than the image starts at its top-left and is cut at its edges.
    AddLibraryStitch(2, 24, 18, "Wide");
    g_CurrentStitch = 2;
    Rect r;
    ASSERT_EQ(GetStitchPlacementRect(&r, 5, 5, 0), 1);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    TakeUndoSnapshot(1);
    PlaceStitchBlock(r, g_UndoRowSpans);
    // The stitch is cut and not scaled: the last pixel holds column 19, and columns 20 to 23 are
    // dropped.
    EXPECT_EQ(Stitch(19, 15), 2);
    EXPECT_EQ(Value(19, 15)[0], 19);
}

TEST_F(StitchPlacement, FillStitchTilesOneColourAndStitchRegionFromThePlacement) {
    AddLibraryStitch(4, 3, 2, "Cable");
    g_CurrentStitch = 4;
    g_CurrentColour[0] = 1, g_CurrentColour[1] = 2, g_CurrentColour[2] = 3;
    // From x = 10 on only the stitch changes and the colour stays, so a fill that compared colours
    // alone would run across the whole image.
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 10; x < g_ImageWidth; ++x)
            Stitch(x, y) = 1;
    TakeUndoSnapshot(1);
    Rect bounds;
    // The right half has the same colour but another stitch: it is a region of its own.
    ASSERT_EQ(FillStitchRegion(5, 5, {6, 4, 8, 5}, &bounds), 1);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 9);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.bottom, g_ImageHeight - 1);
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        EXPECT_EQ(Stitch(9, y), 4);
        EXPECT_EQ(Stitch(10, y), 1) << "the other stitch's area is left";
    }
    // x = 5 is one left of the rectangle, so it takes the last column, 2. In the same way y = 3 is
    // one above it and takes row 1.
    EXPECT_EQ(Value(5, 4)[0], 2) << "left of the rectangle the tiling runs backwards";
    EXPECT_EQ(Value(5, 3)[1], 1);
    EXPECT_EQ(Value(6, 4)[0], 0);
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(0, 0) * 3 + 2], 3);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            ASSERT_EQ(g_FramePlane[ImagePixelIndex(x, y)] & 0xC0, 0) << "marks cleared";
    // A start outside the image is no failure: the call returns 1 and a left bound of -1 says that
    // nothing was filled. Callers must look at the bounds before using them.
    EXPECT_EQ(FillStitchRegion(-1, 5, {6, 4, 8, 5}, &bounds), 1);
    EXPECT_EQ(bounds.left, -1);
}

} // namespace

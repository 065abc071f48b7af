/*
 * Checks region arithmetic on its own and then regions at work as the clip of a device context.
 * The region tests probe single points and the list of rectangles. The clipping tests fill the
 * whole canvas, so that the black pixels left behind show the shape of the clip, and check that
 * saving and restoring a context brings the clip back.
 */
#include "canvas.h"

#include "platform/region.h"

TEST(Regions, CombineTestAndList) {
    RegionHandle a = CreateRectRegion(0, 0, 10, 10);
    RegionHandle b = CreateRectRegion(5, 5, 15, 15);
    RegionHandle r = CreateRectRegion(0, 0, 0, 0);
    struct Case {
        int op;
        int kind;
        Point in, out;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {9, 9}, {10, 10}},
    };
    for (const Case& k : cases) {
        // The result replaces whatever r held from the case before, so one region serves all five.
        EXPECT_EQ(CombineRegion(r, a, b, k.op), k.kind) << k.op;
        EXPECT_TRUE(PointInRegion(r, k.in.x, k.in.y)) << k.op;
        EXPECT_FALSE(PointInRegion(r, k.out.x, k.out.y)) << k.op;
    }
    CombineRegion(r, a, b, RGN_DIFF);
    Rect rects[4];
    // The difference is an L, listed as two bands from the top: 0 to 10 across for rows 0 to 4,
    // then 0 to 5 across for rows 5 to 9.
    int n = GetRegionRects(r, rects, 4);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].right, 10);
    EXPECT_EQ(rects[0].bottom, 5);
    EXPECT_EQ(rects[1].right, 5);
    Rect box;
    EXPECT_EQ(GetRegionBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(CombineRegion(r, a, nullptr, RGN_AND), REGION_ERROR);
    for (RegionHandle h : {a, b, r})
        DeleteObject(h);
}

TEST(Regions, PolygonRegionFollowsTheFillMode) {
    Point star[] = {{50, 0}, {80, 100}, {0, 40}, {100, 40}, {20, 100}};
    RegionHandle alternate = CreatePolygonRegion(star, 5, ALTERNATE);
    RegionHandle winding = CreatePolygonRegion(star, 5, WINDING);
    EXPECT_FALSE(PointInRegion(alternate, 50, 55));
    EXPECT_TRUE(PointInRegion(winding, 50, 55));
    EXPECT_TRUE(PointInRegion(alternate, 50, 20));
    EXPECT_FALSE(PointInRegion(winding, 5, 90));
    // Two points enclose no area, so there is no region to make or delete.
    EXPECT_EQ(CreatePolygonRegion(star, 2, WINDING), nullptr);
    DeleteObject(alternate);
    DeleteObject(winding);
}

TEST(Clipping, SelectedRegionExcludedRectsAndPaths) {
    Canvas c(6, 4);
    BrushHandle black = CreateSolidBrush(kBlack);
    Rect strips[] = {{0, 0, 6, 1}, {0, 2, 6, 3}};
    RegionHandle clip = CreateRegionFromRects(strips, 2);
    EXPECT_EQ(SelectClipRegion(c.dc, clip), COMPLEXREGION);
    DeleteObject(clip); // the context holds a copy
    // Columns 2 and 3 drop out of both strips, which leaves four pieces two pixels wide.
    EXPECT_EQ(ExcludeClipRect(c.dc, 2, 0, 4, 4), COMPLEXREGION);
    FillRect(c.dc, {0, 0, 6, 4}, black);
    EXPECT_EQ(c.Picture(kBlack), "##..##|......|##..##|......");
    Rect box;
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box.bottom, 3);

    SelectClipRegion(c.dc, nullptr);
    c.Fill(kWhite);
    BeginPath(c.dc);
    Rectangle(c.dc, 1, 1, 3, 3);
    EndPath(c.dc);
    SelectClipPath(c.dc, RGN_COPY);
    FillRect(c.dc, {0, 0, 6, 4}, black);
    EXPECT_EQ(c.Count(kBlack), 4);
    EXPECT_EQ(c.At(1, 1), kBlack);
    DeleteObject(black);
}

TEST(Clipping, SaveAndRestoreBringBackClipAndSelections) {
    Canvas c(4, 1);
    PenHandle red = CreatePen(PS_SOLID, 1, kRed);
    int level = SaveDc(c.dc);
    GdiHandle old = SelectObject(c.dc, red);
    IntersectClipRect(c.dc, 0, 0, 1, 1);
    EXPECT_FALSE(DeleteObject(red)); // still selected
    ASSERT_TRUE(RestoreDc(c.dc, level));
    // SelectObject returns what was selected before the call, so getting old back proves that
    // RestoreDc had already replaced the red pen.
    EXPECT_EQ(SelectObject(c.dc, old), old); // the black pen was back in place
    EXPECT_TRUE(DeleteObject(red));
    BrushHandle black = CreateSolidBrush(kBlack);
    FillRect(c.dc, {0, 0, 4, 1}, black);
    EXPECT_EQ(c.Count(kBlack), 4);
    // Restoring used up the saved state, so level 1 no longer exists.
    EXPECT_FALSE(RestoreDc(c.dc, 1));
    DeleteObject(black);
}

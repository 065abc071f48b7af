/*
 * Draws small figures through a device context and reads the pixels back to check exactly which
 * ones changed. The tests build a Canvas a few pixels wide, select a pen and a brush where the
 * figure needs them, draw, and then ask for a picture, a count or a single pixel. In a picture, #
 * marks a pixel of the asked colour and | stands between rows, so the expected strings read as
 * small maps.
 */
#include "canvas.h"

TEST(Lines, LightStartToJustBeforeEnd) {
    Canvas c(6, 4);
    Tools t(c.dc, CreatePen(PS_SOLID, 1, kBlack), CreateSolidBrush(kWhite));
    MoveTo(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 5, 0);
    MoveTo(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 3, 3); // (0,1) (1,2) (2,2), the end point (3,3) left out
    EXPECT_EQ(c.Picture(kBlack), "#####.|#.....|.##...|......");
    Point at;
    // The current position moves on to (3,3) although that pixel stays unlit, so a following
    // LineTo would start there.
    GetCurrentPosition(c.dc, &at);
    EXPECT_EQ(at.x, 3);
    EXPECT_EQ(at.y, 3);
}

TEST(Lines, PolylineDrawsEachJointOnceAndDottedPenSkipsEveryOther) {
    Canvas c(6, 3);
    Tools t(c.dc, CreatePen(PS_DOT, 1, kBlack), CreateSolidBrush(kWhite));
    Point pts[] = {{0, 0}, {6, 0}};
    Polyline(c.dc, pts, 2);
    EXPECT_EQ(c.Picture(kBlack), "#.#.#.|......|......");

    SelectObject(c.dc, GetStockObject(WHITE_PEN));
    // White XOR white gives black. The polyline covers (0,2) to (3,2), then (3,1) and (4,1), and
    // leaves out its last point (5,1).
    SetRop2(c.dc, R2_XORPEN);
    Point zig[] = {{0, 2}, {3, 2}, {3, 1}, {5, 1}};
    Polyline(c.dc, zig, 4);
    // A joint lit twice under XOR would turn back white.
    EXPECT_EQ(c.Picture(kWhite), ".#.#.#|###..#|....##");
}

TEST(Rectangles, OutlineOnExactPixelsAndNullPenShrinksFill) {
    Canvas c(6, 5);
    {
        Tools t(c.dc, CreatePen(PS_SOLID, 1, kBlack), CreateSolidBrush(kRed));
        Rectangle(c.dc, 0, 0, 5, 4);
    }
    EXPECT_EQ(c.Picture(kBlack), "#####.|#...#.|#...#.|#####.|......");
    // The outline takes columns 0 to 4 and rows 0 to 3 of the box, which leaves 3 by 2 pixels for
    // the brush.
    EXPECT_EQ(c.Count(kRed), 6);

    c.Fill(kWhite);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    BrushHandle blue = CreateSolidBrush(kBlue);
    GdiHandle old = SelectObject(c.dc, blue);
    Rectangle(c.dc, 1, 1, 5, 4); // customary: one pixel smaller without a pen
    EXPECT_EQ(c.Picture(kBlue), "......|.###..|.###..|......|......");
    SelectObject(c.dc, old);
    DeleteObject(blue);
}

TEST(RasterOps, LineOperationsMatchTheirTruthTables) {
    // In each colour byte these values bring together all four pairs of pen bit and destination
    // bit, so no entry of a truth table goes untested. For 0x0F over 0x3C the pairs from the top
    // are 00, 01, 11 and 10, two bits each.
    const Colour pen = MakeColour(0x0F, 0x33, 0x55);
    const Colour dest = MakeColour(0x3C, 0x0F, 0xF0);
    auto bits = [](uint32_t p, uint32_t d, int rop) {
        // The operation code less one is the truth table itself, one bit for each pair of pen and
        // destination bits. R2_XORPEN is 7, so t is 6 and the result is (p & ~d) | (~p & d).
        uint32_t r = 0, t = uint32_t(rop - 1);
        if (t & 8) r |= p & d;
        if (t & 4) r |= p & ~d;
        if (t & 2) r |= ~p & d;
        if (t & 1) r |= ~p & ~d;
        return r & 0xFFFFFF;
    };
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
        Canvas c(2, 1, dest);
        Tools t(c.dc, CreatePen(PS_SOLID, 1, pen), CreateSolidBrush(pen));
        SetRop2(c.dc, rop);
        MoveTo(c.dc, 0, 0, nullptr);
        LineTo(c.dc, 1, 0);
        EXPECT_EQ(c.At(0, 0), bits(pen, dest, rop)) << "rop2 " << rop;
        EXPECT_EQ(c.At(1, 0), dest) << "rop2 " << rop;
    }
}

TEST(RasterOps, XorDrawnTwiceRestoresEveryPrimitive) {
    struct Case {
        const char* name;
        void (*draw)(DcHandle);
    };
    const Case cases[] = {
        {"rectangle", [](DcHandle dc) { Rectangle(dc, 3, 2, 27, 19); }},
        {"lines",
         [](DcHandle dc) {
             Point p[] = {{1, 1}, {28, 7}, {4, 19}, {17, 0}, {17, 18}};
             Polyline(dc, p, 5);
         }},
        {"ellipse", [](DcHandle dc) { Ellipse(dc, 2, 2, 25, 17); }},
        {"pie", [](DcHandle dc) { Pie(dc, 2, 2, 25, 17, 25, 9, 13, 0); }},
        {"polygon",
         [](DcHandle dc) {
             Point p[] = {{2, 2}, {28, 5}, {6, 18}, {20, 18}};
             Polygon(dc, p, 4);
         }},
        {"bezier",
         [](DcHandle dc) {
             Point p[] = {{1, 18}, {5, 0}, {20, 30}, {28, 2}};
             PolyBezier(dc, p, 4);
         }},
        {"wide line",
         [](DcHandle dc) {
             GdiHandle old = SelectObject(dc, CreatePen(PS_SOLID, 4, MakeColour(9, 200, 77)));
             MoveTo(dc, 2, 3, nullptr);
             LineTo(dc, 25, 15);
             // SelectObject hands back the wide pen as it puts the earlier one in place, so the
             // pen is no longer selected when it is deleted.
             DeleteObject(SelectObject(dc, old));
         }},
    };
    for (const Case& k : cases) {
        Canvas c(30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                SetPixelColour(c.dc, x, y, MakeColour(x * 8, y * 12, 99));
        Tools t(c.dc, CreatePen(PS_SOLID, 1, MakeColour(200, 100, 50)),
                CreateSolidBrush(MakeColour(10, 220, 130)));
        SetRop2(c.dc, R2_XORPEN);
        auto before = c.Snapshot();
        k.draw(c.dc);
        // Without this check a primitive that draws nothing would pass, as an untouched picture
        // also equals the first snapshot.
        EXPECT_NE(c.Snapshot(), before) << k.name;
        k.draw(c.dc);
        EXPECT_EQ(c.Snapshot(), before) << k.name;
    }
}

TEST(Shapes, EllipseArcAndPolygonFillRules) {
    Canvas c(11, 11);
    {
        Tools t(c.dc, CreatePen(PS_SOLID, 1, kBlack), CreateSolidBrush(kRed));
        Ellipse(c.dc, 0, 0, 11, 11);
    }
    EXPECT_EQ(c.At(5, 0), kBlack);  // outline touches the top edge of the box
    EXPECT_EQ(c.At(10, 5), kBlack); // right edge; the box excludes 11
    EXPECT_EQ(c.At(5, 5), kRed);
    EXPECT_EQ(c.At(0, 0), kWhite);

    c.Fill(kWhite);
    {
        Tools t(c.dc, CreatePen(PS_SOLID, 1, kBlack), GetStockObject(NULL_BRUSH));
        Arc(c.dc, 0, 0, 11, 11, 10, 5, 5, 0); // counter-clockwise: the upper right quarter
    }
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += c.At(x, y) == kBlack;
        return n;
    };
    // Row 5 and the upper half of column 5 lie in none of the three boxes, because the arc's two
    // ends fall there.
    EXPECT_GT(inkIn(6, 0, 11, 5), 4); // upper right
    EXPECT_EQ(inkIn(0, 0, 5, 5), 0);
    EXPECT_EQ(inkIn(0, 6, 11, 11), 0);

    // A five-pointed star: its centre is inside with WINDING, a hole with ALTERNATE.
    Point star[] = {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}};
    for (int mode : {ALTERNATE, WINDING}) {
        c.Fill(kWhite);
        Tools t(c.dc, GetStockObject(NULL_PEN), CreateSolidBrush(kBlue));
        SetPolyFillMode(c.dc, mode);
        Polygon(c.dc, star, 5);
        // A ray from (5,6) crosses two edges running the same way round: an even count, so a hole
        // for ALTERNATE, but a winding of two, so inside for WINDING. The tip at (5,2) is wound
        // once and filled by both.
        EXPECT_EQ(c.At(5, 6) == kBlue, mode == WINDING) << mode;
        EXPECT_EQ(c.At(5, 2), kBlue);
    }
}

TEST(Mapping, OriginsAndAnisotropicScaleMoveDrawing) {
    Canvas c(8, 8);
    BrushHandle black = CreateSolidBrush(kBlack);
    SetWindowOrigin(c.dc, 10, 20, nullptr);
    FillRect(c.dc, {10, 20, 12, 21}, black);
    EXPECT_EQ(c.Picture(kBlack).substr(0, 8), "##......");

    SetWindowOrigin(c.dc, 0, 0, nullptr);
    c.Fill(kWhite);
    EXPECT_EQ(SetMapMode(c.dc, MM_ANISOTROPIC), MM_TEXT);
    SetWindowExtent(c.dc, 1, 1, nullptr);
    SetViewportExtent(c.dc, 2, 3, nullptr);
    SetViewportOrigin(c.dc, 1, 1, nullptr);
    // Device x is 2 * x + 1 and device y is 3 * y + 1, so the far corner (2,2) lands on (5,7),
    // which is itself left out.
    FillRect(c.dc, {0, 0, 2, 2}, black); // device x 1..4, y 1..6
    EXPECT_EQ(c.Count(kBlack), 4 * 6);
    EXPECT_EQ(c.At(1, 1), kBlack);
    EXPECT_EQ(c.At(4, 6), kBlack);
    EXPECT_EQ(c.At(5, 6), kWhite);
    Point p{3, 2};
    LogicalToDevice(c.dc, &p, 1);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 7);
    DeleteObject(black);
}

TEST(Paths, StrokeAndFillUseTheRecordedFigure) {
    Canvas c(10, 10);
    Tools t(c.dc, CreatePen(PS_SOLID, 1, kBlack), CreateSolidBrush(kRed));
    BeginPath(c.dc);
    MoveTo(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 8, 1);
    LineTo(c.dc, 8, 8);
    LineTo(c.dc, 1, 8);
    CloseFigure(c.dc);
    EXPECT_EQ(c.Count(kBlack), 0); // recorded, not drawn
    EndPath(c.dc);
    Rect bounds;
    ASSERT_TRUE(GetPathBounds(c.dc, &bounds));
    EXPECT_EQ(bounds.left, 1);
    // The rightmost point is at x = 8, and the bounds exclude their right edge, hence 9.
    EXPECT_EQ(bounds.right, 9);
    EXPECT_TRUE(StrokeAndFillPath(c.dc));
    EXPECT_EQ(c.At(1, 1), kBlack);
    EXPECT_EQ(c.At(8, 8), kBlack);
    EXPECT_EQ(c.At(4, 4), kRed);
    EXPECT_FALSE(FillPath(c.dc)); // consumed
}

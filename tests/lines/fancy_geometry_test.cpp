/*
 * Checks which picture pixel a patterned line or frame puts at a given place, and which rectangle
 * a drag produces. The test pictures have a different colour in each pixel, so a wrong row, column
 * or phase shows up as a wrong colour. The single-pixel functions are compared with positions
 * worked out here, and the row renderers are then compared with the single-pixel functions, so the
 * second kind of test relies on the first. Picture, direction and options live in the global
 * command records: a test sets them before it asks for a pixel, row or rectangle, and the fixture
 * resets the options before the next test.
 */
#include "fancy_fixture.h"

#include <cstring>

namespace {

// References to the global commands, so options changed through g_RibbonTool or g_FancyLineTool
// take effect in calls made with these.
const PatternLineCommand& kRibbon = g_RibbonCommand;
const PatternLineCommand& kFancy = g_FancyLineCommand;
// Width and height differ, so swapping the two axes cannot go unnoticed.
constexpr int32_t W = 3, H = 4;

// Asks the line rule for one pixel. q is the colour already in the image, which comes back where
// the pattern leaves the pixel alone. Passing &q.b as three bytes relies on Bgr holding b, g and r
// next to each other in that order.
Bgr LinePixel(const PatternLineCommand& c, int32_t x, int32_t y, Bgr q = {0, 0, 0}) {
    uint8_t out[3];
    GetPatternLinePixel(c, x, y, &q.b, out);
    return {out[0], out[1], out[2]};
}

// The same query for a frame. The sides of r are inclusive, so its width is right - left + 1.
Bgr FramePixel(const PatternLineCommand& c, Rect r, int32_t x, int32_t y, Bgr q = {0, 0, 0}) {
    uint8_t out[3];
    GetPatternFramePixel(c, r, x, y, &q.b, out);
    return {out[0], out[1], out[2]};
}

// Which picture row and column land on (u, v): 1 reverses (H - 1 - u, W - 1 - v).
struct Pick {
    // The two flags are independent; {1, 1} turns the picture by half a turn.
    int rowReversed, columnReversed;
};

// u counts along the band and v across it, while PicturePixel takes the column first. With {1, 0},
// u = 1 and v = 2 the row is 4 - 1 - 1 = 2 and the column 2, giving the colour {12, 22, 7}.
Bgr Picked(Pick p, int32_t u, int32_t v) {
    return PicturePixel(p.columnReversed ? W - 1 - v : v, p.rowReversed ? H - 1 - u : u);
}

// The options act differently in the two directions. On a vertical band (1) mirror 2 reverses the
// columns and flip 2 the rows. On a horizontal band (2) flip 2 reverses the columns, and the rows
// are reversed while mirror is 1.
TEST_F(FancyTest, LinesArrangeThePictureByDirectionMirrorAndFlip) {
    SetTestPicture(kRibbon, W, H);
    struct Case {
        int32_t direction, mirror, flip;
        Pick pick;
    } cases[] = {
        {1, 1, 1, {0, 0}}, {1, 2, 1, {0, 1}}, {1, 1, 2, {1, 0}}, {1, 2, 2, {1, 1}},
        {2, 1, 1, {1, 0}}, {2, 1, 2, {1, 1}}, {2, 2, 1, {0, 0}}, {2, 2, 2, {0, 1}},
    };
    const Point anchor = {10, 20};
    for (const Case& k : cases) {
        SetDirection(kRibbon, k.direction);
        g_RibbonTool.mirror = k.mirror, g_RibbonTool.flip = k.flip;
        g_RibbonTool.anchor = anchor;
        // Two repeats along, and the tiles on either side across, prove the phase too.
        for (int32_t along = -H; along < 2 * H; ++along)
            for (int32_t across = 0; across < W; ++across) {
                // Adding H first keeps the remainder from going negative: along = -4 gives 0 and
                // along = -1 gives 3.
                int32_t u = (along + H) % H;
                // The band is centred on the anchor across its direction and starts a repeat at
                // the anchor along it. For a vertical band W / 2 = 1, so across 0 to 2 falls on x
                // = 9, 10 and 11.
                Point p = k.direction == 1 ? Point{anchor.x - W / 2 + across, anchor.y + along}
                                           : Point{anchor.x + along, anchor.y - W / 2 + across};
                ASSERT_EQ(LinePixel(kRibbon, p.x, p.y), Picked(k.pick, u, across))
                    << k.direction << k.mirror << k.flip << " at " << along << "," << across;
            }
    }
}

// Runs copied from the laid-out picture, from every phase and over lengths up to three repeats
// and more, give the pixel rule's colours: along u (a horizontal band) and along v (vertical).
TEST_F(FancyTest, CopiedRunsEqualThePixelRuleFromEveryPhase) {
    SetTestPicture(kRibbon, W, H);
    g_RibbonTool.anchor = {10, 20};
    std::vector<uint8_t> in(64 * 3, 77), out(64 * 3);
    for (int32_t direction = 1; direction <= 2; ++direction) {
        SetDirection(kRibbon, direction);
        Rect r = ComputePatternLineRect(kRibbon, {10, 20}, {40, 50});
        // A row of pixels runs along a horizontal band, repeating after the picture's height, but
        // across a vertical one, repeating after its width.
        int32_t period = direction == 2 ? H : W;
        for (int32_t left = r.left; left < r.left + period; ++left)
            for (int32_t count = 1; count <= 3 * period + 2; ++count) {
                // Begin and End enclose every single run, so each starting column and length is
                // rendered from a fresh start.
                BeginPatternRuns(kRibbon, 0);
                RenderPatternLineRow(kRibbon, r.top, left, count, in.data(), out.data());
                EndPatternRuns();
                for (int32_t i = 0; i < count; ++i) {
                    Bgr got;
                    std::memcpy(&got, out.data() + size_t(i) * 3, 3);
                    // The input row is filled with 77, so the pixel rule gets the same value as
                    // its underlying colour.
                    ASSERT_EQ(got, LinePixel(kRibbon, left + i, r.top, {77, 77, 77}))
                        << direction << " from " << left << " count " << count << " at " << i;
                }
            }
    }
}

// The expected u and v of each side, from the rectangle.
void SideOffsets(int side, Rect r, int square, int32_t x, int32_t y, int32_t* u, int32_t* v) {
    switch (side) {
    // The top side starts a repeat at the left corner, or W further in with square corners, where
    // the side bands take the corners. With left = 10 and square corners, x = 10 gives -3, which
    // PositiveRemainder brings to 1.
    case 1:
        *u = PositiveRemainder(x - (square ? r.left + W : r.left), H);
        *v = PositiveRemainder(y - r.top, W);
        return;
    // The right side starts its repeats at the top in both corner modes. v counts from the band's
    // inner edge outward, since it grows with x.
    case 2:
        *u = PositiveRemainder(y - r.top, H);
        *v = PositiveRemainder(x - (r.right - W + 1), W);
        return;
    // The bottom side is aligned at its far end, so a repeat finishes at the right corner. With
    // right = 31 the last one starts at 31 + 1 - 4 = 28; square corners move that to 25, ending at
    // 28 just before the right band.
    case 3:
        *u = PositiveRemainder(x - ((square ? r.right - W : r.right) + 1 - H), H);
        *v = PositiveRemainder(y - (r.bottom - W + 1), W);
        return;
    // The left side is aligned to the bottom: u is H - 1 on the row r.bottom.
    default:
        *u = PositiveRemainder(y - (r.bottom + 1 - H), H);
        *v = PositiveRemainder(x - r.left, W);
    }
}

TEST_F(FancyTest, FrameSidesArrangeThePictureByMirrorAndFlip) {
    SetTestPicture(kRibbon, W, H);
    // [side][toggles: m1f1, m2f1, m1f2, m2f2]
    const Pick picks[5][4] = {{},
                              {{1, 0}, {1, 1}, {0, 0}, {0, 1}},
                              {{1, 1}, {1, 0}, {0, 1}, {0, 0}},
                              {{0, 1}, {0, 0}, {1, 1}, {1, 0}},
                              {{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
    // The rectangle is 22 x 18, and neither is a multiple of H = 4. Repeats counted from the wrong
    // end of a side would therefore be out of phase and fail.
    const Rect r = {10, 12, 31, 29};
    const Bgr q = {9, 9, 9};
    for (int square = 0; square < 2; ++square)
        for (int toggles = 0; toggles < 4; ++toggles) {
            g_RibbonTool.cornerMode = square + 1;
            // The low bit of toggles selects mirror and the high bit flip, matching the column
            // order of picks.
            g_RibbonTool.mirror = toggles % 2 + 1, g_RibbonTool.flip = toggles / 2 + 1;
            int seen[5] = {};
            for (int32_t y = r.top; y <= r.bottom; ++y)
                for (int32_t x = r.left; x <= r.right; ++x) {
                    // The side is taken from the classifier itself, so this test proves only the
                    // arrangement within a side. Which side owns a pixel is checked in the mitre
                    // test.
                    int side = ClassifyPatternFramePixel(kRibbon, r, x, y);
                    Bgr expected = q;
                    if (side > 0) {
                        int32_t u, v;
                        SideOffsets(side, r, square, x, y, &u, &v);
                        expected = Picked(picks[side][toggles], u, v);
                        seen[side]++;
                    }
                    ASSERT_EQ(FramePixel(kRibbon, r, x, y, q), expected)
                        << square << toggles << " at " << x << "," << y;
                }
            // Without this, a classifier that never returned one of the sides would leave that
            // side's row of picks untested.
            for (int side = 1; side <= 4; ++side)
                EXPECT_GT(seen[side], 0);
        }
}

TEST_F(FancyTest, FancyPaintsEveryPixelButExactWhiteAndARibbonWithoutShapeCoversAll) {
    // One row of two pixels, pure white and white with blue lowered to 254, followed by two
    // padding bytes to make the stride of 8.
    std::vector<uint8_t> bits = {255, 255, 255, 254, 255, 255, 0, 0};
    ImageBuffer b;
    b.width = 2, b.height = 1, b.bitsPerPixel = 24, b.stride = 8, b.bits = bits.data();
    g_FancyLineTool.thumbBoxWidth = g_RibbonTool.thumbBoxWidth = 72;
    g_FancyLineTool.thumbBoxHeight = g_RibbonTool.thumbBoxHeight = 88;
    ASSERT_EQ(SetPatternPicture(kFancy, b, nullptr), 1);
    ASSERT_EQ(SetPatternPicture(kRibbon, b, nullptr), 1);
    // The vector owns the bytes, so the pointer is taken out of b again before b is destroyed.
    b.bits = nullptr;
    g_FancyLineTool.anchor = g_RibbonTool.anchor = {1, 0}; // tile columns 0 and 1
    const Bgr q = {5, 6, 7}, current = {1, 2, 3};
    // The fancy line uses the picture only as a mask: white leaves q, and the near-white pixel is
    // painted in the current colour set by the fixture. The ribbon paints the picture's own
    // colours, white included.
    EXPECT_EQ(LinePixel(kFancy, 0, 0, q), q);
    EXPECT_EQ(LinePixel(kFancy, 1, 0, q), current);
    EXPECT_EQ(LinePixel(kRibbon, 0, 0, q), (Bgr{255, 255, 255}));
    EXPECT_EQ(LinePixel(kRibbon, 1, 0, q), (Bgr{254, 255, 255}));
    // With a shape, outside it the image shows through.
    const uint8_t shape[2] = {1, 0};
    SetTestPicture(kRibbon, 2, 1, shape);
    EXPECT_EQ(LinePixel(kRibbon, 0, 0, q), PicturePixel(0, 0));
    EXPECT_EQ(LinePixel(kRibbon, 1, 0, q), q);
}

TEST_F(FancyTest, BandRectanglesCentreTheLineAndHoldWholeRepeats) {
    PatternLineTool& t = g_FancyLineTool;
    SetTestPicture(kFancy, 5, 40);
    // An odd width has a true centre: 5 wide around x = 50 is 48 to 52. The even width 4 below
    // puts its extra column on the left, 48 to 51, and the upward drag there still yields an
    // ordered rectangle.
    EXPECT_EQ(ComputePatternLineRect(kFancy, {50, 10}, {50, 30}), (Rect{48, 10, 52, 30}));
    SetTestPicture(kFancy, 4, 40);
    EXPECT_EQ(ComputePatternLineRect(kFancy, {50, 30}, {50, 10}), (Rect{48, 10, 51, 30}));
    t.repeatMode = 2;
    // A drag of one pixel down holds one whole repeat; upward the same; at the edge it stops.
    EXPECT_EQ(ComputePatternLineRect(kFancy, {50, 10}, {50, 11}), (Rect{48, 10, 51, 49}));
    // One repeat is 40 rows and the starting row stays fixed, so the top is 60 - 39 = 21.
    EXPECT_EQ(ComputePatternLineRect(kFancy, {50, 60}, {50, 59}), (Rect{48, 21, 51, 60}));
    EXPECT_EQ(ComputePatternLineRect(kFancy, {50, 140}, {50, 141}), (Rect{48, 140, 51, 149}));
    EXPECT_EQ(ComputePatternLineRect(kFancy, {50, 10}, {50, 5}), (Rect{48, 0, 51, 10}));
    SetDirection(kFancy, 2);
    // A full repeat would reach x = 219; the image is 200 wide, so the band ends at 199.
    EXPECT_EQ(ComputePatternLineRect(kFancy, {180, 50}, {190, 50}), (Rect{180, 48, 199, 51}));
    // No picture: no rectangle, and nothing divides by a zero size.
    FreePatternPicture(&g_FancyLinePicture);
    // A left of -1 is how both functions report that there is no rectangle.
    EXPECT_EQ(ComputePatternLineRect(kFancy, {1, 1}, {5, 5}).left, -1);
    EXPECT_EQ(ComputePatternFrameRect(kFancy, {1, 1}, {5, 5}).left, -1);
}

TEST_F(FancyTest, FrameRectanglesHoldWholeRepeatsFromTheFirstCorner) {
    PatternLineTool& t = g_FancyLineTool;
    SetTestPicture(kFancy, 8, 30);
    t.repeatMode = 2;
    t.cornerMode = 2;
    // With square corners the width is two corners of 8 plus four repeats of 30, 136 in all, so 10
    // to 145. The side bands run the full height, which is three repeats, 90 rows from 10 to 99.
    EXPECT_EQ(ComputePatternFrameRect(kFancy, {10, 10}, {110, 70}), (Rect{10, 10, 145, 99}));
    t.cornerMode = 1;
    // Mitred corners are part of the repeats, so the size is a plain 30 x 30. The drag goes up and
    // left, so the first corner (100, 100) stays and the rectangle grows to 71.
    EXPECT_EQ(ComputePatternFrameRect(kFancy, {100, 100}, {80, 90}), (Rect{71, 71, 100, 100}));
    t.repeatMode = 1;
    EXPECT_EQ(ComputePatternFrameRect(kFancy, {100, 100}, {80, 90}), (Rect{80, 90, 100, 100}));
}

TEST_F(FancyTest, MitresGoToTheFirstSideInOrderTopRightBottomLeft) {
    SetTestPicture(kFancy, 10, 30);
    const Rect r = {0, 0, 59, 49};
    // The top band's outer row runs corner to corner, its inner row from L + 10 to R - 10.
    for (int32_t x = 0; x <= 59; ++x) {
        EXPECT_EQ(ClassifyPatternFramePixel(kFancy, r, x, 0), 1) << x;
        // At the inner row the diagonals have moved in by the band's width: columns 0 to 9 belong
        // to the left side and 50 to 59 to the right.
        EXPECT_EQ(ClassifyPatternFramePixel(kFancy, r, x, 9), x >= 10 && x <= 49 ? 1
                                                              : x < 10           ? 4
                                                                                 : 2)
            << x;
    }
    // Both lower corner pixels lie on two sides. Right comes before bottom, and bottom before
    // left, so they go to 2 and 3.
    EXPECT_EQ(ClassifyPatternFramePixel(kFancy, r, 59, 49), 2);
    EXPECT_EQ(ClassifyPatternFramePixel(kFancy, r, 0, 49), 3);
    EXPECT_EQ(ClassifyPatternFramePixel(kFancy, r, 30, 25), 0);
    // W = 1: the helpers meet lines with equal ends; the frame is a one-pixel outline.
    EXPECT_EQ(MitreXAtY(7, 3, 9, 3, 100), 7);
    // Both ends have x = 4, so there is no slope to divide by; the first end's y, 2, is returned
    // even when asked for x = 100.
    EXPECT_EQ(MitreYAtX(4, 2, 4, 8, 100), 2);
    SetTestPicture(kFancy, 1, 3);
    const Rect small = {2, 2, 6, 5};
    for (int32_t y = 2; y <= 5; ++y)
        for (int32_t x = 2; x <= 6; ++x) {
            int edge = x == 2 || x == 6 || y == 2 || y == 5;
            EXPECT_EQ(ClassifyPatternFramePixel(kFancy, small, x, y) > 0, edge) << x << "," << y;
        }
    // Narrower than 2 W: no interior, every pixel on a side.
    SetTestPicture(kFancy, 10, 30);
    const Rect narrow = {0, 0, 14, 40};
    for (int32_t y = 0; y <= 40; ++y)
        for (int32_t x = 0; x <= 14; ++x)
            EXPECT_NE(ClassifyPatternFramePixel(kFancy, narrow, x, y), 0) << x << "," << y;
}

// The row renderer's runs give the colours of the pixel rule everywhere.
TEST_F(FancyTest, FrameRowsEqualThePixelRule) {
    SetTestPicture(kRibbon, W, H);
    // Besides an ordinary frame these are one 5 wide and one 4 high, both less than two bands of
    // 3, and a 3 x 3 frame no larger than one band.
    const Rect rects[] = {{10, 12, 31, 29}, {5, 5, 9, 40}, {5, 5, 40, 8}, {0, 0, 2, 2}};
    std::vector<uint8_t> in(64 * 3, 77), out(64 * 3);
    for (int square = 0; square < 2; ++square)
        for (const Rect& r : rects) {
            g_RibbonTool.cornerMode = square + 1;
            for (int32_t y = r.top; y <= r.bottom; ++y) {
                int32_t count = r.right - r.left + 1;
                RenderPatternFrameRow(kRibbon, r, y, r.left, count, in.data(), out.data());
                for (int32_t x = r.left; x <= r.right; ++x) {
                    Bgr got;
                    std::memcpy(&got, out.data() + size_t(x - r.left) * 3, 3);
                    ASSERT_EQ(got, FramePixel(kRibbon, r, x, y, {77, 77, 77}))
                        << square << " " << x << "," << y;
                }
            }
        }
}

// With bands 2, 7 and 10 wide the mitres cut across many columns: rows of tall frames, of
// frames lower than two bands (the top and bottom bands share rows) and of frames just two bands
// wide, whole and from columns inside the corners, give the pixel rule's colours.
TEST_F(FancyTest, WideBandFrameRowsEqualThePixelRule) {
    // The sizes are 51 x 39, 51 x 16, 20 x 39 and 21 x 9. With the band of 10, the second and
    // fourth are lower than two bands and the third is exactly two bands wide.
    const Rect rects[] = {{10, 12, 60, 50}, {10, 12, 60, 27}, {10, 12, 29, 50}, {10, 12, 30, 20}};
    std::vector<uint8_t> in(64 * 3, 77), out(64 * 3);
    for (int32_t band : {2, 7, 10}) {
        SetTestPicture(kRibbon, band, 4);
        for (int square = 0; square < 2; ++square)
            for (const Rect& r : rects) {
                g_RibbonTool.cornerMode = square + 1;
                for (int32_t y = r.top; y <= r.bottom; ++y)
                    for (int32_t left : {r.left, r.left + 3, r.left + 9}) {
                        // The run is shortened equally at both ends. Starting 9 columns in, the
                        // narrowest frame still leaves 20 - 18 = 2 pixels, so count stays
                        // positive.
                        int32_t count = r.right - r.left + 1 - 2 * (left - r.left);
                        RenderPatternFrameRow(kRibbon, r, y, left, count, in.data(), out.data());
                        for (int32_t x = left; x < left + count; ++x) {
                            Bgr got;
                            std::memcpy(&got, out.data() + size_t(x - left) * 3, 3);
                            ASSERT_EQ(got, FramePixel(kRibbon, r, x, y, {77, 77, 77}))
                                << band << " " << square << " " << r.right << "," << r.bottom
                                << " from " << left << " at " << x << "," << y;
                        }
                    }
            }
    }
}

} // namespace

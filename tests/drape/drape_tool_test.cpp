// The Draping tool's states, set directly as the mode's windows set them, and the outline
// tracing of the part slots.
#include "drape_mode_fixture.h"

#include "drape/drape_editor_state.h"
#include "drape/drape_fill_state.h"
#include "drape/drape_grid.h"
#include "drape/drape_view.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/ui_string.h"

#include "platform/draw.h"
#include "platform/paint.h"

namespace {

// A 40 x 30 picture whose part A has a rectangle as its basic shape: K0 (5, 25), K1 (5, 5),
// K2 (35, 5), K3 (35, 25); edge 0 left, 1 top, 2 right, 3 bottom.
class DrapeToolTest : public DrapeModeTest {
  protected:
    void SetUp() override {
        DrapeModeTest::SetUp();
        EnterDraping();
        LoadPicture(40, 30);
        const DrapePoint k[4] = {{5, 25}, {5, 5}, {35, 5}, {35, 25}};
        DrapeEdgeSet& e = g_DrapePartEdges[0];
        for (int edge = 0; edge < 4; ++edge) {
            e.counts[edge] = 2;
            e.points[edge][0] = k[edge];
            // Edge i runs from corner i to the next; % 4 joins edge 3 from (35, 25) back to K0 at
            // (5, 25).
            e.points[edge][1] = k[(edge + 1) % 4];
        }
        g_DrapePartSegments[0].count = 0;
        // This is the image point at the window's top left. Window subtracts it, which is right
        // only while one image pixel takes one window pixel.
        origin = WindowToImagePoint(g_hDrawArea, 0, 0);
    }
    void TearDown() override {
        // The map and the anchor rectangle are globals and would otherwise reach the next test.
        FreeDrapeTextureMap();
        g_DrapeAnchorRect = {-1, -1, -1, -1};
        DrapeModeTest::TearDown();
    }
    // A click at image point p in tool state `state`; answers the boxes it shows.
    void ClickInState(int32_t state, Point p, std::vector<DrapeAnswer> answers = {}) {
        g_ToolState = state;
        PlanDrapeAnswers(std::move(answers));
        EXPECT_EQ(ClickImage(Window(p)), 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(FinishDrapeAnswers(), 1);
    }
    Point Window(Point image) const { return {image.x - origin.x, image.y - origin.y}; }
    void Move(Point p) {
        SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, MakeLParam(Window(p).x, Window(p).y));
    }
    std::vector<std::string> Boxes(int text) { return {UiText(text)}; }
    Point origin;
};

// The image is 600 x 400 but the picture 40 x 30, so (50, 10) lies on the image and is still
// refused. A refusal leaves the state and the segments as they were.
TEST_F(DrapeToolTest, AreaClicksOutsideThePictureAreRefused) {
    ClickInState(3, {50, 10}, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, Boxes(72));
    EXPECT_EQ(g_ToolState, 3);
    ClickInState(3, {10, 12});
    EXPECT_EQ(g_ToolState, 4);
    EXPECT_EQ(g_DrapeAreaFirstPoint, (Point{10, 12}));
    g_DrapeAreaSegmentCount = 0;
    ClickInState(4, {20, 8});
    ClickInState(4, {40, 8}, {{IDOK}});
    EXPECT_EQ(g_DrapeAreaSegmentCount, 1);
    EXPECT_EQ(g_DrapeAreaSegments[0].x2, 20);
    EXPECT_EQ(g_DrapeAreaBox, (Rect{10, 8, 20, 12}));
    EXPECT_EQ(g_DrapeAreaLastPoint, (Point{20, 8}));
    // Moving draws the rubber band from the last point; the state's point follows.
    Move({15, 15});
    EXPECT_EQ(g_DrapeAreaCurrentPoint, (Point{15, 15}));
}

TEST_F(DrapeToolTest, AnEdgeTakesNinetyNinePoints) {
    g_DrapeWorkEdges = {};
    g_DrapeEdgeCursor = 2;
    g_ToolState = 5;
    // The remainders keep the points inside the 40 x 30 picture, so just the hundredth click meets
    // a limit.
    for (int i = 0; i < 99; ++i)
        ClickImage(Window({i % 40, i % 30}));
    EXPECT_EQ(g_DrapeWorkEdges.counts[2], 99);
    ClickInState(5, {1, 1}, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, Boxes(75));
    EXPECT_EQ(g_DrapeWorkEdges.counts[2], 99);
    EXPECT_EQ(g_DrapeWorkEdges.points[2][98].x, 98 % 40);
}

// The segment starts inside the shape at (20, 15), and its second point has to lie beyond an edge.
// (21, 16) crosses none; (2, 15) crosses edge 0, which is refused while g_DrapeEdgeCursor is 0;
// (20, 2) crosses edge 1 at y = 5 and is taken.
TEST_F(DrapeToolTest, ASegmentsFirstPieceMustCrossAnAllowedEdge) {
    g_DrapeEdgeCursor = 0;
    ClickInState(14, {20, 15});
    EXPECT_EQ(g_ToolState, 15);
    const DrapeSegment& s = g_DrapePartSegments[0].segments[0];
    EXPECT_EQ(s.count, 1);
    ClickInState(15, {21, 16}, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, Boxes(78));
    ClickInState(15, {2, 15}, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, Boxes(77));
    EXPECT_EQ(s.count, 1);
    ClickInState(15, {20, 2});
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(g_DrapeSegmentStartEdge, 1);
    EXPECT_EQ(g_ToolState, 15);
    // A full set refuses a thirty-first segment.
    g_DrapePartSegments[0].count = DRAPE_MAX_SEGMENTS;
    ClickInState(14, {20, 15}, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, Boxes(75));
    EXPECT_EQ(g_ToolState, 14);
}

TEST_F(DrapeToolTest, GridPointsArePickedNearestFirstAndPutDownInsideThePicture) {
    // This lays 3 x 3 points over the rectangle: x is 5, 20 and 35 for columns 0 to 2, y is 25, 15
    // and 5 for rows 0 to 2. A grid index holds the column in x and the row in y.
    ASSERT_EQ(BuildDrapeGrid(2, 2), 1);
    // (5, 20) is as near to row 0's (5, 25) as to row 1's (5, 15): the lower row wins.
    EXPECT_EQ(FindNearestGridPoint(5, 20), (Point{0, 0}));
    EXPECT_EQ(FindNearestGridPoint(36, 4), (Point{2, 2}));
    // Picking takes the nearest point however far away the click is: (100, 100) gives (35, 25),
    // column 2 of row 0. Putting a point down does check the picture's bounds.
    ClickInState(7, {100, 100});
    EXPECT_EQ(g_DrapeDragGridIndex, (Point{2, 0}));
    EXPECT_EQ(g_ToolState, 8);
    // The links follow the mouse in the frame colour and are wiped where they were.
    Move({20, 20});
    DcHandle dc = GetWindowDc(g_hDrawArea);
    // The link's y drops by 1 for 3 columns, so at x = 26 it is 20 - 6 / 3 = 18.
    Point link = Window({26, 18}); // on the link from (20, 20) to the neighbour (35, 15)
    EXPECT_EQ(GetPixelColour(dc, link.x, link.y), g_FrameColour);
    // With the point at (20, 10) neither link passes (26, 18), so the frame colour there would be
    // a leftover.
    Move({20, 10});
    EXPECT_NE(GetPixelColour(dc, link.x, link.y), g_FrameColour);
    ReleaseWindowDc(g_hDrawArea, dc);
    ClickInState(8, {50, 10}, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, Boxes(72));
    EXPECT_EQ(g_ToolState, 8);
    ClickInState(8, {33, 27});
    EXPECT_EQ(g_ToolState, 7);
    EXPECT_EQ(g_DrapePartGrid[0][2].x, 33);
    EXPECT_EQ(g_DrapePartGrid[0][2].y, 27);
}

// The window's top-left pixel of image point p's cell.
Point CellCorner(Point p) {
    // Window column 0 is scanned for the row, then that row for the column, and the first match is
    // the cell's top left. A coordinate not found within 200 rows or 300 columns stays -1, which
    // the caller has to check.
    Point corner = {-1, -1};
    for (int32_t wy = 0; wy < 200 && corner.y < 0; ++wy)
        if (WindowToImagePoint(g_hDrawArea, 0, wy).y == p.y) corner.y = wy;
    for (int32_t wx = 0; wx < 300 && corner.x < 0; ++wx)
        if (WindowToImagePoint(g_hDrawArea, wx, corner.y).x == p.x) corner.x = wx;
    return corner;
}

TEST_F(DrapeToolTest, InTheTwelvePixelCellsALinkIsAChainOfSquaresInsideTheCells) {
    ASSERT_EQ(BuildDrapeGrid(2, 2), 1);
    g_ZoomLevel = 4;
    g_GridState = 1;
    g_VisibleRect = GetVisibleImageRect(g_hDrawArea, 0, 0);
    RedrawViewInPlace();
    DispatchPendingMessages(1000);
    g_ToolState = 8;
    g_DrapeDragGridIndex = {0, 2}; // (5, 5): links to (5, 15) below and (20, 5) on the right
    g_DrapeDragPosition = {5, 5};
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0,
                MakeLParam(CellCorner({5, 5}).x + 6, CellCorner({5, 5}).y + 6));
    Point cell = CellCorner({10, 5});
    ASSERT_GE(cell.x, 0);
    DcHandle dc = GetWindowDc(g_hDrawArea);
    // The link from (5, 5) to (20, 5) runs through the cell of (10, 5). The diagonal finds its
    // square on pixels 2 to 9; the checks after the loop show that columns 0, 1 and 11 stay free.
    for (int32_t d = 2; d < 10; ++d)
        EXPECT_EQ(GetPixelColour(dc, cell.x + d, cell.y + d), g_FrameColour) << d;
    EXPECT_NE(GetPixelColour(dc, cell.x, cell.y + 5), g_FrameColour);
    EXPECT_NE(GetPixelColour(dc, cell.x + 1, cell.y + 5), g_FrameColour);
    EXPECT_NE(GetPixelColour(dc, cell.x + 11, cell.y + 5), g_FrameColour);
    ReleaseWindowDc(g_hDrawArea, dc);
    // DrapeModeTest::SetUp sets the zoom and the visible rectangle again, but not this.
    g_GridState = 0;
}

TEST_F(DrapeToolTest, ShiftingTheTileTakesOnlyFilledPixels) {
    ASSERT_EQ(AllocDrapeTextureMap(), 1);
    // Just pixel (10, 10) gets an entry; (11, 11) stays unfilled and serves as the refused
    // position.
    int32_t* entry = DrapeTextureMapAt(10, 10);
    entry[0] = 100, entry[1] = 50;
    TestPicture pattern = MakeTestPicture(10, 8);
    LoadDrapePattern(pattern.buffer.bits, 10, 8, pattern.buffer.stride, 0);
    g_DrapeAnchorRect = {0, 0, 9, 7};
    g_DrapeTileRect = {1, 2, 3, 4};
    g_ToolState = 16;
    Move({11, 11});
    EXPECT_STREQ(g_DrapeHintText, UiText(1382).c_str());
    Move({10, 10});
    EXPECT_STREQ(g_DrapeHintText, UiText(1383).c_str());
    EXPECT_EQ(g_DrapeTileRect, (Rect{1, 2, 3, 4}));
    ClickInState(16, {11, 11});
    EXPECT_EQ(g_ToolState, 16);
    ClickInState(16, {10, 10});
    // The tile is centred on the entry: 100 - 10 / 2 = 95 and 50 - 8 / 2 = 46. Right and bottom
    // are inclusive, so they are 95 + 9 and 46 + 7.
    EXPECT_EQ(g_DrapeTileRect, (Rect{95, 46, 104, 53}));
    EXPECT_EQ(g_ToolState, 9);
}

TEST_F(DrapeToolTest, PlacingAndTurningThePatternWithTheAnchorKey) {
    TestPicture pattern = MakeTestPicture(10, 8);
    LoadDrapePattern(pattern.buffer.bits, 10, 8, pattern.buffer.stride, 0);
    g_DrapeAnchorKind = 0;
    g_DrapePreviewRect = {-1, -1, -1, -1};
    g_ToolState = 10;
    Move({50, 50});
    EXPECT_EQ(g_DrapePreviewRect, (Rect{45, 46, 54, 53}));
    g_ToolProc(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    EXPECT_EQ(g_DrapeAnchorKind, 1);
    for (int i = 0; i < 4; ++i)
        g_ToolProc(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    EXPECT_EQ(g_DrapeAnchorKind, 0);
    ClickInState(10, {50, 50});
    EXPECT_EQ(g_ToolState, 11);
    EXPECT_EQ(g_DrapePlacedRect, (Rect{45, 46, 54, 53}));
    // The centre is rounded down: (45 + 54) / 2 and (46 + 53) / 2 both give 49. The half sizes
    // below are (10 - 1) / 2 = 4 and (8 - 1) / 2 = 3.
    EXPECT_EQ(g_DrapeRotationCentre, (Point{49, 49}));
    EXPECT_EQ(g_DrapePatternHalfSize, (Point{4, 3}));
    // On the centre the direction is not defined: the turn is kept, no NaN.
    g_DrapeRotationSin = 0, g_DrapeRotationCos = 1;
    SetDrapeRotationFromPoint(49, 49);
    EXPECT_EQ(g_DrapeRotationSin, 0);
    EXPECT_EQ(g_DrapeRotationCos, 1);
    // To the right of the centre: a quarter turn clockwise.
    ClickInState(11, {59, 49});
    EXPECT_EQ(g_ToolState, 12);
    EXPECT_DOUBLE_EQ(g_DrapeRotationSin, 1);
    // About (49, 49) the pattern reaches from -4 to 5 across and -3 to 4 down. The quarter turn
    // takes (dx, dy) to (-dy, dx), so it then reaches from -4 to 3 across and -4 to 5 down, which
    // is 45 to 52 and 45 to 54.
    EXPECT_EQ(g_DrapeRotatedRect, (Rect{45, 45, 52, 54}));
    EXPECT_EQ(g_DrapeRotatedCorners[0], (Point{45, 45}));
    // The turned pattern's pixel under the turned rectangle's corner is the pattern's corner.
    ASSERT_EQ(UnrotateToPatternPoint(52, 45), 1);
    EXPECT_EQ(g_DrapePatternHit, (Point{0, 0}));
    EXPECT_EQ(UnrotateToPatternPoint(60, 60), 0);
    // Moved with its turned bottom-left corner onto the point, or centred on it.
    g_DrapeAnchorKind = 1;
    // The turn brings the pattern's bottom-left corner to the top left, so the rectangle extends
    // right and down from the point.
    EXPECT_EQ(PlaceMovedPatternRect(100, 100), (Rect{100, 100, 107, 109}));
    EXPECT_EQ(g_DrapeMovedCentre, (Point{103, 104}));
    g_DrapeAnchorKind = 0;
    EXPECT_EQ(PlaceMovedPatternRect(100, 100), (Rect{96, 95, 103, 104}));
    ASSERT_EQ(UnrotateToMovedPatternPoint(102, 95), 1); // as (52, 45) about (49, 49)
    EXPECT_EQ(g_DrapePatternHit, (Point{0, 0}));
}

TEST_F(DrapeToolTest, PlacePatternRectKeepsThePatternInsideTheImage) {
    TestPicture pattern = MakeTestPicture(10, 8);
    LoadDrapePattern(pattern.buffer.bits, 10, 8, pattern.buffer.stride, 0);
    // Kind 0 centres the pattern, kinds 1 to 4 put a corner on the point. A rectangle that would
    // leave the 600 x 400 image is shifted, not cut: centred on (2, 1) it would start at (-3, -3)
    // and moves to (0, 0); from (598, 399) it would end at (607, 406) and moves back to end at
    // (599, 399).
    struct Case {
        int32_t kind;
        Point at;
        Rect expected;
    } cases[] = {
        {0, {50, 50}, {45, 46, 54, 53}},       {1, {50, 50}, {50, 43, 59, 50}},
        {2, {50, 50}, {41, 43, 50, 50}},       {3, {50, 50}, {41, 50, 50, 57}},
        {4, {50, 50}, {50, 50, 59, 57}},       {0, {2, 1}, {0, 0, 9, 7}},
        {4, {598, 399}, {590, 392, 599, 399}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePatternRect(c.at.x, c.at.y, c.kind), c.expected) << c.kind;
}

// Outline tracing on a 10 x 10 picture whose thumbnail has its size: every traced pixel shows.
class OutlineTest : public DrapeTest {
  protected:
    void SetUp() override {
        DrapeTest::SetUp();
        LoadPicture(10, 10);
        thumb.assign(size_t(DrapeThumbStride(10)) * 3 * 10, 0);
    }
    // Mask and thumbnail are addressed by the same row, with no flip between them, but their row
    // lengths differ: 10 bytes here, DrapeThumbStride(10) * 3 in the thumbnail.
    void Mark(int32_t x, int32_t row) { g_DrapePartMask[0][size_t(row) * 10 + size_t(x)] = 1; }
    int Blue(int32_t x, int32_t row) const {
        const uint8_t* p = thumb.data() + size_t(DrapeThumbStride(10)) * 3 * size_t(row) + x * 3;
        return p[0] == 255 && p[1] == 0 && p[2] == 0;
    }
    std::vector<uint8_t> thumb;
};

TEST_F(OutlineTest, AClosedOutlineIsTracedInBlue) {
    for (int32_t i = 2; i <= 6; ++i)
        Mark(i, 2), Mark(i, 6), Mark(2, i), Mark(6, i);
    TraceDrapePartOutline(thumb.data(), 0, 10, 10);
    for (int32_t i = 2; i <= 6; ++i) {
        EXPECT_TRUE(Blue(i, 2) && Blue(i, 6) && Blue(2, i) && Blue(6, i)) << i;
    }
    EXPECT_FALSE(Blue(4, 4));
}

// Mask and thumbnail are not cleared between the three traces, so the shapes add up. That the
// calls return matters as much as the colours: a walk that ended only on closing a loop would run
// forever on a lone pixel or an open line.
TEST_F(OutlineTest, ALonePixelAnOpenLineAndAnEdgeOutlineEnd) {
    Mark(5, 5);
    TraceDrapePartOutline(thumb.data(), 0, 10, 10);
    EXPECT_TRUE(Blue(5, 5));
    for (int32_t x = 0; x < 10; ++x)
        Mark(x, 0);
    TraceDrapePartOutline(thumb.data(), 0, 10, 10);
    EXPECT_TRUE(Blue(0, 0));
    // Pixels on the border have neighbours outside the mask, which must not be taken for marked
    // ones: column 10 of one row would be byte 0 of the next.
    for (int32_t row = 0; row < 10; ++row)
        Mark(9, row), Mark(0, row);
    TraceDrapePartOutline(thumb.data(), 0, 10, 10);
    EXPECT_TRUE(Blue(9, 9));
}

} // namespace

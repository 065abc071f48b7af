#include "../colour/colour_tool_fixture.h"
#include "../support/frame_plane.h"

#include "drawarea/overlay.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "fill/colour_set_collect.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_fill_tool.h"
#include "fill/pattern_map.h"
#include "frame/frame_settings.h"
#include "shell/panes.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/paint.h"

namespace {

// Storage-row placements of one pattern rectangle.
struct WrapCase {
    int32_t mode;
    int32_t w, h;
    int32_t x, sr;
    Point expected;
};

TEST(PatternMap, EveryPositionWrapsIntoThePattern) {
    // The placement's columns 10 .. 10 + w - 1, storage rows 20 .. 20 + h - 1; pattern rows
    // count from the pattern's bottom, so the placement's top image row is storage row
    // 20 + h - 1 and takes the pattern's top row.
    const WrapCase cases[] = {
        {0, 4, 3, 10, 20, {0, 0}},  // the placement's bottom-left pixel
        {0, 4, 3, 9, 20, {3, 0}},   // one column left: the last column
        {0, 4, 3, 10, 23, {0, 0}},  // one image row above: the bottom row
        {0, 4, 3, 6, 16, {0, 2}},   // one tile left and one row below the tile
        {0, 4, 3, -7, -50, {3, 2}}, // far outside, left of column 0
        {2, 4, 10, 10, 29, {0, 9}}, // drop: the placement's top row
        {2, 4, 10, 14, 24, {0, 9}}, // the tile column right starts 5 rows lower
        {2, 4, 10, 9, 34, {3, 9}},  // the tile column left starts 5 rows higher
        {1, 9, 4, 14, 19, {0, 3}},  // shift 50 % of 9: the tile row below starts 4 further right
        {1, 9, 4, 10, 19, {5, 3}},
        {2, 1, 7, 11, 26 - 3, {0, 6}}, // 50 % of an odd height 7 drops 3 rows
    };
    for (const WrapCase& c : cases) {
        g_PatternShiftMode = c.mode;
        Rect p = {0, 0, c.w - 1, c.h - 1};
        Rect q = {10, 20, 10 + c.w - 1, 20 + c.h - 1};
        Point s = PatternFillSourcePoint(c.x, c.sr, p, q);
        EXPECT_EQ(s.x, c.expected.x) << c.mode << " " << c.x << "," << c.sr;
        EXPECT_EQ(s.y, c.expected.y) << c.mode << " " << c.x << "," << c.sr;
    }
    g_PatternShiftMode = 0;
}

// A 64 x 48 image: a 4 x 3 motif of distinct colours framed at (2, 2), and a flat area
// (20, 16)-(60, 44) inside a border of another colour.
struct PatternFill : ColourToolTest {
    static constexpr uint32_t kArea = 0x203040, kBorder = 0x102030;
    static constexpr Rect kFilled = {20, 16, 60, 44};

    void SetUp() override {
        ColourToolTest::SetUp();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                Put(x, y, InArea(x, y) ? kArea : kBorder);
        for (int32_t y = 2; y < 5; ++y)
            for (int32_t x = 2; x < 6; ++x)
                Put(x, y, 0x800000u + uint32_t(x * 16 + y));
        SetRectangularFrame({2, 2, 6, 5});
        g_PatternResizePercent = 100;
        PFillSubCommands[kPFillMultiToSingleRecord].state = 0;
        PFillSubCommands[kPFillDiagonalsRecord].state = 0;
        before = Image();
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        g_TransparencyOn = 0;
    }
    static bool InArea(int32_t x, int32_t y) {
        return x >= kFilled.left && x < kFilled.right && y >= kFilled.top && y < kFilled.bottom;
    }
    static void Put(int32_t x, int32_t y, uint32_t v) {
        SetPixel(x, y, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16));
    }
    // Straight tiles from placement q (image rows): the frame pixel each area pixel shows.
    uint32_t Tiled(int32_t x, int32_t y, Rect q, Rect frame) const {
        int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
        int32_t fx = frame.left + FloorMod(x - q.left, w), fy = frame.top + FloorMod(y - q.top, h);
        const uint8_t* p = before.data() + ImagePixelIndex(fx, fy) * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    // Every area pixel as the straight tiling from q gives it, the rest of the image unchanged.
    void ExpectTiledFrom(Rect q, Rect frame) {
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                uint32_t expected = InArea(x, y) ? Tiled(x, y, q, frame) : Bgr0(x, y);
                ASSERT_EQ(Bgr(x, y), expected) << x << "," << y;
            }
    }
    uint32_t Bgr0(int32_t x, int32_t y) const {
        const uint8_t* p = before.data() + ImagePixelIndex(x, y) * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    static bool NoFillMarks() {
        for (size_t i = 0; i < size_t(g_ImageWidth) * size_t(g_ImageHeight); ++i)
            if (g_FramePlane[i] & 0xC0) return false;
        return true;
    }
    // The window pixel at window point (wx, wy) as a Blue, Green, Red value.
    static uint32_t ScreenBgr(int wx, int wy) {
        DcHandle dc = GetWindowDc(g_hDrawArea);
        Colour c = GetPixelColour(dc, wx, wy);
        ReleaseWindowDc(g_hDrawArea, dc);
        return uint32_t(ColourBlue(c)) | uint32_t(ColourGreen(c)) << 8 |
               uint32_t(ColourRed(c)) << 16;
    }
    std::vector<uint8_t> before;
};

// The centre drag point: the pattern's middle pixel at the click.
Rect CentredAt(Point p, int32_t w, int32_t h) {
    return {p.x - w / 2, p.y - h / 2, p.x - w / 2 + w - 1, p.y - h / 2 + h - 1};
}

TEST_F(PatternFill, AClickTilesTheAreaFromThePlacementAsOneUndoStep) {
    StartTool(PFillProc);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_PanelProc, PFillPanelProc);
    Move({33, 30});
    EXPECT_EQ(g_PatternPlaceRect, CentredAt({33, 30}, 4, 3));
    Click({33, 30});
    ExpectTiledFrom(CentredAt({33, 30}, 4, 3), g_FrameRect);
    EXPECT_TRUE(NoFillMarks());
    EXPECT_EQ(g_LastFillRect, kFilled);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
    // A click outside the image fills nothing and takes no undo step.
    Click({-3, 70});
    EXPECT_EQ(Image(), before);
}

TEST_F(PatternFill, PixelsOutsideTheShapeOrTransparentKeepTheImage) {
    g_FramePlane[ImagePixelIndex(2, 2)] = 0; // the motif's top-left pixel is outside the shape
    g_TransparencyOn = 1;
    const uint8_t* t = Pixel(3, 2);
    g_TransparentColour = MakeColour(t[2], t[1], t[0]);
    StartTool(PFillProc);
    Click({33, 30});
    Rect q = CentredAt({33, 30}, 4, 3);
    int kept = 0;
    for (int32_t y = kFilled.top; y < kFilled.bottom; ++y)
        for (int32_t x = kFilled.left; x < kFilled.right; ++x) {
            int32_t fx = 2 + FloorMod(x - q.left, 4), fy = 2 + FloorMod(y - q.top, 3);
            bool skipped = fy == 2 && (fx == 2 || fx == 3);
            ASSERT_EQ(Bgr(x, y), skipped ? kArea : Tiled(x, y, q, g_FrameRect)) << x << "," << y;
            kept += skipped;
        }
    EXPECT_GT(kept, 0);
}

// With transparency off only the shape decides: a row of the pattern partly outside it keeps
// the image there, and the transparent colour is painted like any other.
TEST_F(PatternFill, WithTransparencyOffOnlyPixelsOutsideTheShapeKeepTheImage) {
    g_FramePlane[ImagePixelIndex(3, 2)] = 0;
    const uint8_t* t = Pixel(4, 2);
    g_TransparentColour = MakeColour(t[2], t[1], t[0]);
    StartTool(PFillProc);
    Click({33, 30});
    Rect q = CentredAt({33, 30}, 4, 3);
    for (int32_t y = kFilled.top; y < kFilled.bottom; ++y)
        for (int32_t x = kFilled.left; x < kFilled.right; ++x) {
            bool outside = FloorMod(x - q.left, 4) == 1 && FloorMod(y - q.top, 3) == 0;
            ASSERT_EQ(Bgr(x, y), outside ? kArea : Tiled(x, y, q, g_FrameRect)) << x << "," << y;
        }
}

TEST_F(PatternFill, DropAndShiftTileAsTheMappingSays) {
    StartTool(PFillProc);
    RunHandlerRecord(&PFillSubCommands[kPFillHalfDropRecord]);
    EXPECT_EQ(g_PatternShiftMode, 2);
    RunHandlerRecord(&PFillSubCommands[kPFillHorizontalShiftRecord]);
    EXPECT_EQ(g_PatternShiftMode, 1);
    EXPECT_EQ(PFillSubCommands[kPFillHalfDropRecord].state, 0);
    RunHandlerRecord(&PFillSubCommands[kPFillHalfDropRecord]);
    EXPECT_EQ(PFillSubCommands[kPFillHorizontalShiftRecord].state, 0);
    Click({33, 30});
    Rect q = ToStorageRows(CentredAt({33, 30}, 4, 3), g_ImageHeight);
    for (int32_t y = kFilled.top; y < kFilled.bottom; ++y)
        for (int32_t x = kFilled.left; x < kFilled.right; ++x) {
            Point s = PatternFillSourcePoint(x, g_ImageHeight - 1 - y, {0, 0, 3, 2}, q);
            ASSERT_EQ(Bgr(x, y), Bgr0(2 + s.x, 4 - s.y)) << x << "," << y;
        }
    // A new start lays straight tiles again.
    SendMessage(main, UM_COMMAND_END, 0, 0);
    StartTool(PFillProc);
    EXPECT_EQ(g_PatternShiftMode, 0);
    EXPECT_EQ(PFillSubCommands[kPFillHalfDropRecord].state, 0);
}

TEST_F(PatternFill, PositionModeSlidesTheLastFillAndUndoTakesBothBack) {
    StartTool(PFillProc);
    RunHandlerRecord(&PFillSubCommands[kPFillSetPositionRecord]);
    EXPECT_EQ(g_ToolState, 1); // no fill yet
    EXPECT_EQ(PFillSubCommands[kPFillSetPositionRecord].state, 0);
    Click({33, 30});
    std::vector<uint8_t> filled = Image();
    RunHandlerRecord(&PFillSubCommands[kPFillSetPositionRecord]);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_OverlayMode, 11);
    Move({35, 31});
    EXPECT_EQ(Image(), filled); // only shown
    Rect q = CentredAt({35, 31}, 4, 3);
    for (Point p : {Point{22, 18}, Point{40, 40}, Point{59, 43}}) {
        LPARAM at = WindowPoint(p);
        EXPECT_EQ(ScreenBgr(PointX(at), PointY(at)), Tiled(p.x, p.y, q, g_FrameRect));
    }
    Click({10, 10}); // outside the filled area: nothing
    EXPECT_EQ(g_ToolState, 2);
    Click({35, 31});
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_OverlayMode, 1);
    ExpectTiledFrom(q, g_FrameRect);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
    // The undone fill can no longer be slid.
    RunHandlerRecord(&PFillSubCommands[kPFillSetPositionRecord]);
    EXPECT_EQ(g_ToolState, 1);
}

// The fit view of the preview shows what committing the position writes.
TEST_F(PatternFill, ThePositionPreviewShowsInTheFitView) {
    StartTool(PFillProc);
    Click({33, 30});
    RunHandlerRecord(&PFillSubCommands[kPFillSetPositionRecord]);
    Move({36, 29});
    g_ZoomLevel = 0;
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    std::vector<uint32_t> shown;
    Point inside = {-1, -1};
    for (int wy = client.top; wy < client.bottom; wy += 5)
        for (int wx = client.left; wx < client.right; wx += 5) {
            shown.push_back(ScreenBgr(wx, wy));
            Point p = WindowToImagePoint(g_hDrawArea, wx, wy);
            if (InArea(p.x + 1, p.y + 1) && InArea(p.x - 1, p.y - 1)) inside = {wx, wy};
        }
    std::vector<uint8_t> filled = Image();
    ASSERT_NE(inside.x, -1);
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(inside.x, inside.y));
    ASSERT_EQ(g_ToolState, 1);
    EXPECT_NE(Image(), filled);
    DispatchPendingMessages(1000);
    size_t i = 0;
    for (int wy = client.top; wy < client.bottom; wy += 5)
        for (int wx = client.left; wx < client.right; wx += 5, ++i)
            ASSERT_EQ(ScreenBgr(wx, wy), shown[i]) << wx << "," << wy;
}

TEST_F(PatternFill, TheResizePercentRefusesEmptyAndOversizedPatterns) {
    SetRectangularFrame({0, 0, 50, 20});
    StartTool(PFillProc);
    EXPECT_TRUE(SetPatternResizePercent(50));
    RebuildPatternPreview();
    EXPECT_EQ(g_FloatSourceRect, (Rect{0, 0, 25, 10}));
    int beeps = BeepCount();
    EXPECT_FALSE(SetPatternResizePercent(1));   // 0 x 0
    EXPECT_FALSE(SetPatternResizePercent(200)); // 100 wide, wider than the image
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(g_PatternResizePercent, 50);
    // The percent outlives the command, the drag point does not.
    for (int i = 0; i < 3; ++i)
        SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    EXPECT_EQ(g_PatternDragPoint, 3);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    EXPECT_EQ(g_PatternDragPoint, 0);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_PatternPixels, nullptr);
    EXPECT_EQ(g_FillMaskPlane, nullptr);
    SetRectangularFrame({0, 0, 101, 40});
    StartTool(PFillProc);
    EXPECT_EQ(g_PatternResizePercent, 50);
    EXPECT_EQ(g_FloatSourceRect, (Rect{0, 0, 50, 20}));
}

TEST_F(PatternFill, TheFieldAndTheArrowsSetThePercent) {
    SetRectangularFrame({0, 0, 40, 20});
    StartTool(PFillProc);
    WindowHandle owner = g_hFunctionStatusArea;
    WindowHandle box = FindChildById(owner, 105);
    ASSERT_NE(box, nullptr);
    SetFocus(box);
    SetWindowText(box, "25x");
    SendMessage(owner, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(g_PatternResizePercent, 25);
    EXPECT_EQ(g_FloatSourceRect, (Rect{0, 0, 10, 5}));
    SetFocus(box);
    SetWindowText(box, "0");
    SendMessage(owner, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(g_PatternResizePercent, 25);
    char text[8] = {};
    GetWindowText(box, text, sizeof text);
    EXPECT_STREQ(text, "25");
    // The up arrow: one step a press.
    Rect c;
    GetClientRect(owner, &c);
    LPARAM up = MakeLParam(c.left + ScaleX(180), c.top + ScaleY(30));
    SendMessage(owner, WM_LBUTTONDOWN, MK_LBUTTON, up);
    SendMessage(owner, WM_LBUTTONUP, 0, up);
    EXPECT_EQ(g_PatternResizePercent, 26);
    EXPECT_EQ(g_ResizeArrowState, 0);
}

TEST_F(PatternFill, TheVariantsTileLikePatternFillAndReadTheFrameBeforeTheClick) {
    // The frame inside the area: the fill paints over it, yet tiles the motif as it was.
    for (int32_t y = 20; y < 23; ++y)
        for (int32_t x = 24; x < 28; ++x)
            Put(x, y, 0x008000u + uint32_t(x * 16 + y));
    Put(26, 21, kArea); // a pixel of the area's colour inside the motif
    SetRectangularFrame({24, 20, 28, 23});
    before = Image();
    RunHandlerRecord(&PFillSubCommands[kPFillDiagonalsRecord]);
    StartTool(PFillProc);
    RunHandlerRecord(&PFillSubCommands[kPFillHalfDropRecord]);
    Move({40, 30});
    Click({40, 30});
    std::vector<uint8_t> byPatternFill = Image();
    SendMessage(main, UM_UNDO, 0, 0);
    ASSERT_EQ(Image(), before);

    PFillSubCommands[kPFillMultiToSingleRecord].state = 1;
    PFillMultiToSingleCmd(); // off again, with the drop on: the shift/drop procedure
    EXPECT_EQ(g_ToolProc, HalfDropPFillProc);
    EXPECT_EQ(g_PanelProc, DragPointIndicatorProc);
    g_PatternShiftMode = 2;
    Move({40, 30});
    Click({40, 30});
    EXPECT_EQ(Image(), byPatternFill);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
    RunHandlerRecord(&PFillSubCommands[kPFillDiagonalsRecord]);
}

TEST_F(PatternFill, MultiSingleFillsKeepTheFirstTileOriginUntilARightClick) {
    StartTool(PFillProc);
    PFillMultiToSingleCmd();
    ASSERT_EQ(g_ToolProc, MultiSinglePFillProc);
    ASSERT_NE(g_ColourSetWindow, nullptr);
    Drag({30, 30}, {30, 30});
    SendMessage(g_ColourSetWindow, WM_COMMAND, 101, 0); // "Enough"
    ASSERT_EQ(g_ToolState, 3);
    // Two areas of the set's colour, split by a border line.
    for (int32_t y = kFilled.top; y < kFilled.bottom; ++y)
        Put(40, y, kBorder);
    Move({30, 30});
    Click({30, 30});
    Rect q = CentredAt({30, 30}, 4, 3);
    EXPECT_EQ(Bgr(21, 17), Tiled(21, 17, q, g_FrameRect));
    EXPECT_EQ(Bgr(50, 30), kArea);
    Move({50, 30}); // the preview no longer follows
    Click({50, 30});
    EXPECT_EQ(Bgr(50, 30), Tiled(50, 30, q, g_FrameRect));
    EXPECT_EQ(Bgr(59, 43), Tiled(59, 43, q, g_FrameRect));
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_ColourSetWindow, nullptr);
    PFillSubCommands[kPFillMultiToSingleRecord].state = 0;
}

// Its colour-set window previews the whole image reduced and restores it from the copy taken
// at the start, so ending it while collecting puts back exactly the image.
TEST_F(PatternFill, TheMultiSingleShiftDropFillRestoresOnlyWhatItBackedUp) {
    StartTool(PFillProc);
    RunHandlerRecord(&PFillSubCommands[kPFillHalfDropRecord]);
    PFillMultiToSingleCmd();
    ASSERT_EQ(g_ToolProc, MultiSingleHalfDropPFillProc);
    EXPECT_EQ(g_PanelProc, DragPointIndicatorProc);
    SendMessage(g_ColourSetWindow, WM_COMMAND, 105, 0); // five bits a channel
    EXPECT_NE(Image(), before);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(Image(), before);
    PFillSubCommands[kPFillMultiToSingleRecord].state = 0;
}

// The strip that no card holds, started from its own record as the Command Area starts one.
TEST_F(PatternFill, TheHalfDropStripFillsAndItsToggleSwapsInTheMultiSingleProcedure) {
    g_PatternShiftMode = 2;
    StartTool(PFillProc);
    Move({40, 30});
    Click({40, 30});
    std::vector<uint8_t> byPatternFill = Image();
    SendMessage(main, UM_COMMAND_END, 0, 0);
    SendMessage(main, UM_UNDO, 0, 0);
    ASSERT_EQ(Image(), before);

    FillHalfDropPFillSubCommands(HalfDropPFillSubCommands);
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(&g_HalfDropPFillRecord));
    ASSERT_EQ(g_ToolProc, HalfDropPFillProc);
    EXPECT_EQ(g_SubCommandCount, 1);
    EXPECT_EQ(g_PanelProc, DragPointIndicatorProc);
    Move({40, 30});
    Click({40, 30});
    EXPECT_EQ(Image(), byPatternFill);
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, kHalfDropPFillMultiToSingleRecord, 0);
    EXPECT_EQ(g_ToolProc, MultiSingleHalfDropPFillProc);
    EXPECT_EQ(HalfDropPFillSubCommands[kHalfDropPFillMultiToSingleRecord].state, 1);
    EXPECT_NE(g_ColourSetWindow, nullptr);
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, kHalfDropPFillMultiToSingleRecord, 0);
    EXPECT_EQ(g_ToolProc, HalfDropPFillProc);
    EXPECT_EQ(HalfDropPFillSubCommands[kHalfDropPFillMultiToSingleRecord].state, 0);
    EXPECT_EQ(g_ColourSetWindow, nullptr);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    g_PatternShiftMode = 0;
}

TEST_F(PatternFill, NoFrameSaysSoAndEnds) {
    g_FrameRect = {-1, -1, -1, -1};
    EXPECT_EQ(AnsweringBox([&] { StartTool(PFillProc); }), UiText(1));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
}

} // namespace

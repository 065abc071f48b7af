// The grid editor through the window: the manager's Edit, its painted buttons and child
// controls, and the Draping tool's clicks on a 40 x 30 picture.
#include "drape_mode_fixture.h"

#include "colour/colour_state.h"
#include "drape/drape_editor_state.h"
#include "drape/drape_grid_editor.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "tools/pen_state.h"

#include "platform/bitmap.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/test_input.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr WPARAM kF1Command = 40024;

class DrapeEditorTest : public DrapeModeTest {
  protected:
    void SetUp() override {
        DrapeModeTest::SetUp();
        EnterDraping();
        LoadPicture(pictureSize.cx, pictureSize.cy);
        // The image point at the window's corner. Subtracting it turns image points into window
        // points, which holds as long as one window pixel shows one image pixel.
        origin = WindowToImagePoint(g_hDrawArea, 0, 0);
        ClickButton(4);
        ASSERT_EQ(g_DrapeEditorPanel, g_hFunctionStatusArea);
        ASSERT_EQ(g_DrapeManagerState, 4);
    }
    // The painted buttons: Area, Basic Shape, Add Segment, Reshape, Grid, End.
    void PressSlot(int slot) {
        // Two columns, three rows 28 units apart: slot 3, Reshape, gets left 140 and top 28. The
        // units are scaled, and the 10 and 5 added afterwards are pixels that bring the click
        // inside the button.
        int left = slot % 2 ? 140 : 20, top = 28 * (slot / 2);
        Point p = {ScaleX(left) + 10, ScaleY(top) + 5};
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
        DispatchPendingMessages(1000);
    }
    void Control(int id, std::vector<DrapeAnswer> answers = {}) {
        // Planned before the command is sent, because a message box it raises is answered while
        // SendMessage is still running. The check afterwards runs for commands without planned
        // answers too.
        PlanDrapeAnswers(std::move(answers));
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, WPARAM(id), 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(FinishDrapeAnswers(), 1) << "control " << id;
    }
    void Click(Point image) {
        EXPECT_EQ(ClickImage({image.x - origin.x, image.y - origin.y}), 0);
        DispatchPendingMessages(1000);
    }
    void PressF1() {
        SendMessage(g_hDrawArea, UM_QUERY_INTERRUPT, kF1Command, 0);
        DispatchPendingMessages(1000);
    }
    uint8_t MaskAt(int32_t x, int32_t y) {
        // Mask rows are stored from the bottom up. The width is fixed at 40, so this fits pictures
        // 40 wide: with a height of 30, (20, 12) is in row 17, at index 700.
        return g_DrapePartMask[0][size_t(g_DrapePictureHeight - 1 - y) * 40 + size_t(x)];
    }
    void DrawPentagon() {
        PressSlot(0);
        ASSERT_EQ(g_DrapeEditorState, 1);
        // The outline stays open after these five clicks. The caller decides how it ends: control
        // 100 closes it, 110 aborts it.
        for (Point p : {Point{10, 20}, Point{10, 8}, Point{20, 4}, Point{30, 8}, Point{30, 20}})
            Click(p);
    }
    // The window's pixels over `size` from its corner.
    std::vector<Colour> Shown(Size size) {
        return TestSurfaceColours(g_hDrawArea, {0, 0, size.cx, size.cy});
    }
    void ExpectWholeRedrawAlike(const char* step, Size size = {300, 200}) {
        // The first grab holds what the partial redraws left, the second what a full redraw gives;
        // a difference means a step missed some pixels.
        std::vector<Colour> before = Shown(size);
        RedrawViewInPlace();
        DispatchPendingMessages(1000);
        EXPECT_EQ(before, Shown(size)) << step;
    }
    // The pentagon's Area and its basic shape, through the panel.
    void BuildShape() {
        DrawPentagon();
        Control(100);
        PressSlot(1);
        // Four edges are mapped onto the pentagon. The first takes two clicks, (10, 20) and (10,
        // 8), and F1. The next ones start where the last one ended, so (30, 8) and then (30, 20)
        // each need one click and F1. The fourth leads back to the first corner and needs F1
        // alone, which completes the shape and makes the grid.
        for (Point p : {Point{10, 20}, Point{10, 8}})
            Click(p);
        PressF1();
        Click({30, 8});
        PressF1();
        Click({30, 20});
        PressF1();
        PressF1();
        ASSERT_NE(g_DrapePartGrid[0], nullptr);
    }
    // The panel's own surface, as shown and as a fresh paint gives it.
    static std::vector<Colour> PanelSurface() { return TestSurfaceColours(g_hFunctionStatusArea); }
    static std::vector<Colour> RepaintedPanelSurface() {
        InvalidateRect(g_hFunctionStatusArea, nullptr, true);
        UpdateWindow(g_hFunctionStatusArea);
        return PanelSurface();
    }
    Point WindowPoint(Point image) const { return {image.x - origin.x, image.y - origin.y}; }
    // A member and not a constant, so that a derived fixture can change it in its constructor,
    // before SetUp loads the picture.
    Size pictureSize = {40, 30};
    Point origin;
};

TEST_F(DrapeEditorTest, AreaShapeSegmentAndGridSizeThroughThePanel) {
    DrawPentagon();
    Control(100);
    EXPECT_EQ(g_DrapeEditorState, 0);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_DrapePartBox[0], (Rect{10, 4, 30, 20}));
    EXPECT_EQ(MaskAt(20, 12), kDrapeMaskInside);
    // (10, 12) lies on the left edge, which counts as inside and outline at once. (12, 5) is in
    // the box but not in the area: the edge from (10, 8) to (20, 4) passes x = 12 at y = 7.2,
    // below that point.
    EXPECT_EQ(MaskAt(10, 12), kDrapeMaskInside | kDrapeMaskOutline);
    EXPECT_EQ(MaskAt(12, 5), 0);
    EXPECT_EQ(FindChildById(g_DrapeEditorPanel, 100), nullptr);

    PressSlot(1);
    ASSERT_EQ(g_ToolState, 5);
    Click({10, 20});
    Click({10, 8});
    PressF1();
    // g_DrapeEdgeCursor counts the edges mapped so far: 1 after the left edge, 3 before the last
    // one.
    EXPECT_EQ(g_DrapeEdgeCursor, 1);
    Click({30, 8});
    PressF1();
    Click({30, 20});
    PressF1();
    EXPECT_EQ(g_DrapeEdgeCursor, 3);
    PressF1();
    EXPECT_EQ(g_DrapeEditorState, 0);
    ASSERT_NE(g_DrapePartGrid[0], nullptr);
    EXPECT_EQ(g_DrapeGridColumns[0], 10);
    EXPECT_EQ(g_DrapeGridRows[0], 10);
    EXPECT_EQ(g_DrapePartSegments[0].count, 0);
    EXPECT_EQ(g_DrapeShapeOverlay, nullptr);

    PressSlot(2);
    ASSERT_EQ(g_ToolState, 14);
    // The segment runs down x = 20 from above the area, whose top is 4, to below it, whose bottom
    // is 20. Control 107 stores it and stays in the tool for another; 106 goes back to idle.
    Click({20, 2});
    Click({20, 12});
    Click({20, 27});
    Control(107);
    EXPECT_EQ(g_DrapePartSegments[0].count, 1);
    EXPECT_EQ(g_ToolState, 14);
    Control(106);
    EXPECT_EQ(g_DrapeEditorState, 0);

    PressSlot(4);
    ASSERT_EQ(g_DrapeEditorState, 5);
    // One number serves for both directions, so 4 replaces the 10 columns and the 10 rows the
    // shape began with.
    SetDialogItemText(g_DrapeEditorPanel, 103, "4");
    Control(IDOK);
    EXPECT_EQ(g_DrapeGridColumns[0], 4);
    EXPECT_EQ(g_DrapeGridRows[0], 4);
    Control(111);
    EXPECT_EQ(g_DrapeEditorState, 0);
    EXPECT_EQ(FindChildById(g_DrapeEditorPanel, 103), nullptr);

    PressSlot(5);
    EXPECT_EQ(g_DrapeEditorPanel, nullptr);
    EXPECT_EQ(g_DrapeManagerState, 0);
    EXPECT_EQ(g_DrapeMaskView, nullptr);
    EXPECT_TRUE(IsWindowVisible(g_DrapeWindow));
}

TEST_F(DrapeEditorTest, AbortAndAnEmptyCloseTheLoopRestoreTheAreaExactly) {
    DrawPentagon();
    Control(100);
    std::vector<uint8_t> mask(g_DrapePartMask[0], g_DrapePartMask[0] + 40 * 30);
    Rect box = g_DrapePartBox[0];
    DrawPentagon();
    Control(110);
    EXPECT_EQ(g_DrapeEditorState, 0);
    EXPECT_EQ(std::vector<uint8_t>(g_DrapePartMask[0], g_DrapePartMask[0] + 40 * 30), mask);
    EXPECT_EQ(g_DrapePartBox[0], box);
    // With no point or one point there is no area to close, and control 100 must leave the former
    // mask and box as they were.
    for (int points : {0, 1}) {
        SCOPED_TRACE(points);
        PressSlot(0);
        if (points) Click({5, 5});
        Control(100);
        EXPECT_EQ(std::vector<uint8_t>(g_DrapePartMask[0], g_DrapePartMask[0] + 40 * 30), mask);
        EXPECT_EQ(g_DrapePartBox[0], box);
    }
}

TEST_F(DrapeEditorTest, ReDefineLastPointRestoresSharedPixelsAndFallsBackToTheFirstPoint) {
    PressSlot(0);
    Click({10, 10});
    Click({20, 10});
    Click({20, 20});
    Control(112);
    EXPECT_EQ(g_DrapeAreaLastPoint, (Point{20, 10}));
    // (20, 10) belongs to both pieces. Taking off the one down to (20, 20) must keep that pixel,
    // as the piece from (10, 10) still uses it.
    EXPECT_TRUE(MaskAt(20, 10) & kDrapeMaskOutline);
    EXPECT_FALSE(MaskAt(20, 15) & kDrapeMaskOutline);
    Control(112);
    EXPECT_EQ(g_DrapeAreaLastPoint, (Point{10, 10}));
    EXPECT_EQ(g_DrapeAreaCurrentPoint, (Point{10, 10}));
    EXPECT_FALSE(MaskAt(15, 10) & kDrapeMaskOutline);
    // The first point cannot be taken back, so another press changes nothing.
    Control(112);
    EXPECT_EQ(g_DrapeAreaLastPoint, (Point{10, 10}));
    Control(110);
}

// The clicks redraw only what changed in the mask view: the window shows what a redraw of the
// whole view shows after each step, the outline taken off again included.
TEST_F(DrapeEditorTest, AreaStepsLeaveTheWindowAsAWholeRedrawShowsIt) {
    DrawPentagon();
    ExpectWholeRedrawAlike("five clicks");
    Control(112);
    ExpectWholeRedrawAlike("Re-Define Last Point");
    Control(100);
    ExpectWholeRedrawAlike("Close The Loop");
    PressSlot(0);
    Click({12, 6});
    Click({14, 6});
    Control(110);
    ExpectWholeRedrawAlike("Abort");
}

// The Area's rubber band is drawn in the frame colour at pen width 1, whatever the current
// colour and pen width are.
TEST_F(DrapeEditorTest, TheAreaRubberBandIsDrawnInTheFrameColour) {
    const Colour frameColour = g_FrameColour;
    const uint8_t current[4] = {g_CurrentColour[0], g_CurrentColour[1], g_CurrentColour[2],
                                g_CurrentColour[3]};
    const int32_t penWidth = g_PenWidth;
    g_FrameColour = MakeColour(255, 0, 255);
    // Green is unlike the frame's magenta, so one count of each colour tells which was used. The
    // width of 7 must still be there at the end.
    g_CurrentColour[0] = 0, g_CurrentColour[1] = 250, g_CurrentColour[2] = 0; // green
    g_PenWidth = 7;
    PressSlot(0);
    Click({10, 20});
    Point end = {30, 20};
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, MakeLParam(end.x - origin.x, end.y - origin.y));
    DispatchPendingMessages(1000);
    int frameColoured = 0, currentColoured = 0;
    for (Colour c : Shown({300, 200})) {
        frameColoured += c == g_FrameColour;
        currentColoured += c == MakeColour(0, 250, 0);
    }
    EXPECT_GE(frameColoured, 15);
    EXPECT_EQ(currentColoured, 0);
    EXPECT_EQ(g_PenWidth, 7);
    Control(110); // Abort
    g_FrameColour = frameColour;
    std::copy(current, current + 4, g_CurrentColour);
    g_PenWidth = penWidth;
}

class DrapeEditorFitTest : public DrapeEditorTest {
  protected:
    DrapeEditorFitTest() { pictureSize = {300, 390}; }
};

// At fit, pieces taller than a redraw band are redrawn band by band along their slant: slanted,
// steep and crossing ones leave the window as a redraw of the whole view shows it.
TEST_F(DrapeEditorFitTest, TallAreaPiecesAtFitLeaveTheWindowAsAWholeRedrawShowsIt) {
    g_ZoomLevel = 0;
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
    Rect client;
    ASSERT_TRUE(GetClientRect(g_hDrawArea, &client));
    Size size = {client.right, client.bottom};
    // At fit a window pixel no longer stands for one image pixel, so subtracting origin does not
    // work. This scans the window row by row for the first pixel whose image point is at or beyond
    // the wanted one, and gives (-1, -1) when there is none.
    auto windowPointShowing = [&](Point image) {
        for (int32_t wy = 0; wy < size.cy; ++wy)
            for (int32_t wx = 0; wx < size.cx; ++wx) {
                Point p = WindowToImagePoint(g_hDrawArea, wx, wy);
                if (p.x >= image.x && p.y >= image.y) return Point{wx, wy};
            }
        return Point{-1, -1};
    };
    PressSlot(0);
    // Three pieces: one slanted down, one almost straight up, and one down again that crosses the
    // first.
    for (Point image : {Point{10, 5}, Point{280, 385}, Point{290, 8}, Point{20, 380}}) {
        Point w = windowPointShowing(image);
        ASSERT_GE(w.x, 0);
        EXPECT_EQ(ClickImage(w), 0);
        DispatchPendingMessages(1000);
    }
    EXPECT_GT(g_DrapeAreaBox.bottom - g_DrapeAreaBox.top, 360);
    ExpectWholeRedrawAlike("three tall pieces", size);
    Control(110);
    ExpectWholeRedrawAlike("Abort", size);
}

TEST_F(DrapeEditorTest, GridSizesThatAreNotOneToThirtyThreeAreRefused) {
    DrawPentagon();
    Control(100);
    PressSlot(1);
    Click({10, 20});
    Click({10, 8});
    PressF1();
    Click({30, 8});
    PressF1();
    Click({30, 20});
    PressF1();
    PressF1();
    ASSERT_NE(g_DrapePartGrid[0], nullptr);
    PressSlot(4);
    // 0 and -3 are below the range and 34 just above it. 4x must not pass as 4, and 99999999999
    // does not fit in 32 bits, so it must not wrap into a valid size.
    for (const char* typed : {"0", "-3", "abc", "34", "4x", "99999999999"}) {
        SCOPED_TRACE(typed);
        SetDialogItemText(g_DrapeEditorPanel, 103, typed);
        Control(IDOK, {{IDOK}});
        EXPECT_EQ(g_DrapeBoxTexts.back(), UiText(5));
        EXPECT_EQ(g_DrapeGridColumns[0], 10);
    }
    SetDialogItemText(g_DrapeEditorPanel, 103, "6");
    Control(IDOK);
    EXPECT_EQ(g_DrapeGridColumns[0], 6);
    Control(IDCANCEL);
    EXPECT_EQ(g_DrapeEditorState, 0);
}

TEST_F(DrapeEditorTest, EachSubStateRepaintsThePanelWithoutTheIdleButtons) {
    BuildShape();
    struct Case {
        int slot, state, end;
    } cases[] = {{2, 3, 106}, {3, 4, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        std::vector<Colour> idle = PanelSurface();
        int left = c.slot % 2 ? 140 : 20, top = 28 * (c.slot / 2);
        Point p = {ScaleX(left) + 10, ScaleY(top) + 5};
        ASSERT_TRUE(TestClick(g_hFunctionStatusArea, p));
        DispatchPendingMessages(1000);
        ASSERT_EQ(g_DrapeEditorState, c.state);
        std::vector<Colour> shown = PanelSurface();
        EXPECT_NE(shown, idle);
        // The sub-state's picture must equal a fresh paint, so nothing of the idle buttons is left
        // behind.
        EXPECT_TRUE(shown == RepaintedPanelSurface());
        Control(c.end);
        ASSERT_EQ(g_DrapeEditorState, 0);
    }
}

// The ink of `text` in the UI font, black on the panel's light grey, from its top-left.
std::vector<std::pair<Point, Colour>> InkOf(const char* text) {
    constexpr int kWidth = 400, kHeight = 60;
    uint8_t* bits = nullptr;
    BitmapHandle surface = CreateDibSection(kWidth, kHeight, 24, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle oldSurface = SelectObject(dc, surface);
    FillRect(dc, {0, 0, kWidth, kHeight}, GetStockObject(LTGRAY_BRUSH));
    // Read back from the surface rather than computed, so it compares equal to the untouched
    // pixels in the scan below.
    Colour ground = GetPixelColour(dc, 0, 0);
    FontHandle font = CreateUiFont();
    GdiHandle oldFont = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    TextOut(dc, 0, 0, text, int(std::strlen(text)));
    std::vector<std::pair<Point, Colour>> ink;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Colour c = GetPixelColour(dc, x, y); c != ground) ink.push_back({{x, y}, c});
    // A font or bitmap must not be deleted while selected, so the old objects go back into the DC
    // first.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldSurface);
    DeleteDc(dc);
    DeleteObject(surface);
    return ink;
}

// While the edges of a basic shape are clicked, the panel tells which key maps the next one.
TEST_F(DrapeEditorTest, TheBasicShapePanelShowsTheKeyThatMapsTheNextEdge) {
    DrawPentagon();
    Control(100);
    ASSERT_TRUE(TestClick(g_hFunctionStatusArea, {ScaleX(140) + 10, ScaleY(0) + 5}));
    DispatchPendingMessages(1000);
    ASSERT_EQ(g_ToolState, 5);
    Rect panel = {0, 0, 0, 0};
    SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&panel));
    Point at = {panel.left + ScaleX(44), panel.top + ScaleY(40)};
    std::vector<std::pair<Point, Colour>> hint = InkOf("F1 = Map Next Edge");
    ASSERT_FALSE(hint.empty());
    // Compares only the pixels that carry ink, each shifted to the hint's place on the panel; the
    // ground around them is not looked at. A failed grab counts as not shown.
    auto shownWhole = [&] {
        TestPixels shown;
        if (!TestGrabClient(g_hFunctionStatusArea, &shown)) return false;
        for (const auto& [p, colour] : hint)
            if (shown.At(at.x + p.x, at.y + p.y) != colour) return false;
        return true;
    };
    EXPECT_TRUE(shownWhole());
    Click({10, 20});
    Click({10, 8});
    PressF1();
    ASSERT_EQ(g_DrapeEdgeCursor, 1);
    EXPECT_TRUE(shownWhole()) << "after the first edge";
    Control(101); // Abort: the idle buttons come back without the hint
    ASSERT_EQ(g_ToolState, 2);
    EXPECT_FALSE(shownWhole());
}

TEST_F(DrapeEditorTest, AReshapeDraggedWithTheButtonHeldPutsThePointWhereItWasLetGo) {
    BuildShape();
    PressSlot(3);
    ASSERT_EQ(g_ToolState, 7);
    // The grid's corner at the shape's first point, dragged two pixels right and down.
    const DrapePoint corner = g_DrapePartGrid[0][0];
    Point from = {int32_t(corner.x), int32_t(corner.y)}, to = {from.x + 2, from.y + 2};
    ASSERT_TRUE(TestMove(g_hDrawArea, WindowPoint(from)));
    ASSERT_TRUE(TestDrag(g_hDrawArea, WindowPoint(from), WindowPoint(to)));
    DispatchPendingMessages(1000);
    // State 7 waits for a point and 8 has one in hand, as the click further down shows. A drag
    // picks up and puts down in one go, so it ends in 7.
    EXPECT_EQ(g_ToolState, 7) << "put down";
    Control(102);
    EXPECT_EQ(g_DrapePartGrid[0][0].x, to.x);
    EXPECT_EQ(g_DrapePartGrid[0][0].y, to.y);
    // A press and release on one spot still picks the point for a click to put down.
    PressSlot(3);
    // The corner now lies at the drop point, so the click has to go there.
    ASSERT_TRUE(TestClick(g_hDrawArea, WindowPoint(to)));
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolState, 8);
    Control(102);
}

TEST_F(DrapeEditorTest, ReshapeAndGridNeedABasicShape) {
    // No shape has been made, so the press raises a box. PressSlot plans no answers itself, so the
    // answer has to be ready before it.
    PlanDrapeAnswers({{IDOK}});
    PressSlot(3);
    EXPECT_EQ(FinishDrapeAnswers(), 1);
    EXPECT_EQ(g_DrapeBoxTexts.back(), UiText(64));
    EXPECT_EQ(g_DrapeEditorState, 0);
}

} // namespace

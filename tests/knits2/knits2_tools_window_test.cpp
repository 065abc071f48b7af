// Through the real main window in Knit S2 at zoom 5 with the stitch rulers: a rectangle drawn,
// copied mirrored and put down, then rotated; every preview is drawn in cells and leaves no
// trace once the tool is done.
#include "knits2_main_fixture.h"

#include "../knit/stitch_fixture.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/rulers.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/copy_move.h"
#include "frame/frame_state.h"
#include "knit/knit_image_setup.h"
#include "knit/knit_mode.h"
#include "knit/knit_planes.h"
#include "knit/knit_settings.h"
#include "knit/stitch_file.h"
#include "knit/stitch_placement.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "knits2/stitch_pages.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"
#include "shell/work_mode_switch.h"
#include "tools/rect_tool.h"
#include "transform/rotate_tool.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

struct KnitS2ToolsTest : KnitS2MainWindowTest {
    void SetUp() override {
        g_RulersOn = 1;
        KnitS2MainWindowTest::SetUp();
    }
    void TearDown() override {
        g_ToolProc = g_DefaultToolProc;
        KnitS2MainWindowTest::TearDown();
        g_RulersOn = 0;
        g_CopyMirror = 0;
    }

    static void Start(WindowProc tool) {
        g_ToolProc = tool;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        DispatchPendingMessages(1000);
    }
    // The client point in the middle of image pixel (x, y).
    static Point At(int32_t x, int32_t y) {
        return {(x - g_VisibleRect.left) * 24 + 12, (y - g_VisibleRect.top) * 16 + 8};
    }
    static void Move(Point p) {
        SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, MakeLParam(p.x, p.y));
        DispatchPendingMessages(1000);
    }
    static void Click(Point p) {
        SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
        SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, MakeLParam(p.x, p.y));
        DispatchPendingMessages(1000);
    }
    // The client pixels that differ from the back buffer.
    static int32_t Differing(Rect* bounds) {
        Rect c;
        GetClientRect(g_hDrawArea, &c);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle back = CreateMemoryDc(dc);
        GdiHandle previous = SelectObject(back, g_hBackBuffer);
        int32_t n = 0;
        *bounds = {c.right, c.bottom, 0, 0};
        for (int32_t y = 0; y < c.bottom; y += 1)
            for (int32_t x = 0; x < c.right; x += 1) {
                if (GetPixelColour(dc, x, y) == GetPixelColour(back, x, y)) continue;
                ++n;
                *bounds = {std::min(bounds->left, x), std::min(bounds->top, y),
                           std::max(bounds->right, x + 1), std::max(bounds->bottom, y + 1)};
            }
        SelectObject(back, previous);
        DeleteDc(back);
        ReleaseWindowDc(g_hDrawArea, dc);
        return n;
    }
    static std::vector<uint8_t> Planes() {
        size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
        std::vector<uint8_t> out(g_ImageBits, g_ImageBits + n * 3);
        out.insert(out.end(), g_KnitStitchPlane, g_KnitStitchPlane + n);
        return out;
    }
};

TEST_F(KnitS2ToolsTest, RectangleCopiedMirroredAndRotatedInCellsAtZoomFive) {
    SwitchTo(3);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
    g_KnitRulerUnit = 3;
    g_ZoomLevel = 5;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
    ASSERT_NE(g_hHorizontalRuler, nullptr);
    // The stitch ruler ticks on the cells' edges.
    std::vector<RulerMark> marks = HorizontalRulerMarks(240);
    ASSERT_FALSE(marks.empty());
    for (const RulerMark& m : marks)
        EXPECT_EQ(m.position % 24, 0);

    // A rectangle in the current colour: its outline follows the mouse in stitch pictures.
    g_CurrentColour[0] = 10, g_CurrentColour[1] = 20, g_CurrentColour[2] = 240;
    Start(DrawRectProc);
    Click(At(1, 1));
    Move(At(4, 3));
    Rect d;
    EXPECT_GT(Differing(&d), 0);
    EXPECT_GE(d.left, 1 * 24);
    EXPECT_LE(d.right, 5 * 24);
    Click(At(4, 3));
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    DispatchPendingMessages(1000);
    const uint8_t* corner = g_ImageBits + ImagePixelIndex(1, 1) * 3;
    EXPECT_EQ(corner[2], 240);
    EXPECT_EQ(Differing(&d), 0);

    // Copy it mirrored: the preview floats in cells and is put down where clicked.
    SetFrameRect(1, 1, 5, 4);
    MarkFrameBorder(1, 1, 5, 4);
    g_CopyMirror = 1;
    Start(CopyProc);
    Move(At(8, 7));
    EXPECT_GT(Differing(&d), 0);
    EXPECT_EQ(d.left % 24, 0); // whole cells
    Click(At(8, 7));
    DispatchPendingMessages(1000);
    const Rect placed = g_FrameRect;
    EXPECT_EQ(placed.right - placed.left, 4);
    EXPECT_EQ(placed.bottom - placed.top, 3);
    // Mirrored: the frame's left column lands on the right.
    const uint8_t* from = g_ImageBits + ImagePixelIndex(1, 2) * 3;
    const uint8_t* to = g_ImageBits + ImagePixelIndex(placed.right - 1, placed.top + 1) * 3;
    EXPECT_EQ(std::memcmp(from, to, 3), 0);
    g_CopyMirror = 0;
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(Differing(&d), 0);

    // Rotate it: the angle phase and the placing phase preview in cells, and the third click
    // puts it down.
    std::vector<uint8_t> before = Planes();
    Start(RotateCmdProc);
    Move(At(7, 7));
    Click(At(7, 7));
    Move(At(9, 7));
    EXPECT_GT(Differing(&d), 0);
    Click(At(9, 7));
    Move(At(5, 5));
    EXPECT_GT(Differing(&d), 0);
    Click(At(5, 5));
    EXPECT_NE(Planes(), before);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(Differing(&d), 0);
}

// The window pixels of a client rectangle, top row first.
std::vector<Colour> WindowPixels(const Rect& r) {
    return TestSurfaceColours(g_hDrawArea, r);
}

// A page button of Knit S2 holding a 3 x 2 stitch file, started as the Command Area starts it.
struct KnitS2StitchButtonTest : KnitS2ToolsTest {
    std::string folder;
    CommandRecord button = {};

    void SetUp() override {
        KnitS2ToolsTest::SetUp();
        char name[] = "/tmp/atelier-s2stitch-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        std::string path = folder + "/Moss";
        ASSERT_EQ(WriteTestStitchFile(path, 3, 2, 24, 10, kS1PageStitchMarker, kS2PageStitchMarker),
                  1);
        SwitchTo(3);
        ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
        // Entering the mode lists the (empty) stitch bank's pages; the button is one more.
        g_StitchFilePaths = {path};
        FillKnitS2FillStitchSubCommands();
        SetCommandRecord(&button, kBlankText, 0, "", "0", kKindTool, 0, 2, 0,
                         TableAction(KnitS2FillStitchSubCommands));
        g_CurrentColour[0] = 10, g_CurrentColour[1] = 20, g_CurrentColour[2] = 240;
    }
    void TearDown() override {
        g_ContinueCopying = 0;
        g_KnitContinueFill = 0;
        KnitS2ToolsTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    void ShowLevel(int32_t level) {
        g_ZoomLevel = level;
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
        DispatchPendingMessages(1000);
    }
    void PressButton() {
        SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&button));
        DispatchPendingMessages(1000);
    }
};

TEST_F(KnitS2StitchButtonTest, ThePreviewShowsTheCellsThatAClickLays) {
    ShowLevel(5);
    PressButton();
    ASSERT_EQ(g_ToolProc, KnitS2FillStitchProc);
    ASSERT_GE(g_CurrentStitch, 2);
    Move(At(3, 3));
    EXPECT_EQ(g_StitchPlacementRectS2, (Rect{2, 2, 4, 3}));
    // Inside the band, the cells of the stitch in the current colour.
    Rect inside = {2 * 24 + 2, 2 * 16 + 2, 5 * 24 - 2, 4 * 16 - 2};
    std::vector<Colour> preview = WindowPixels(inside);
    Rect d;
    Differing(&d);
    EXPECT_EQ(d, (Rect{2 * 24, 2 * 16, 5 * 24, 4 * 16}));
    // The pointer moves on: nothing of the old preview stays.
    Move(At(8, 8));
    Differing(&d);
    EXPECT_EQ(d, (Rect{7 * 24, 7 * 16, 10 * 24, 9 * 16}));
    Move(At(3, 3));
    Click(At(3, 3));
    EXPECT_EQ(g_KnitStitchPlane[KnitPlaneIndex(4, 3)], uint8_t(g_CurrentStitch));
    EXPECT_EQ(WindowPixels(inside), preview);
}

TEST_F(KnitS2StitchButtonTest, TheFitViewShowsAFlatBlockOfTheCurrentColour) {
    ShowLevel(0);
    PressButton();
    ASSERT_EQ(g_ToolProc, KnitS2FillStitchProc);
    const Rect& v = g_ViewClient;
    Rect client = {0, 0, v.right, v.bottom};
    std::vector<Colour> shown = WindowPixels(client);
    Point p = {(v.right - v.left) / 2, (v.bottom - v.top) / 2};
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, MakeLParam(p.x, p.y));
    DispatchPendingMessages(1000);
    ASSERT_EQ(g_StitchPlacementRectS2, (Rect{28, 18, 30, 19}));
    // The band outlines what changed; inside it, the block of the current colour.
    std::vector<Colour> now = WindowPixels(client);
    Rect changed = {client.right, client.bottom, 0, 0};
    int32_t inColour = 0;
    for (int32_t y = 0; y < client.bottom; ++y)
        for (int32_t x = 0; x < client.right; ++x) {
            size_t i = size_t(y) * size_t(client.right) + size_t(x);
            if (now[i] == shown[i]) continue;
            changed = {std::min(changed.left, x), std::min(changed.top, y),
                       std::max(changed.right, x + 1), std::max(changed.bottom, y + 1)};
            inColour += now[i] == MakeColour(240, 20, 10);
        }
    ASSERT_LT(changed.left, changed.right);
    EXPECT_EQ(inColour, (changed.right - changed.left - 2) * (changed.bottom - changed.top - 2));
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(WindowPixels(client), shown);
}

TEST_F(KnitS2StitchButtonTest, ContinueCopyingIsTheGroupsOwnAndKeepsTheToolForMoreCopies) {
    ShowLevel(5);
    g_ContinueCopying = 1; // Copy's own toggle
    PressButton();
    ASSERT_EQ(g_ToolProc, KnitS2FillStitchProc);
    EXPECT_EQ(g_ContinueCopying, 1);
    EXPECT_EQ(g_KnitContinueFill, 0);
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, kS2ContinueRecord, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_KnitContinueFill, 1);
    EXPECT_EQ(g_ContinueCopying, 1);
    for (int32_t x : {5, 20}) {
        Move(At(x, 5));
        Click(At(x, 5));
        EXPECT_EQ(g_ToolProc, KnitS2FillStitchProc) << x;
        EXPECT_EQ(g_KnitStitchPlane[KnitPlaneIndex(x, 5)], uint8_t(g_CurrentStitch)) << x;
    }
    // Turned off, one more click ends the command; the next start finds it off.
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, kS2ContinueRecord, 0);
    DispatchPendingMessages(1000);
    Move(At(30, 5));
    Click(At(30, 5));
    EXPECT_NE(g_ToolProc, KnitS2FillStitchProc);
    g_KnitContinueFill = 1;
    PressButton();
    EXPECT_EQ(g_KnitContinueFill, 0);
    EXPECT_EQ(g_ContinueCopying, 1);
}

} // namespace

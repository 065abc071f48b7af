// Through the real main window in Knit S2 at zoom 5 with the stitch rulers: a rectangle drawn,
// copied mirrored and put down, then rotated; every preview is drawn in cells and leaves no
// trace once the tool is done.
#include "knits2_main_fixture.h"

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
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
    ASSERT_EQ(g_WorkMode, 3);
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

} // namespace

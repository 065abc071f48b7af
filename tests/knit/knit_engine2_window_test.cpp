// Through the main window in Knit S1 at zoom 4: a Repeat and a Rotate of a frame over a library
// stitch preview in stitch cells, put down colour, stitch and value together, and one Undo each
// takes them back.
#include "knit_fixture.h"
#include "knit_window_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "repeat/repeat_tool.h"
#include "transform/rotate_tool.h"

namespace {

void StartTool(WindowProc proc) {
    g_ToolProc = proc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    DispatchPendingMessages(1000);
}

void ClickAt(Point p) {
    MouseAt(WM_MOUSEMOVE, p);
    MouseAt(WM_LBUTTONDOWN, p, MK_LBUTTON);
    MouseAt(WM_LBUTTONUP, p);
    DispatchPendingMessages(1000);
}

TEST_F(KnitWindow, ARepeatAndARotateCarryStitchesAndUndoOnceEachInKnitS1) {
    EnterKnitS1AtZoom4();
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    ASSERT_EQ(g_ZoomLevel, 4);
    AddLibraryStitch(7, 3, 2, "lace");
    // A 3 x 2 frame of the library stitch, each pixel its own colour and cell.
    const Rect f = {2, 2, 5, 4};
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x) {
            size_t i = KnitPlaneIndex(x, y);
            g_ImageBits[i * 3] = uint8_t(50 + x * 20), g_ImageBits[i * 3 + 1] = uint8_t(y * 30);
            g_KnitStitchPlane[i] = 7;
            g_KnitValuePlane[i * 2] = uint8_t(x - f.left),
                                 g_KnitValuePlane[i * 2 + 1] = uint8_t(y - f.top);
        }
    MarkFrameBorder(f.left, f.top, f.right, f.bottom);
    g_FrameRect = f;
    PlaneCopy before = Planes();

    StartTool(RepeatProc);
    MouseAt(WM_MOUSEMOVE, CellCentre(10, 7));
    ASSERT_EQ(g_RepeatRect, (Rect{2, 2, 10, 7}));
    // The preview was laid out in stitch cells over the visible part of the rectangle.
    const Rect& v = g_VisibleRect;
    EXPECT_EQ(g_ToolPreviewBuffer.width,
              (std::min(11, v.right) - std::max(2, v.left)) * g_KnitCellWidth);
    EXPECT_EQ(g_ToolPreviewBuffer.height,
              (std::min(8, v.bottom) - std::max(2, v.top)) * g_KnitCellHeight);
    ClickAt(CellCentre(10, 7));
    size_t tiled = KnitPlaneIndex(9, 7); // tile pixel (3, 3)
    EXPECT_EQ(g_KnitStitchPlane[tiled], 7);
    EXPECT_EQ(g_KnitValuePlane[tiled * 2], 1);
    EXPECT_EQ(g_KnitValuePlane[tiled * 2 + 1], 1);
    EXPECT_EQ(g_FrameRect, (Rect{2, 2, 11, 8}));
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_TRUE(Planes() == before);

    // A half turn about (20, 15), placed there: the stitch cells come upside down.
    MarkFrameBorder(f.left, f.top, f.right, f.bottom);
    g_FrameRect = f;
    StartTool(RotateCmdProc);
    ClickAt(CellCentre(20, 15));
    MouseAt(WM_MOUSEMOVE, CellCentre(20, 25));
    ClickAt(CellCentre(20, 25));
    MouseAt(WM_MOUSEMOVE, CellCentre(20, 15));
    ClickAt(CellCentre(20, 15));
    PlaneCopy rotated = Planes();
    EXPECT_FALSE(rotated == before);
    int carried = 0;
    for (size_t i = 0; i < rotated.stitch.size(); ++i)
        carried += rotated.stitch[i] == 7 && before.stitch[i] != 7;
    EXPECT_EQ(carried, 6);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_TRUE(Planes() == before);
    SendMessage(main, UM_COMMAND_END, 0, 0);
}

} // namespace

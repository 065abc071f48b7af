// Through the main window in Knit S1 at zoom 4: a rectangle drawn in reverse jersey, copied
// mirrored with its stitch-picture preview, a Color Fill, then Undo and Redo of the fill.
#include "knit_window_fixture.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "fill/colour_fill.h"
#include "frame/copy_move.h"
#include "frame/frame_state.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_spans.h"
#include "shell/command_area.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/rect_tool.h"

namespace {

bool Shows(int32_t x, int32_t y, uint8_t green, uint8_t stitch) {
    size_t i = KnitPlaneIndex(x, y);
    return g_ImageBits[i * 3 + 1] == green && g_KnitStitchPlane[i] == stitch;
}

// The inclusive box of the pixels in `stitch`.
Rect StitchBox(uint8_t stitch) {
    Rect box = {INT32_MAX, INT32_MAX, -1, -1};
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            if (g_KnitStitchPlane[KnitPlaneIndex(x, y)] == stitch)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
    return box;
}

TEST_F(KnitWindow, ARectangleCopiedMirroredAndAColourFillUndoAndRedoInKnitS1) {
    EnterKnitS1AtZoom4();
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    ASSERT_EQ(g_ZoomLevel, 4);

    // A solid rectangle over cells (2, 2) to (6, 5) in reverse jersey.
    ReverseJerseyProc();
    g_CurrentColour[0] = 10, g_CurrentColour[1] = 200, g_CurrentColour[2] = 30;
    DrawSolidRectangle(CellCentre(2, 2), CellCentre(6, 5));
    SendMessage(main, UM_COMMAND_END, 0, 0);
    DrawRectNCmd();
    ASSERT_TRUE(Shows(4, 3, 200, kStitchReverseJersey));
    Rect drawn = StitchBox(kStitchReverseJersey);
    g_KnitValuePlane[2 * KnitPlaneIndex(drawn.left, drawn.top)] = 9; // marks the top-left

    // Copied mirrored: the top-left's value word arrives at the target's top-right.
    MarkFrameBorder(drawn.left, drawn.top, drawn.right + 1, drawn.bottom + 1);
    g_FrameRect = {drawn.left, drawn.top, drawn.right + 1, drawn.bottom + 1};
    g_ToolProc = CopyProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    CopyMirrCmd();
    MouseAt(WM_MOUSEMOVE, CellCentre(14, 9));
    Rect target = g_CopyTargetRect;
    ASSERT_NE(target.left, -1);
    MouseAt(WM_LBUTTONDOWN, CellCentre(14, 9), MK_LBUTTON);
    MouseAt(WM_LBUTTONUP, CellCentre(14, 9));
    CopyMirrCmd();
    EXPECT_EQ(g_FrameRect, (Rect{target.left, target.top, target.right + 1, target.bottom + 1}));
    EXPECT_EQ(StitchBox(kStitchReverseJersey).right, target.right);
    EXPECT_TRUE(Shows(target.left, target.top, 200, kStitchReverseJersey));
    EXPECT_EQ(g_KnitValuePlane[2 * KnitPlaneIndex(target.right, target.top)], 9);
    EXPECT_EQ(g_KnitValuePlane[2 * KnitPlaneIndex(drawn.left, drawn.top)], 9);

    // A Color Fill of the jersey background in jersey; both rectangles stay.
    ReverseJerseyProc();
    PlaneCopy beforeFill = Planes();
    g_CurrentColour[1] = 90;
    g_ToolProc = CFillProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    MouseAt(WM_LBUTTONDOWN, CellCentre(1, 12), MK_LBUTTON);
    MouseAt(WM_LBUTTONUP, CellCentre(1, 12));
    EXPECT_TRUE(Shows(1, 12, 90, kStitchJersey));
    EXPECT_TRUE(Shows(4, 3, 200, kStitchReverseJersey));
    EXPECT_TRUE(Shows(target.left, target.top, 200, kStitchReverseJersey));
    PlaneCopy afterFill = Planes();

    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_TRUE(Planes() == beforeFill);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_TRUE(Planes() == afterFill);
    SendMessage(main, UM_COMMAND_END, 0, 0);
}

} // namespace

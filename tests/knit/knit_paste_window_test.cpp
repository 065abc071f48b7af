// Through the main window in Knit S1 at zoom 4: a picture pasted from the system clipboard is
// put down as plain jersey over the stitches it covers, and one Undo takes it back.
#include "knit_fixture.h"
#include "knit_window_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/clipboard_commands.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"

#include "platform/clipboard.h"

namespace {

TEST_F(KnitWindow, APastedPictureIsPutDownAsJerseyAndUndoesOnceInKnitS1) {
    EnterKnitS1AtZoom4();
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    for (int32_t y = 5; y < 12; ++y)
        for (int32_t x = 8; x < 14; ++x) {
            size_t i = KnitPlaneIndex(x, y);
            g_KnitStitchPlane[i] = 7;
            g_KnitValuePlane[i * 2] = 1, g_KnitValuePlane[i * 2 + 1] = 2;
        }
    PlaneCopy before = Planes();
    // Three columns of their own colour, two rows alike.
    std::vector<uint8_t> picture;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            picture.insert(picture.end(), {uint8_t(40 + x), uint8_t(90 + x), uint8_t(140 + x)});
    ASSERT_EQ(PutClipboardImage(picture.data(), 3, 2, 9), 1);

    g_ToolProc = GetClipProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    ASSERT_NE(g_FloatBitmap.bits, nullptr);
    Point p = CellCentre(10, 7);
    MouseAt(WM_MOUSEMOVE, p);
    MouseAt(WM_LBUTTONDOWN, p, MK_LBUTTON);
    MouseAt(WM_LBUTTONUP, p);
    DispatchPendingMessages(1000);

    const Rect f = g_FrameRect;
    ASSERT_EQ(f.right - f.left, 3);
    ASSERT_EQ(f.bottom - f.top, 2);
    ASSERT_GE(f.left, 8);
    ASSERT_LE(f.right, 14);
    ASSERT_GE(f.top, 5);
    ASSERT_LE(f.bottom, 12);
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x) {
            size_t i = KnitPlaneIndex(x, y);
            int column = x - f.left;
            EXPECT_EQ(g_ImageBits[i * 3], 40 + column);
            EXPECT_EQ(g_ImageBits[i * 3 + 2], 140 + column);
            EXPECT_EQ(g_KnitStitchPlane[i], 0);
            EXPECT_EQ(g_KnitValuePlane[i * 2] | g_KnitValuePlane[i * 2 + 1], 0);
        }
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_TRUE(Planes() == before);
}

} // namespace

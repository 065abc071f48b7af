// Through the main window in Knit S1 at zoom 4: the Colour Pen recolours the knit image under
// the pen, and a pasted colour combo carries the stitches of its base pattern.
#include "knit_fixture.h"
#include "knit_window_fixture.h"

#include "colour/colour_state.h"
#include "colour/combo_generator.h"
#include "colour/combo_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "tools/colour_pen.h"
#include "tools/pen_state.h"

namespace {

// Blue is the low byte here, so the value reads as 0xRRGGBB and pure red is 0xFF0000, the reverse
// of a COLORREF.
uint32_t Bgr(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// Writes straight into the image memory, past the tools and the view; the tests call Redraw once
// their pixels are in place.
void Paint(int32_t x, int32_t y, uint32_t bgr) {
    uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
    p[0] = uint8_t(bgr), p[1] = uint8_t(bgr >> 8), p[2] = uint8_t(bgr >> 16);
}

void Redraw() {
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
}

TEST_F(KnitWindow, TheColourPenChangesOnlyTheFromColourOfTheKnitImage) {
    EnterKnitS1AtZoom4();
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    // Columns alternate between two colours; every pixel is reverse jersey.
    constexpr uint32_t kA = 0x203040, kB = 0x506070;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            Paint(x, y, x % 2 ? kB : kA);
            g_KnitStitchPlane[KnitPlaneIndex(x, y)] = 1;
        }
    Redraw();
    // Taken after the pattern is painted, so the undo below must bring back the pattern and not
    // the blank image.
    PlaneCopy before = Planes();
    g_PenWidth = 3;
    g_ToolProc = ChgCBPProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    // COLORREFs: red in the low byte.
    uint32_t from = 0x403020, to = 0x0000FF;
    // The first pick is the colour to replace, the second its replacement. As a COLORREF 0x403020
    // has red 0x20, green 0x30 and blue 0x40, which is kA in the image's order. The stroke may
    // start only once both are in, at tool state 3.
    SendMessage(main, UM_COLOUR_PICKED, 0, LPARAM(&from));
    SendMessage(main, UM_COLOUR_PICKED, 0, LPARAM(&to));
    ASSERT_EQ(g_ToolState, 3);
    // The stroke runs along row 5 from column 2 to 8. Even columns hold kA and turn red; column 5
    // holds kB and must stay, though the pen passes over it.
    MouseAt(WM_MOUSEMOVE, CellCentre(2, 5));
    MouseAt(WM_LBUTTONDOWN, CellCentre(2, 5), MK_LBUTTON);
    MouseAt(WM_MOUSEMOVE, CellCentre(8, 5), MK_LBUTTON);
    MouseAt(WM_LBUTTONUP, CellCentre(8, 5));
    DispatchPendingMessages(1000);
    EXPECT_EQ(Bgr(4, 5), 0xFF0000u);
    EXPECT_EQ(Bgr(8, 5), 0xFF0000u);
    EXPECT_EQ(Bgr(5, 5), kB);
    EXPECT_EQ(Bgr(4, 9), kA); // beyond the pen
    EXPECT_EQ(g_KnitStitchPlane[KnitPlaneIndex(4, 5)], 1);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Planes(), before);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    g_PenWidth = 1;
}

TEST_F(KnitWindow, APastedComboCarriesTheStitchesOfItsBasePattern) {
    EnterKnitS1AtZoom4();
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    // The frame (4, 4)-(10, 8): two colours, each pixel its own stitch and cell.
    for (int32_t y = 4; y < 8; ++y)
        for (int32_t x = 4; x < 10; ++x) {
            Paint(x, y, x < 7 ? 0x0000FF : 0x00FF00);
            size_t i = KnitPlaneIndex(x, y);
            // The stitch is the sum of the coordinates and the cell holds the coordinates
            // themselves, so a shifted or mirrored paste shows up as wrong values.
            g_KnitStitchPlane[i] = uint8_t(x + y);
            g_KnitValuePlane[i * 2] = uint8_t(x), g_KnitValuePlane[i * 2 + 1] = uint8_t(y);
        }
    SetFrameRect(4, 4, 10, 8);
    g_ToolProc = ClrComProc;
    FillClrComSubCommands(ClrComSubCommands);
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    GetPatComboCmd();
    ASSERT_EQ(g_ComboBase.baseCount, 2);
    g_ZoomLevel = 4;
    Redraw();
    // The second paste lands 8 rows lower, clear of the first one's 4 rows, and shows that the
    // base outlives a paste.
    for (int paste = 0; paste < 2; ++paste) {
        CpCurComboCmd();
        ASSERT_NE(g_ReadKnitStitchPlane, nullptr);
        Point p = CellCentre(30, 20 + 8 * paste);
        MouseAt(WM_MOUSEMOVE, p);
        // Copied before the click, while the image still floats. The right edge is inclusive: a
        // difference of 5 means 6 columns.
        const Rect r = g_ComboState.floatRect;
        ASSERT_EQ(r.right - r.left, 5) << paste;
        MouseAt(WM_LBUTTONDOWN, p, MK_LBUTTON);
        MouseAt(WM_LBUTTONUP, p);
        DispatchPendingMessages(1000);
        for (int32_t dy = 0; dy < 4; ++dy)
            for (int32_t dx = 0; dx < 6; ++dx) {
                size_t i = KnitPlaneIndex(r.left + dx, r.top + dy);
                // Offset (dx, dy) comes from base pixel (4 + dx, 4 + dy): at (2, 1) that is (6,
                // 5), so the stitch is 11.
                EXPECT_EQ(g_KnitStitchPlane[i], 4 + dx + 4 + dy) << dx << "," << dy;
                EXPECT_EQ(g_KnitValuePlane[i * 2], 4 + dx);
                EXPECT_EQ(g_KnitValuePlane[i * 2 + 1], 4 + dy);
            }
        // The base keeps its own copies for the next paste.
        EXPECT_EQ(g_ReadKnitStitchPlane, nullptr);
        ASSERT_NE(g_ComboBase.knitStitchCopy, nullptr);
    }
    SendMessage(main, UM_COMMAND_END, 0, 0);
    FreeComboBase();
    // Resetting the state below forgets this handle, so the window has to be destroyed first.
    if (g_ComboState.hPreviousNext) DestroyWindow(g_ComboState.hPreviousNext);
    g_ComboState = ComboState{};
    g_ComboState.floatRect.left = -1;
}

} // namespace

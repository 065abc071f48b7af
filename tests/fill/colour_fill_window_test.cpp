/*
 * Runs Color Fill and the pattern fill from their cards by messages to the main window: a command
 * set is installed, a card's command started, a click fills an area, and one undo must give back
 * the earlier image. Both tests paint the same 200 x 100 area first and build the command table
 * before they install the set.
 */
#include "../tools/tools_window_fixture.h"

#include "fill/colour_fill.h"
#include "fill/pattern_fill_tool.h"
#include "frame/frame_state.h"
#include "shell/ui_painters.h"

#include "platform/draw.h"
#include "platform/paint.h"

namespace {

using ColourFillWindow = ToolWindowTest;

// These index NormalCard1, so they must change along with the order of its entries.
constexpr int kCFillPosition = 21;
constexpr int kPFillPosition = 22;

// The middle of the panel's colour box as the Function Status Area shows it.
Colour BoxColour() {
    // Pending messages and painting are finished first, otherwise the pixel read below could still
    // show the box's previous colour.
    DispatchPendingMessages(1000);
    UpdateWindow(g_hFunctionStatusArea);
    Rect panel;
    SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&panel));
    DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
    Colour c =
        GetPixelColour(dc, panel.left + (panel.right - panel.left) / 2, panel.top + ScaleY(60));
    ReleaseWindowDc(g_hFunctionStatusArea, dc);
    return c;
}

TEST_F(ColourFillWindow, AClickOnTheCardFillsTheAreaAsOneUndoStep) {
    for (int32_t y = 50; y < 150; ++y)
        for (int32_t x = 40; x < 240; ++x) {
            uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
            p[0] = 90, p[1] = 80, p[2] = 70;
        }
    BuildCommandTable();
    InstallCommandSet(&NormalCommandSet, 2);
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(&NormalCard1[kCFillPosition]));
    EXPECT_EQ(g_ToolProc, CFillProc);
    EXPECT_EQ(g_SubCommandCount, 2);
    EXPECT_EQ(g_PanelProc, FillColourReadoutProc);
    EXPECT_EQ(BoxColour(), kUiBackground);

    std::vector<uint8_t> before = ImageCopy();
    Mouse(WM_MOUSEMOVE, {100, 100});
    // The bytes were stored as blue 90, green 80, red 70, so MakeColour gets them in the reverse
    // order.
    EXPECT_EQ(BoxColour(), MakeColour(70, 80, 90));
    Click({100, 100});
    EXPECT_TRUE(Painted(40, 50) && Painted(239, 149) && Painted(100, 100));
    EXPECT_FALSE(Painted(39, 50) || Painted(240, 149) || Painted(100, 150));

    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(ColourFillWindow, AClickOnThePatternFillCardTilesTheFrameIntoTheArea) {
    for (int32_t y = 50; y < 150; ++y)
        for (int32_t x = 40; x < 240; ++x) {
            uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
            p[0] = 90, p[1] = 80, p[2] = 70;
        }
    // Right and bottom are exclusive: x 300 and 301 on row 200 make up the whole pattern.
    g_FrameRect = {300, 200, 302, 201};
    for (int32_t x = 300; x < 302; ++x) {
        g_FramePlane[ImagePixelIndex(x, 200)] = kFrameInside;
        uint8_t* p = g_ImageBits + ImagePixelIndex(x, 200) * kBytesPerPixel;
        p[0] = uint8_t(x), p[1] = 1, p[2] = 2;
    }
    BuildCommandTable();
    InstallCommandSet(&NormalCommandSet, 2);
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(&NormalCard1[kPFillPosition]));
    EXPECT_EQ(g_ToolProc, PFillProc);
    EXPECT_EQ(g_SubCommandCount, 5);
    EXPECT_EQ(g_PanelProc, PFillPanelProc);
    std::vector<uint8_t> before = ImageCopy();
    // The 2 x 1 pattern centred at the click: its right pixel there, its left one before it.
    Click({101, 100});
    // uint8_t(300) is 44 and uint8_t(301) is 45, so even columns show 44 and odd ones 45; the
    // click at x 101 gets the right pixel, 45. The pattern is one row high, so row 77 serves as
    // well as the clicked one.
    for (int32_t x = 40; x < 240; ++x)
        ASSERT_EQ(g_ImageBits[ImagePixelIndex(x, 77) * kBytesPerPixel], uint8_t(300 + x % 2)) << x;
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    g_FrameRect = {-1, -1, -1, -1};
}

} // namespace

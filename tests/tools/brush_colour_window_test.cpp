/*
 * Tests the air brush's colour window by sending it picks, button presses and a click, then
 * reading back the colour set. A test starts the tool with a known current colour, which becomes
 * the set's first entry, and compares Set() with an expected list. The set lives in the globals
 * g_BrushColours and g_BrushColourCount, and the Undo button exchanges it with an earlier one,
 * even one left by the previous run of the tool.
 */
#include "../colour/colour_tool_fixture.h"

#include "colour/colour_state.h"
#include "tools/air_brush.h"
#include "tools/brush_colour_window.h"

#include <vector>

namespace {

struct BrushColourWindow : ColourToolTest {
    // The other suites of this binary load the module of their own.
    static void TearDownTestSuite() { FreeLanguageModule(); }
    // Red goes into byte 2 of g_CurrentColour but into the low byte of a set entry, so with blue
    // and green at 0 a red of 10 appears in the set as plain 10.
    void StartAirBrush(uint8_t red) {
        g_CurrentColour[0] = 0, g_CurrentColour[1] = 0, g_CurrentColour[2] = red;
        StartTool(AirBrushProc);
        ASSERT_NE(g_hBrushColourWindow, nullptr);
    }
    static std::vector<int32_t> Set() {
        return {g_BrushColours, g_BrushColours + g_BrushColourCount};
    }
    static Rect Client() {
        Rect r;
        GetClientRect(g_hBrushColourWindow, &r);
        return r;
    }
    static int32_t ColourRefAt(int32_t x, int32_t y) {
        const uint8_t* p = Pixel(x, y);
        return int32_t(p[2] | p[1] << 8 | p[0] << 16);
    }
};

TEST_F(BrushColourWindow, UndoExchangesWithTheLastCommandsSet) {
    StartAirBrush(10);
    Pick(0x00FF00);
    Pick(0xFF0000);
    Pick(0x00FF00); // held already
    EXPECT_EQ(Set(), (std::vector<int32_t>{10, 0x00FF00, 0xFF0000}));
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_hBrushColourWindow, nullptr);

    StartAirBrush(20);
    EXPECT_EQ(Set(), (std::vector<int32_t>{20}));
    Press(g_hBrushColourWindow, kBrushUndoButton);
    EXPECT_EQ(Set(), (std::vector<int32_t>{10, 0x00FF00, 0xFF0000}));
    Press(g_hBrushColourWindow, kBrushUndoButton);
    EXPECT_EQ(Set(), (std::vector<int32_t>{20}));
    // Deleting all is itself undoable: the emptied set is exchanged for {20} again.
    Press(g_hBrushColourWindow, kBrushDeleteAllButton);
    EXPECT_TRUE(Set().empty());
    Press(g_hBrushColourWindow, kBrushUndoButton);
    EXPECT_EQ(Set(), (std::vector<int32_t>{20}));
}

TEST_F(BrushColourWindow, TheSetHoldsTwoHundredAndAClickDeletesExactlyItsSwatch) {
    StartAirBrush(0);
    // Colour 0 is held from the start, so picks 1 to 199 fill entries 1 to 199 and the last six,
    // 200 to 205, find the set full and are dropped.
    for (int32_t i = 1; i <= 205; ++i)
        Pick(i << 8);
    ASSERT_EQ(g_BrushColourCount, kMaxBrushColours);
    EXPECT_EQ(g_BrushColours[199], 199 << 8);
    std::vector<int32_t> full = Set();

    // Cells are laid row by row, ten a row; the last rows hold 190 .. 199.
    Rect cell = BrushColourSwatchRect(Client(), 195);
    // A cell's right and bottom edges are exclusive, so its last hit pixel is at right - 1, bottom
    // - 1.
    EXPECT_EQ(HitTestBrushColourSwatch(Client(), {cell.left, cell.top}), 195);
    EXPECT_EQ(HitTestBrushColourSwatch(Client(), {cell.right - 1, cell.bottom - 1}), 195);
    // Starts from a non-zero position so that the reset to 0 by the deletion can be seen.
    g_BrushColourPos = 7;
    SendMessage(g_hBrushColourWindow, WM_LBUTTONDOWN, MK_LBUTTON,
                MakeLParam((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    std::vector<int32_t> expected = full;
    expected.erase(expected.begin() + 195);
    EXPECT_EQ(Set(), expected);
    EXPECT_EQ(g_BrushColourPos, 0);
    // Between the cells nothing is hit.
    Rect first = BrushColourSwatchRect(Client(), 0);
    EXPECT_EQ(HitTestBrushColourSwatch(Client(), {first.left - 1, first.top}), -1);
    Press(g_hBrushColourWindow, kBrushUndoButton);
    EXPECT_EQ(Set(), full);
}

TEST_F(BrushColourWindow, ColoursWithinFrameScanFromTheBottomRowUntilTheSetIsFull) {
    StartAirBrush(0);
    EXPECT_EQ(AnsweringBox([&] { Press(g_hBrushColourWindow, kBrushFrameColoursButton); }),
              UiText(1));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);

    StartAirBrush(0);
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
    Press(g_hBrushColourWindow, kBrushFrameColoursButton);
    ASSERT_EQ(g_BrushColourCount, kMaxBrushColours);
    EXPECT_EQ(g_BrushColours[0], 0);
    // Entry 0 is the starting colour, so pixel x of the bottom row lands at entry 1 + x: column 63
    // at 64, and entry 65 begins the row above.
    EXPECT_EQ(g_BrushColours[1], ColourRefAt(0, 47));
    EXPECT_EQ(g_BrushColours[2], ColourRefAt(1, 47));
    EXPECT_EQ(g_BrushColours[64], ColourRefAt(63, 47));
    EXPECT_EQ(g_BrushColours[65], ColourRefAt(0, 46));
    Press(g_hBrushColourWindow, kBrushUndoButton);
    EXPECT_EQ(Set(), (std::vector<int32_t>{0}));
}

} // namespace

/*
 * Drives the colour grouping panel through its buttons and checks the image, the count of selected
 * colours and the beeps. A click in the image selects a colour, button 102 maps the framed
 * rectangle to the selected colours, and button 103 groups by the number typed into field 101.
 * Button 104 undoes a selection. The set used last, which 105 brings back, outlasts the panel, so
 * Start clears g_GroupLastCount before the tool opens.
 */
#include "colour_tool_fixture.h"

#include "colour/group_colours.h"

#include "shell/panes.h"

#include "platform/controls.h"

#include <algorithm>

namespace {

struct GroupColours : ColourToolTest {
    void Start() {
        MakeIrregularFrame();
        g_GroupLastCount = -1; // no grouping done since start
        FillClrGPSubCommands(ClrGPSubCommands);
        StartTool(ClrGPProc);
        panel = g_hFunctionStatusArea;
    }
    WindowHandle panel = nullptr;
};

TEST_F(GroupColours, SelectedColoursMapEveryPixelOfTheRectangleToTheNearest) {
    for (int32_t x = 0; x < 64; ++x)
        for (int32_t y = 0; y < 48; ++y)
            SetPixel(x, y, x < 24 ? 10 : 240, 20, 30);
    SetPixel(35, 10, 200, 20, 30); // inside the rectangle, outside the irregular frame
    SetPixel(2, 2, 200, 20, 30);   // outside the rectangle
    SetPixel(60, 40, 250, 20, 30);
    std::vector<uint8_t> before = Image();
    Start();
    Click({8, 6});
    Click({8, 6}); // the same colour is selected once
    Click({90, 90});
    EXPECT_EQ(g_GroupColourCount, 1);
    Click({60, 40});
    EXPECT_EQ(g_GroupColourCount, 2);
    Press(panel, 102);
    EXPECT_EQ(Bgr(9, 6), 0x1E140Au);   // 10 stays 10
    EXPECT_EQ(Bgr(30, 6), 0x1E14FAu);  // 240 nearest 250
    // 200 lies 50 from 250 and 190 from 10. The grouping covers the whole rectangle and is not
    // limited by the irregular outline.
    EXPECT_EQ(Bgr(35, 10), 0x1E14FAu); // regrouped too
    EXPECT_EQ(Bgr(2, 2), 0x1E14C8u);
    EXPECT_EQ(g_GroupLastCount, 2);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(before, Image());
}

TEST_F(GroupColours, SixtyColoursAtMostUndoTwiceAndLastSet) {
    Start();
    int beeps = BeepCount();
    Press(panel, 102); // nothing selected: a beep
    EXPECT_EQ(BeepCount(), beeps + 1);
    Press(panel, 105); // no grouping done yet: nothing
    EXPECT_EQ(g_GroupColourCount, 0);
    for (int i = 0; i < 61; ++i)
        Click({i, 40}); // 61 different colours
    // The 61st click finds the list full: it beeps and adds nothing.
    EXPECT_EQ(g_GroupColourCount, 60);
    EXPECT_EQ(BeepCount(), beeps + 2);
    Press(panel, 104);
    EXPECT_EQ(g_GroupColourCount, 59);
    // A second undo takes back the first: 59 becomes 60 again.
    Press(panel, 104);
    EXPECT_EQ(g_GroupColourCount, 60);
    Press(panel, 102);
    Press(panel, 104);
    GroupByColourCmd(); // a new panel starts with no colour
    EXPECT_EQ(g_GroupColourCount, 0);
    // The panel is read from the global again, since GroupByColourCmd has started a new one and
    // `panel` still holds the old handle. 105 restores the 60 colours of the last grouping.
    Press(g_hFunctionStatusArea, 105);
    EXPECT_EQ(g_GroupColourCount, 60);
}

TEST_F(GroupColours, ByNumberTakesOneToTwoHundredFiftySix) {
    Start();
    GroupByNumberCmd();
    EXPECT_EQ(ClrGPSubCommands[1].state, 1);
    EXPECT_EQ(ClrGPSubCommands[2].state, 0);
    WindowHandle field = FindChildById(g_hFunctionStatusArea, 101);
    ASSERT_NE(field, nullptr);
    std::vector<uint8_t> before = Image();
    int beeps = BeepCount();
    for (const char* bad : {"0", "257", "abc", ""}) {
        SetWindowText(field, bad);
        Press(g_hFunctionStatusArea, 103);
    }
    EXPECT_EQ(BeepCount(), beeps + 4);
    EXPECT_EQ(before, Image());
    SetWindowText(field, "4");
    Press(g_hFunctionStatusArea, 103);
    EXPECT_EQ(g_GroupColourCount, 4);
    std::vector<uint32_t> seen;
    for (int32_t y = 6; y < 30; ++y)
        for (int32_t x = 8; x < 40; ++x)
            if (std::find(seen.begin(), seen.end(), Bgr(x, y)) == seen.end())
                seen.push_back(Bgr(x, y));
    // The number is a ceiling: fewer than 4 colours may remain, though the count reads 4.
    EXPECT_LE(seen.size(), 4u);
    // A click after a "Go" of more than 60 colours finds no free entry.
    SetWindowText(field, "100");
    Press(g_hFunctionStatusArea, 103);
    Click({50, 40});
    EXPECT_EQ(g_GroupColourCount, 100);
}

} // namespace

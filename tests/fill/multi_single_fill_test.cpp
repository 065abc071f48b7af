#include "../colour/colour_tool_fixture.h"

#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "colour/colour_state.h"
#include "fill/colour_fill.h"
#include "fill/colour_set.h"
#include "fill/colour_set_collect.h"
#include "fill/colour_set_window.h"
#include "fill/multi_single_fill.h"

namespace {

// A 128 x 96 image (large enough for the fills to poll Esc) of one background colour with a square
// (16, 8)-(40, 32) of two shades that differ only in the low bits of each channel, in a
// checkerboard.
struct MultiSingleFill : ColourToolTest {
    static constexpr uint32_t kShadeA = 0x405060; // Blue, Green, Red as a pixel value
    static constexpr uint32_t kShadeB = 0x435366;
    static constexpr uint32_t kBackground = 0x102030;

    void SetUp() override {
        SetUiMetrics(800, 600);
        CreateMainUiFont();
        ASSERT_EQ(AllocTestImage(128, 96, 3), 1);
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                Put(x, y, InSquare(x, y) ? ((x + y) % 2 ? kShadeB : kShadeA) : kBackground);
        main = CreateMainWithPanes("ColourToolTestMain");
        ASSERT_NE(main, nullptr);
        g_ZoomLevel = 1;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
        DispatchPendingMessages(1000);
        g_CurrentColour[0] = 1, g_CurrentColour[1] = 2, g_CurrentColour[2] = 3;
        before = Image();
        g_ColourPrecision = kPrecisionTrueColour;
        StartTool(MultiSingleFillProc);
        ASSERT_NE(g_ColourSetWindow, nullptr);
    }
    static bool InSquare(int32_t x, int32_t y) { return x >= 16 && x < 40 && y >= 8 && y < 32; }
    static void Put(int32_t x, int32_t y, uint32_t v) {
        SetPixel(x, y, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16));
    }
    static bool Filled(int32_t x, int32_t y) { return Bgr(x, y) == 0x030201; }
    static int FilledCount() {
        int n = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                n += Filled(x, y);
        return n;
    }
    void Enough() { Press(g_ColourSetWindow, kMultiToSingleControls.enough); }
    std::vector<uint8_t> before;
};

TEST_F(MultiSingleFill, AFlatRectangleAddsOneSwatchAndUndoSwapsTheSets) {
    Drag({2, 2}, {10, 6});
    EXPECT_EQ(g_ColourSetCount, 1);
    Drag({3, 3}, {4, 4}); // the same colour again
    EXPECT_EQ(g_ColourSetCount, 1);
    Drag({17, 8}, {18, 8}); // both shades
    EXPECT_EQ(g_ColourSetCount, 3);
    Press(g_ColourSetWindow, kMultiToSingleControls.undo);
    EXPECT_EQ(g_ColourSetCount, 1);
    Press(g_ColourSetWindow, kMultiToSingleControls.undo);
    EXPECT_EQ(g_ColourSetCount, 3);
    // A chip picked while collecting removes its colour; one not in the set changes nothing.
    Pick(0x00605040);
    EXPECT_EQ(g_ColourSetCount, 2);
    Pick(0x00FFFFFF);
    EXPECT_EQ(g_ColourSetCount, 2);
    // A rectangle dragged past the image's edge is clipped to it.
    Drag({60, 40}, {200, 200});
    EXPECT_EQ(g_ColourSetCount, 2);
}

TEST_F(MultiSingleFill, ChangingTheMethodEmptiesTheSet) {
    Drag({16, 8}, {17, 8});
    EXPECT_EQ(g_ColourSetCount, 2);
    Press(g_ColourSetWindow, kMultiToSingleControls.precision2);
    EXPECT_EQ(g_ColourSetCount, 0);
    EXPECT_EQ(g_ColourPrecision, kPrecisionHighColour);
}

TEST_F(MultiSingleFill, FiveBitsAChannelMakeBothShadesFillableFromOne) {
    Press(g_ColourSetWindow, kMultiToSingleControls.precision2);
    EXPECT_EQ(Bgr(16, 8), Bgr(17, 8)); // the preview merges the shades
    Drag({16, 8}, {16, 8});
    EXPECT_EQ(g_ColourSetCount, 1);
    Enough();
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(Image(), before); // the preview is gone
    Click({20, 20});
    EXPECT_EQ(FilledCount(), 24 * 24);
    EXPECT_TRUE(Filled(16, 8) && Filled(17, 8) && !Filled(15, 8));
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
}

TEST_F(MultiSingleFill, TrueColourFillsOnlyTheCollectedShade) {
    Drag({16, 8}, {16, 8});
    Enough();
    Click({16, 8});
    EXPECT_EQ(FilledCount(), 1); // its shade neighbours are of the other colour
    EXPECT_FALSE(Filled(17, 8));
}

TEST_F(MultiSingleFill, AnEmptySetOrAColourOutsideItFillsNothing) {
    Enough();
    Click({20, 20});
    EXPECT_EQ(Image(), before);
    Press(g_ColourSetWindow, kMultiToSingleControls.enough); // "Add"
    EXPECT_EQ(g_ToolState, 1);
    Drag({2, 2}, {3, 3});
    Enough();
    Click({20, 20});
    Click({-5, 100}); // outside the image
    EXPECT_EQ(Image(), before);
}

TEST_F(MultiSingleFill, EndingWhileCollectingTakesTheReducedPreviewAway) {
    Press(g_ColourSetWindow, kMultiToSingleControls.precision2);
    EXPECT_NE(Image(), before);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(g_ColourSetWindow, nullptr);
    EXPECT_EQ(g_ColourSetSourceBits, nullptr);
}

TEST_F(MultiSingleFill, EscAndAReturnToCollectingKeepTheEarlierFills) {
    Drag({16, 8}, {17, 8});
    Enough();
    Click({20, 20});
    EXPECT_EQ(FilledCount(), 24 * 24);
    std::vector<uint8_t> filled = Image();
    // Esc stops only the fill it interrupts.
    Press(g_ColourSetWindow, kMultiToSingleControls.enough); // "Add"
    Drag({2, 2}, {2, 2});
    Enough();
    PostMessage(g_hDrawArea, WM_KEYDOWN, VK_ESCAPE, 0);
    Click({2, 2});
    Message m;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    EXPECT_EQ(Image(), filled);
    for (int32_t i = 0; i < g_ImageWidth * g_ImageHeight; ++i)
        ASSERT_EQ(g_FramePlane[i] & 0xC0, 0) << i;
    // Going back to collecting and ending there keeps the first fill too.
    Press(g_ColourSetWindow, kMultiToSingleControls.enough);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(Image(), filled);
}

TEST_F(MultiSingleFill, TheToggleSwapsColourFillAndTheMultiSingleFill) {
    SendMessage(main, UM_COMMAND_END, 0, 0);
    StartTool(CFillProc);
    CFillMultiToSingleCmd();
    EXPECT_EQ(g_ToolProc, MultiSingleFillProc);
    EXPECT_NE(g_ColourSetWindow, nullptr);
    CFillMultiToSingleCmd();
    EXPECT_EQ(g_ToolProc, CFillProc);
    EXPECT_EQ(g_ColourSetWindow, nullptr);
    EXPECT_EQ(CFillSubCommands[kCFillMultiToSingleRecord].state, 0);
}

} // namespace

#include "colour_tool_fixture.h"

#include "colour/colour_percentage.h"

#include "platform/paint.h"

namespace {

// The command waits for the Knit S1 and S2 sets; here it runs as a tool record of its own.
struct ColourPercentage : ColourToolTest {
    // `colours` colours over the frame rectangle (8, 6)-(40, 30), in order of appearance from
    // the bottom row.
    void PaintColours(int colours) {
        MakeIrregularFrame();
        int i = 0;
        for (int32_t y = 29; y >= 6; --y)
            for (int32_t x = 8; x < 40; ++x, ++i)
                SetPixel(x, y, uint8_t(i % colours), uint8_t(i % colours >> 8), 5);
    }
};

TEST_F(ColourPercentage, TwoHundredFiftySixColoursAreListedAndTheSharesAddUp) {
    PaintColours(256);
    StartTool(ColourPercentProc);
    ASSERT_NE(g_hColourPercentage, nullptr);
    EXPECT_EQ(g_PercentColourCount, 256);
    EXPECT_EQ(g_PercentPixelTotal, 32 * 24); // outside the irregular frame counted too
    int64_t sum = 0;
    for (int i = 0; i < g_PercentColourCount; ++i)
        sum += g_PercentCounts[i];
    EXPECT_EQ(sum, g_PercentPixelTotal);
    EXPECT_EQ(g_PercentColours[1], 0x00010005u); // red 5, blue 1: second met
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_hColourPercentage, nullptr);
}

TEST_F(ColourPercentage, MoreThanTwoHundredFiftySixColoursAreRefused) {
    PaintColours(257);
    EXPECT_NE(AnsweringBox([&] { StartTool(ColourPercentProc); }), "");
    EXPECT_EQ(g_hColourPercentage, nullptr);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
}

TEST_F(ColourPercentage, ThirtyThreeColoursGiveTwoPagesBetweenTheirLimits) {
    PaintColours(33);
    StartTool(ColourPercentProc);
    ASSERT_NE(g_hColourPercentage, nullptr);
    Press(g_hColourPercentage, 100);
    EXPECT_EQ(g_PercentPage, 0);
    Press(g_hColourPercentage, 101);
    Press(g_hColourPercentage, 101);
    EXPECT_EQ(g_PercentPage, 1);
    UpdateWindow(g_hColourPercentage); // the second page paints its one colour
    Press(g_hColourPercentage, 1);     // EXIT
    EXPECT_EQ(g_hColourPercentage, nullptr);
}

} // namespace

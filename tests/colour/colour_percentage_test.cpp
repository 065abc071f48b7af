#include "colour_tool_fixture.h"

#include "print_pages.h"

#include "colour/colour_percentage.h"
#include "file/print_job.h"

#include "platform/paint.h"

#include <cstdio>
#include <string>
#include <unistd.h>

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

TEST_F(ColourPercentage, OneHundredTwentyNineColoursPrintAsTwoJobsPerCopy) {
    PaintColours(129);
    StartTool(ColourPercentProc);
    ASSERT_NE(g_hColourPercentage, nullptr);
    std::string pdf = "/tmp/atelier-percent-" + std::to_string(getpid()) + ".pdf";
    g_PrintPdfPath = pdf.c_str();
    g_PrintPdfDotsPerInch = 36;
    g_CaughtPages.clear();
    SetPrintPageObserver(CatchPage);
    AnsweringDialogs({{kPrintDialogControl,
                       [](WindowHandle d) {
                           SetDialogItemInt(d, 1154, 2, false);
                           PressDialogButton(d, IDOK);
                       }}},
                     [&] { Press(g_hColourPercentage, 102); });
    SetPrintPageObserver(nullptr);
    g_PrintPdfPath = nullptr;
    std::remove(pdf.c_str());
    ASSERT_EQ(g_CaughtPages.size(), 4u);
    EXPECT_EQ(g_PrinterDC, nullptr);
    auto swatch = [](int32_t i) {
        uint32_t c = g_PercentColours[i];
        return MakeColour(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
    };
    // The swatch centres of the sheet: colours 0 and 63 in the first column, 64 in the second;
    // the second page holds colour 128 alone.
    for (int copy = 0; copy < 2; ++copy) {
        const CaughtPage& first = g_CaughtPages[size_t(2 * copy)];
        const CaughtPage& second = g_CaughtPages[size_t(2 * copy + 1)];
        auto at = [](const CaughtPage& page, int x, int y) {
            return page.At(x * page.width / 1200, y * page.height / 1700);
        };
        EXPECT_EQ(at(first, 85, 66), swatch(0)) << copy;
        EXPECT_EQ(at(first, 85, 20 * 63 + 66), swatch(63)) << copy;
        EXPECT_EQ(at(first, 635, 66), swatch(64)) << copy;
        EXPECT_EQ(at(second, 85, 66), swatch(128)) << copy;
        EXPECT_EQ(at(second, 85, 20 + 66), MakeColour(255, 255, 255)) << copy;
    }
}

} // namespace

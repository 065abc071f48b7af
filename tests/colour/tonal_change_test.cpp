#include "colour_tool_fixture.h"

#include "colour/colour_entry.h"
#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "colour/tonal_change.h"
#include "shell/main_window.h"

#include "platform/controls.h"

namespace {

// Framed pixels (8..11, 6): the group (100, 50, 20), (110, 60, 30), a grey (90, 90, 90)
// and (250, 10, 128); each is given as red, green, blue.
struct TonalChange : ColourToolTest {
    void Collect(bool grayTone = false) {
        MakeIrregularFrame();
        SetPixel(8, 6, 20, 50, 100);
        SetPixel(9, 6, 30, 60, 110);
        SetPixel(10, 6, 90, 90, 90);
        SetPixel(11, 6, 128, 10, 250);
        before = Image();
        FillTonalChangeSubCommands(TonalChangeSubCommands);
        StartTool(TonalChangeProc);
        ASSERT_NE(g_hTonalDialog, nullptr);
        Press(g_hTonalDialog, kTonalControls.precision3);
        if (grayTone) GrayToneCmd();
        Drag({8, 6}, {11, 6});
        Press(g_hTonalDialog, kTonalControls.enough);
        ASSERT_NE(g_hTonalPanel, nullptr);
        EXPECT_EQ(g_ToolState, 3);
    }
    void SetTarget(int r, int g, int b) {
        const int values[3] = {r, g, b};
        for (int i = 0; i < 3; ++i)
            SetScrollPos(FindChildById(g_hTonalPanel, 101 + i), SB_CTL, 255 - values[i], true);
    }
    uint32_t Rgb(int32_t x, int32_t y) { // 0x00RRGGBB
        return Bgr(x, y);
    }
    std::vector<uint8_t> before;
};

TEST_F(TonalChange, ShowMovesTheGroupByTheTargetAndASecondShowReplacesTheFirst) {
    Collect();
    // Mean of the four: (137, 52, 67).
    EXPECT_EQ(g_TonalTarget, 0x00893443u);
    SetTarget(137, 52, 67);
    Press(g_hTonalPanel, 107); // at the mean nothing changes
    EXPECT_EQ(before, Image());
    SetTarget(255, 0, 67);
    Press(g_hTonalPanel, 107);
    SetTarget(147, 62, 77);
    Press(g_hTonalPanel, 107);
    EXPECT_EQ(Rgb(8, 6), 0x6E3C1Eu);  // (110, 60, 30): the second target alone
    EXPECT_EQ(Rgb(11, 6), 0xFF148Au); // red clamped at 255
    EXPECT_EQ(Rgb(20, 20), before[ImagePixelIndex(20, 20) * 3 + 2] * 0x10000u +
                               before[ImagePixelIndex(20, 20) * 3 + 1] * 0x100u +
                               before[ImagePixelIndex(20, 20) * 3]);
    // Restore Previous goes back to the first target's result.
    SendMessage(g_hTonalPanel, WM_COMMAND, 108, LPARAM(FindChildById(g_hTonalPanel, 108)));
    EXPECT_EQ(Rgb(8, 6), 0xDA0014u);
    // The tool's Undo: back to the sampled look, the Drawing Area's undo does not run.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(before, Image());
    EXPECT_EQ(g_TonalTarget, 0x00893443u);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_hTonalPanel, nullptr);
    EXPECT_EQ(g_hTonalDialog, nullptr);
    EXPECT_EQ(Plane(8, 6) & kColourGroupMark, 0);
}

// The panel's preview shows the 32 x 24 frame in its own proportions, not in its box's.
TEST_F(TonalChange, ThePreviewKeepsTheFramesProportions) {
    Collect();
    ASSERT_NE(g_TonalPreviewBits, nullptr);
    EXPECT_NEAR(double(g_TonalPreviewWidth) / g_TonalPreviewHeight, 32.0 / 24, 0.05);
}

TEST_F(TonalChange, GrayToneKeepsGreysAndMovesTheSlidersTogether) {
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(GrayToneValue(v, v, v), v) << v;
    Collect(true);
    EXPECT_EQ(Rgb(10, 6), 0x5A5A5Au);             // the grey stays grey
    EXPECT_EQ(Rgb(8, 6) >> 16, Rgb(8, 6) & 0xFF); // grey tones
    SendMessage(g_hTonalPanel, WM_VSCROLL, SB_LINEUP, LPARAM(FindChildById(g_hTonalPanel, 102)));
    uint32_t target = TonalSliderTarget(g_hTonalPanel);
    EXPECT_EQ(target >> 16, target & 0xFF);
    EXPECT_EQ(target >> 8 & 0xFF, target & 0xFF);
    // A chip dropped on the swatch is refused while Gray Tone is on.
    EXPECT_EQ(SendMessage(main, UM_TONAL_QUERY, 0, 0), -1);
    GrayToneCmd();
    EXPECT_EQ(before, Image());
}

TEST_F(TonalChange, TypedValuesAreClampedAndAChipSetsTheSliders) {
    Collect();
    const char* typed[3] = {"300", "-4", "abc"};
    for (int i = 0; i < 3; ++i)
        SetWindowText(FindChildById(g_hTonalPanel, 104 + i), typed[i]);
    SetFocus(FindChildById(g_hTonalPanel, 104));
    SendMessage(g_hTonalPanel, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(TonalSliderTarget(g_hTonalPanel), 0x00FF0000u);
    ColourEntry chip = {};
    chip.screen[0] = 3, chip.screen[1] = 2, chip.screen[2] = 1;
    SendMessage(main, UM_TONAL_NOTIFY, 0, LPARAM(&chip));
    EXPECT_EQ(TonalSliderTarget(g_hTonalPanel), 0x00010203u);
    EXPECT_EQ(before, Image()); // nothing changes before "Show"
    Press(g_hTonalPanel, 109);  // Add Colors: collecting again
    EXPECT_EQ(g_hTonalPanel, nullptr);
    EXPECT_EQ(g_ToolState, 1);
}

// Every framed marked pixel, over colours spread to both ends of each channel, takes the change
// of its saved bytes (their grey with Gray Tone) moved by target minus mean, clamped, as the
// one-pixel form computes it.
TEST(TonalChangeCommit, EveryColourMatchesTheOnePixelForm) {
    const uint8_t levels[] = {0,   1,   2,   3,   17,  40,  64,  99,  127, 128, 129, 150, 170,
                              190, 200, 211, 222, 230, 240, 248, 251, 252, 253, 254, 255};
    constexpr int32_t n = int32_t(sizeof levels);
    ASSERT_EQ(AllocTestImage(n * n, n, 1), 1);
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
    for (int32_t i = 0; i < n * n * n; ++i) {
        uint8_t* saved = g_UndoBits + size_t(i) * kBytesPerPixel;
        saved[0] = levels[i % n], saved[1] = levels[i / n % n], saved[2] = levels[i / (n * n)];
        g_FramePlane[i] = kFrameInside | kColourGroupMark;
    }
    const uint8_t means[][3] = {{60, 90, 120}, {0, 0, 0}, {255, 255, 255}};
    const uint32_t targets[] = {0x00A07050u, 0x00FFFFFFu, 0u};
    for (int32_t grayTone : {0, 1})
        for (int k = 0; k < 3; ++k) {
            g_GrayToneOn = grayTone;
            std::memcpy(g_MarkedMeanColour, means[k], 3);
            ApplyTonalChange(targets[k]);
            for (int32_t i = 0; i < n * n * n; ++i) {
                uint8_t expected[3];
                TonalPixel(g_UndoBits + size_t(i) * kBytesPerPixel, targets[k], expected);
                ASSERT_EQ(std::memcmp(g_ImageBits + size_t(i) * kBytesPerPixel, expected, 3), 0)
                    << "pixel " << i << " case " << k << " gray tone " << g_GrayToneOn;
            }
        }
    MakeMarkedGrayTone();
    for (int32_t i = 0; i < n * n * n; ++i) {
        const uint8_t* s = g_UndoBits + size_t(i) * kBytesPerPixel;
        const uint8_t* p = g_ImageBits + size_t(i) * kBytesPerPixel;
        uint8_t grey = uint8_t(GrayToneValue(s[2], s[1], s[0]));
        ASSERT_TRUE(p[0] == grey && p[1] == grey && p[2] == grey) << "pixel " << i;
    }
    g_GrayToneOn = 0;
    g_FrameRect = {-1, -1, -1, -1};
    FreeTestImage();
}

} // namespace

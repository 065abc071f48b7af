// The Colour Finder's chip ladder and its window.
#include "library_window_fixture.h"

#include "../layout/layout_check.h"

#include "colour/colour_finder.h"
#include "colour/colour_state.h"
#include "colour/library_window.h"

#include "platform/controls.h"

#include <string>

namespace {

// Checks the ladder by calling BuildColourFinderChips directly, then drives ColourFinderProc with
// command and mouse messages and reads the outcome from the g_Finder globals and from the picks
// and command ends recorded in s_pickedEntries and s_commandEnds. A window test goes through Open,
// which stores the start colour before it sends UM_COMMAND_START. Click points are worked out from
// layout numbers repeated here, so a moved control or grid has to be followed in this code.
constexpr int kHalfPageRadio = 102;

// Colours are stored blue first; the text puts red first, as the expected strings do.
std::string Rgb(const uint8_t c[4]) {
    return std::to_string(c[2]) + "," + std::to_string(c[1]) + "," + std::to_string(c[0]);
}

TEST(ColourFinderChips, LadderAroundTheStartColour) {
    struct Case {
        uint8_t start[4]; // Blue, Green, Red
        int32_t spread, count, chip;
        const char* rgb;
    };
    // The start colour sits at chip count / 2. Going outwards, each group of three changes red,
    // green, then blue alone by one spread, on a grey shift that grows by one spread per group.
    // Chip 152 of 153 is 76 steps out, 76 = 3 * 25 + 1, so all channels gain 25 and red one more:
    // 154,153,153. Channels stop at 0 and 255.
    const Case cases[] = {
        {{128, 128, 128}, 1, 153, 76, "128,128,128"},
        {{128, 128, 128}, 1, 153, 75, "127,128,128"},
        {{128, 128, 128}, 1, 153, 74, "128,127,128"},
        {{128, 128, 128}, 1, 153, 73, "128,128,127"},
        {{128, 128, 128}, 1, 153, 72, "126,127,127"},
        {{128, 128, 128}, 1, 153, 77, "129,128,128"},
        {{128, 128, 128}, 1, 153, 152, "154,153,153"},
        {{128, 128, 128}, 1, 153, 0, "102,103,103"},
        {{0, 0, 0}, 255, 153, 0, "0,0,0"},
        {{0, 0, 0}, 255, 153, 75, "0,0,0"},
        {{0, 0, 0}, 255, 153, 77, "255,0,0"},
        {{0, 0, 0}, 255, 153, 80, "255,255,255"},
        {{128, 128, 128}, 1, 81, 40, "128,128,128"},
        {{128, 128, 128}, 1, 81, 80, "142,141,141"},
    };
    for (const Case& c : cases) {
        BuildColourFinderChips(c.start, c.spread, c.count);
        EXPECT_EQ(Rgb(g_FinderChips[c.chip]), c.rgb) << c.chip << " spread " << c.spread;
    }
}

struct ColourFinderTest : LibraryWindowTest {
    void TearDown() override {
        // Sent even when a test has already ended the command, so the procedure must accept a
        // second end.
        ColourFinderProc(nullptr, UM_COMMAND_END, 0, 0);
        LibraryWindowTest::TearDown();
    }
    WindowHandle Open(uint8_t red, uint8_t green, uint8_t blue) {
        g_CurrentColour[0] = blue, g_CurrentColour[1] = green, g_CurrentColour[2] = red;
        ColourFinderProc(nullptr, UM_COMMAND_START, 0, 0);
        return g_hColourFinder;
    }
    // A point 5 units inside chip v: nine chips to a row, 63 units apart across and 30 down. Chip
    // 72 is row 8, column 0, at (21, 296) before scaling.
    static Point ChipPoint(int v) {
        return {ScaleX(16 + 63 * (v % 9) + 5), ScaleY(51 + 30 * (v / 9) + 5)};
    }
};

TEST_F(ColourFinderTest, TheWindowHoldsItsChipsAndRadiosAtBothScreenSizes) {
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        // Must precede Open, so that the window and the rectangles checked below use the same
        // scale.
        SetUiMetrics(width, height);
        WindowHandle window = Open(128, 128, 128);
        ASSERT_TRUE(window);
        Rect client;
        GetClientRect(window, &client);
        EXPECT_TRUE(Inside(ScaledRect(16, 51, 8 * 63 + 55, 17 * 30), client)) << width;
        EXPECT_TRUE(ChildrenOutside(window).empty()) << width;
        std::vector<std::string> faults = layout::Faults(window);
        EXPECT_TRUE(faults.empty()) << width << layout::Joined(faults);
        ColourFinderProc(nullptr, UM_COMMAND_END, 0, 0);
    }
    SetUiMetrics(1024, 768);
}

TEST_F(ColourFinderTest, ClicksPickAndRecentreChips) {
    WindowHandle w = Open(128, 128, 128);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(g_FinderChipCount, kFinderFullPage);
    Point p = ChipPoint(72);
    Click(w, p.x, p.y);
    ASSERT_EQ(s_pickedEntries.size(), 1u);
    EXPECT_EQ(Rgb(s_pickedEntries[0].screen), "126,127,127");
    EXPECT_EQ(Rgb(s_pickedEntries[0].printer), "126,127,127");
    // A right click on the start swatch above the grid does nothing; on a chip it recentres.
    SendMessage(w, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(ScaleX(16 + 4 * 63 + 5), ScaleY(15)));
    EXPECT_EQ(Rgb(g_FinderStartColour), "128,128,128");
    SendMessage(w, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(p.x, p.y));
    EXPECT_EQ(Rgb(g_FinderStartColour), "126,127,127");
    // The clicked colour became the start, so the rebuilt ladder has it in the middle, chip 76,
    // and no longer at 72.
    EXPECT_EQ(Rgb(g_FinderChips[76]), "126,127,127");
    Click(w, ScaleX(601 + 5), ScaleY(488 + 5));
    EXPECT_EQ(s_commandEnds, 1);
}

TEST_F(ColourFinderTest, HalfPageKeepsStartAndSpread) {
    WindowHandle w = Open(128, 128, 128);
    ASSERT_NE(w, nullptr);
    Rect more = ScaledRect(624, 320, 37, 34);
    Click(w, more.left + 2, more.top + 2);
    EXPECT_EQ(g_FinderSpread, 2);
    WindowHandle half = FindChildById(w, kHalfPageRadio);
    // BM_SETCHECK neither notifies the parent nor clears the other radio, so both checks and the
    // WM_COMMAND are sent by hand.
    SendMessage(half, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(FindChildById(w, 101), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessage(w, WM_COMMAND, kHalfPageRadio, LPARAM(half));
    EXPECT_EQ(g_FinderChipCount, kFinderHalfPage);
    EXPECT_EQ(g_FinderSpread, 2);
    EXPECT_EQ(Rgb(g_FinderChips[40]), "128,128,128");
    // Chip 81 would open row 9, just under the half page's last chip, 80; a click there must pick
    // nothing.
    Point below = ChipPoint(81);
    Click(w, below.x, below.y);
    EXPECT_TRUE(s_pickedEntries.empty());
}

TEST_F(ColourFinderTest, SpreadStopsAtItsLimits) {
    WindowHandle w = Open(10, 20, 30);
    ASSERT_NE(w, nullptr);
    Rect more = ScaledRect(624, 320, 37, 34), less = ScaledRect(624, 352, 37, 34);
    Click(w, less.left + 2, less.top + 2);
    EXPECT_EQ(g_FinderSpread, 1);
    g_FinderSpread = 255;
    // Only the button press is sent, because the release clears g_FinderRepeat before it could be
    // read. At the limit no repeat starts; below it, the press steps at once and leaves the repeat
    // set.
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(more.left + 2, more.top + 2));
    EXPECT_EQ(g_FinderSpread, 255);
    EXPECT_EQ(g_FinderRepeat, 0);
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(less.left + 2, less.top + 2));
    EXPECT_EQ(g_FinderSpread, 254);
    EXPECT_EQ(g_FinderRepeat, 2);
    SendMessage(w, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(g_FinderRepeat, 0);
}

} // namespace

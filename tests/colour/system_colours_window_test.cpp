// The System Colours window over a small system library, driven by clicks and keys.
#include "library_window_fixture.h"

#include "../layout/layout_check.h"

#include "colour/colour_box_area.h"
#include "colour/library_window.h"
#include "colour/system_colour_library.h"
#include "colour/system_colours_window.h"

#include <string>

namespace {

constexpr int kPageField = 101;

struct SystemColoursTest : LibraryWindowTest {
    WindowHandle window = nullptr;
    void TearDown() override {
        // A test may have no window, or may have destroyed it and set the pointer to null.
        if (window) DestroyWindow(window);
        LibraryWindowTest::TearDown();
    }
    // `pages` entries, page p running from grey p to white and from red to blue.
    void Open(int pages) {
        std::string text;
        for (int p = 0; p < pages; ++p) {
            std::string g = std::to_string(p);
            // Twelve numbers make one page: two ramps, each given by the red, green and blue of
            // its start and its end. Page 4 begins with 4,4,4 and 255,255,255.
            text += g + "," + g + "," + g + ",255,255,255,255,0,0,0,0,255\r\n";
        }
        // The library has to be on disk before the window is created, since a missing one yields a
        // warning and no window.
        Put(user + "syslib.cod", text);
        window = CreateSystemColourLibraryWindow(main);
        ASSERT_NE(window, nullptr);
    }
};

TEST_F(SystemColoursTest, MissingLibraryShowsTheWarningAndNoWindow) {
    int before = s_boxesAnswered;
    // The answer is arranged beforehand, because the box appears inside the call that follows. The
    // counter is compared with its earlier value and not with 1.
    AnswerNextBox();
    EXPECT_EQ(CreateSystemColourLibraryWindow(main), nullptr);
    EXPECT_EQ(s_boxesAnswered, before + 1);
}

// The page area, the page field and the buttons beside them lie in the window at both sizes.
TEST_F(SystemColoursTest, TheWindowHoldsItsPagesAndFieldAtBothScreenSizes) {
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        // The metrics come before Open so that the window is built at the scale under test.
        SetUiMetrics(width, height);
        Open(3);
        Rect client;
        GetClientRect(window, &client);
        // The grid is eight columns 63 apart, the last 55 wide, and sixteen rows of 30: 496 x 480
        // units from (16, 27).
        EXPECT_TRUE(Inside(ScaledRect(16, 27, 7 * 63 + 55, 16 * 30), client)) << width;
        EXPECT_TRUE(ChildrenOutside(window).empty()) << width;
        std::vector<std::string> faults = layout::Faults(window);
        EXPECT_TRUE(faults.empty()) << width << layout::Joined(faults);
        DestroyWindow(window);
        // Cleared so that TearDown does not destroy the same window again if a later step stops
        // the test.
        window = nullptr;
    }
    SetUiMetrics(1024, 768);
}

TEST_F(SystemColoursTest, PageFieldTakesOnlyPagesOfTheLibrary) {
    Open(6);
    struct Case {
        const char* typed;
        int boxes;
        int32_t page;
    };
    // Typed pages count from 1 and the stored page from 0, so "3" gives 2. A refused entry shows
    // one box and leaves the page of the row before, which makes the order of the rows matter.
    // "2x" is refused although it begins with a valid page, and the last number is too large for
    // 64 bits.
    const Case cases[] = {{"3", 0, 2},
                          {"0", 1, 2},
                          {"7", 1, 2},
                          {"6", 0, 5},
                          {"-1", 1, 5},
                          {"2x", 1, 5},
                          {"99999999999999999999", 1, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnterInField(window, kPageField, c.typed), c.boxes) << c.typed;
        EXPECT_EQ(g_SystemColourPage, c.page) << c.typed;
    }
}

TEST_F(SystemColoursTest, PageAndTabButtonsStopAtTheirLimits) {
    Open(3);
    Rect pageUp = ScaledRect(276, 512, 34, 37), pageDown = ScaledRect(242, 512, 34, 37);
    Rect tabRight = ScaledRect(606, 364, 10, 13), tabLeft = ScaledRect(520, 364, 10, 13);
    Click(window, pageDown.left + 2, pageDown.top + 2);
    EXPECT_EQ(g_SystemColourPage, 0);
    // Four clicks on three pages: the last two must leave the page at index 2.
    for (int i = 0; i < 4; ++i)
        Click(window, pageUp.left + 2, pageUp.top + 2);
    EXPECT_EQ(g_SystemColourPage, 2);
    // Fewer than five pages: the first tab stays at 0 either way.
    Click(window, tabRight.left + 2, tabRight.top + 2);
    Click(window, tabLeft.left + 2, tabLeft.top + 2);
    EXPECT_EQ(g_SystemColourFirstTab, 0);
    // A tab without a page takes no click; a tab with one shows it.
    Click(window, ScaleX(529 + 15 * 4 + 2), ScaleY(366));
    EXPECT_EQ(g_SystemColourPage, 2);
    // Tabs are 15 units apart from 529, so this point lies 2 units inside the second tab, which
    // shows page index 1.
    Click(window, ScaleX(529 + 15 + 2), ScaleY(366));
    EXPECT_EQ(g_SystemColourPage, 1);
    EXPECT_EQ(g_SystemColourRepeat, 0);
}

TEST_F(SystemColoursTest, HeldPageUpRepeatsOnlyOverTheButton) {
    Open(8);
    Rect pageUp = ScaledRect(276, 512, 34, 37);
    // No button-up follows, so the button counts as held: the page turns once at the press and the
    // repeat is armed.
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(pageUp.left + 2, pageUp.top + 2));
    EXPECT_EQ(g_SystemColourPage, 1);
    EXPECT_EQ(g_SystemColourRepeat, 2);
    Point over = {pageUp.left + 5, pageUp.top + 5};
    ClientToScreen(window, &over);
    // The timer message carries no position, so the window goes by the cursor, which is set in
    // screen coordinates. Sending WM_TIMER by hand spares the test any waiting.
    SetCursorPos(over);
    SendMessage(window, WM_TIMER, 100, 0);
    EXPECT_EQ(g_SystemColourPage, 2);
    Point off = {pageUp.left - 100, pageUp.top - 100};
    ClientToScreen(window, &off);
    SetCursorPos(off);
    SendMessage(window, WM_TIMER, 100, 0);
    EXPECT_EQ(g_SystemColourPage, 2);
    // Leaving the button only pauses the repeat; back over it, the next tick turns the page again.
    SetCursorPos(over);
    SendMessage(window, WM_TIMER, 100, 0);
    EXPECT_EQ(g_SystemColourPage, 3);
    SendMessage(window, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(g_SystemColourRepeat, 0);
}

TEST_F(SystemColoursTest, SwatchClickSendsItsColourAndExitEndsTheCommand) {
    Open(2);
    // The grey ramp has 64 swatches from 0 to 255, about 4 a step, so swatch 1 is grey 4. Eight
    // swatches to a row put swatch 64 first in the ninth row, where the red to blue ramp starts.
    Click(window, ScaleX(16 + 63 * 1 + 2), ScaleY(27 + 2));           // swatch 1, grey 4
    Click(window, ScaleX(16 + 63 * 0 + 2), ScaleY(27 + 30 * 8 + 25)); // swatch 64's label
    Click(window, ScaleX(10), ScaleY(20));                            // outside the grid
    ASSERT_EQ(s_pickedEntries.size(), 2u);
    EXPECT_EQ(s_pickedEntries[0].screen[2], 4);
    EXPECT_EQ(s_pickedEntries[0].printer[2], 4);
    EXPECT_EQ(s_pickedEntries[0].flag, 0);
    // Screen bytes are stored blue, green, red, so pure red is 255 at index 2 and 0 at index 0.
    EXPECT_EQ(s_pickedEntries[1].screen[2], 255);
    EXPECT_EQ(s_pickedEntries[1].screen[0], 0);
    Click(window, ScaleX(537 + 5), ScaleY(488 + 5));
    EXPECT_EQ(s_commandEnds, 1);
}

TEST_F(SystemColoursTest, ColourLibrariesCommandOpensAndClosesTheWindow) {
    Put(user + "syslib.cod", "1,2,3,4,5,6,7,8,9,10,11,12");
    ClrCardStoreProc(nullptr, UM_COMMAND_START, 0, 0);
    ASSERT_NE(g_hLibraryWindow, nullptr);
    // The count goes by library entries: one line holds two ramps but counts 1, even without a
    // line break at its end.
    EXPECT_EQ(g_SystemColourRampCount, 1);
    ClrCardStoreProc(nullptr, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_hLibraryWindow, nullptr);
    EXPECT_EQ(g_SystemColourRampCount, 0);
}

} // namespace

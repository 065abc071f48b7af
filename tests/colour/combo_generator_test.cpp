/*
 * Drives the colour combination tool through window messages, keys and clicks, and reads the
 * outcome from global state, window texts and message boxes. The frame on the image becomes a base
 * of distinct colours; a pool starts as a copy of that base and grows with picked colours; a combo
 * number is turned into an ordered choice of pool entries and written to the base's colour table.
 * The order matters: the frame is painted and the command started before the base is taken. The
 * numbering of arrangements is tested apart, without the fixture.
 */
#include "colour_tool_fixture.h"

#include "colour/checked_text.h"
#include "colour/chip_grid.h"
#include "colour/combo_generator.h"
#include "colour/combo_pattern.h"
#include "colour/combo_tool.h"
#include "drawarea/overlay.h"
#include "file/floating_image.h"
#include "shell/panes.h"

#include "platform/controls.h"

namespace {

// COLORREFs of the three base colours painted into the frame (8, 6)-(20, 12).
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

struct ColourCombo : ColourToolTest {
    void SetUp() override {
        ColourToolTest::SetUp();
        FillClrComSubCommands(ClrComSubCommands);
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        FreeComboBase();
        // The popup's handle lives in the state that the next line wipes, so the window has to be
        // destroyed first or its handle would be lost.
        if (g_ComboState.hPreviousNext) DestroyWindow(g_ComboState.hPreviousNext);
        g_ComboState = ComboState{};
        // 0 is a real image column, so -1 has to be set after the reset for the next test to start
        // with a float that has no place.
        g_ComboState.floatRect.left = -1;
    }
    static void Paint(int32_t x, int32_t y, uint32_t c) {
        // A COLORREF keeps red in its low byte, so the shifts hand over blue, green, red: kRed,
        // 0x0000FF, goes out as 0, 0, 255.
        SetPixel(x, y, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    }
    // Columns 8..11 red, 12..15 green, 16..19 blue; row 6 is the frame's top row.
    void ThreeColourFrame() {
        // Right and bottom are exclusive here: the loops fill 12 x 6 pixels, which is the pattern
        // width of 12 checked later.
        g_FrameRect = {8, 6, 20, 12};
        for (int32_t y = 6; y < 12; ++y)
            for (int32_t x = 8; x < 20; ++x)
                Paint(x, y, x < 12 ? kRed : x < 16 ? kGreen : kBlue);
    }
    // As a knit card will start it: the record, then its first sub-command (Get Base Pattern).
    void StartWithBase() {
        // The frame must hold its colours before the sub-command reads them. A failing ASSERT in
        // this helper leaves the helper but not the test that called it.
        ThreeColourFrame();
        SendMessage(main, UM_COMMAND_START, 0, LPARAM(&g_ClrComRecord));
        ASSERT_EQ(g_ToolProc, ClrComProc);
        ASSERT_EQ(g_SubCommandCount, 4);
        SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, 1, 0);
        EXPECT_EQ(ClrComSubCommands[1].state, 0);
        ASSERT_EQ(g_ComboBase.baseCount, 3);
        // The tool shows the fit view; the clicks of the fixture assume the 1:1 view.
        g_ZoomLevel = 1;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    }
    static std::string FormatLine(int kept, int count) {
        // The first number is the combo counted from one, so combo 3 of 6 is listed with 4 and 6.
        return FormatUiText(229, {std::to_string(kept), std::to_string(count)});
    }
    void Key(int key) { SendMessage(g_hDrawArea, UM_TOOL_KEY, key, 0); }
    static std::vector<uint32_t> Table() {
        // Returns a copy, so a colouring kept by a test stays comparable after later steps
        // overwrite the table.
        return {g_ComboBase.colourTable, g_ComboBase.colourTable + g_ComboBase.baseCount};
    }
};

// An arrangement is an ordered choice of k out of m items without repeats. Number 3 of 2 out of 3:
// each first item covers two numbers, so 3 / 2 gives item 1, and remainder 1 picks the second of
// the items left, 0 and 2, giving {1, 2}.
TEST(ComboArrangements, CountsAndUnrankingFollowTheLexicographicOrder) {
    const uint8_t expected[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    for (int n = 0; n < 6; ++n) {
        uint8_t out[2] = {9, 9};
        ASSERT_EQ(UnrankArrangement(2, 3, n, out), 1);
        EXPECT_EQ(out[0], expected[n][0]) << n;
        EXPECT_EQ(out[1], expected[n][1]) << n;
    }
    // A number equal to the count, a negative one and k greater than m are refused with 0, and the
    // output keeps its filler 9.
    uint8_t untouched[2] = {9, 9};
    EXPECT_EQ(UnrankArrangement(2, 3, 6, untouched), 0);
    EXPECT_EQ(UnrankArrangement(2, 3, -1, untouched), 0);
    EXPECT_EQ(UnrankArrangement(3, 2, 0, untouched), 0);
    EXPECT_EQ(untouched[0], 9);
    const struct {
        int32_t k, m, count;
    } counts[] = {{3, 3, 6}, {3, 4, 24}, {12, 12, 479001600}, {13, 13, 0}, {0, 5, 1}, {1, 95, 95}};
    // 12! = 479001600 still fits 32 signed bits, while 13! = 6227020800 does not and is reported
    // as 0. Choosing nothing counts as one arrangement.
    for (const auto& c : counts)
        EXPECT_EQ(CountArrangements(c.k, c.m), c.count) << c.k << " of " << c.m;
    // The last of the twelve-colour combos is reached in one step: all items reversed.
    uint8_t last[12];
    ASSERT_EQ(UnrankArrangement(12, 12, 479001599, last), 1);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(last[i], 11 - i);
}

TEST_F(ColourCombo, ThreeColoursGiveSixCombosThatTheArrowKeysWalk) {
    StartWithBase();
    EXPECT_EQ(Table(), (std::vector<uint32_t>{kRed, kGreen, kBlue}));
    EXPECT_EQ(g_OverlayMode, 4);
    EXPECT_EQ(g_ComboPatternIndices, g_ComboBase.indexPlane);
    // The overlay uses the base's own table, so a step that rewrites the table recolours the
    // pattern without handing over a new one.
    EXPECT_EQ(g_CurrentComboColours, g_ComboBase.colourTable);
    EXPECT_EQ(g_ComboPatternWidth, 12);
    EXPECT_EQ(g_ComboState.comboCount, 6);
    Key(VK_RIGHT);
    // The pool starts in base order, so number 1, {0, 2, 1}, reads red, blue, green. Number 5, {2,
    // 1, 0}, is the last one, and a step past it beeps instead of wrapping round.
    EXPECT_EQ(Table(), (std::vector<uint32_t>{kRed, kBlue, kGreen}));
    for (int i = 0; i < 4; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(g_ComboState.currentCombo, 5);
    EXPECT_EQ(Table(), (std::vector<uint32_t>{kBlue, kGreen, kRed}));
    int beeps = BeepCount();
    Key(VK_RIGHT);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_ComboState.currentCombo, 5);
    // Undo is refused while the command runs.
    EXPECT_EQ(ClrComProc(g_hDrawArea, UM_UNDO, 0, 0), -1);

    uint32_t added = 0x123456;
    Pick(added);
    EXPECT_EQ(g_ComboState.poolCount, 4);
    // Three positions filled from four pool colours give 4 * 3 * 2 = 24. The numbering has
    // changed, so the walk starts again at 0.
    EXPECT_EQ(g_ComboState.comboCount, 24);
    EXPECT_EQ(g_ComboState.currentCombo, 0);
    Pick(added); // already in the pool
    EXPECT_EQ(g_ComboState.poolCount, 4);
}

TEST_F(ColourCombo, ABaseIndexIsToggledByAClickOnThePatternAndStepsNeedSources) {
    StartWithBase();
    // The overlay is centred in the 64 x 48 image: (26, 21)-(38, 27); column 4 is green.
    EXPECT_EQ(g_OverlayRect, (Rect{26, 21, 38, 27}));
    // x 30 less the overlay's left 26 is pattern column 4, a green pixel with base index 1. Two
    // positions and two items remain, hence 2 combos.
    Click({30, 22});
    EXPECT_EQ(g_ComboState.participates[1], 0);
    EXPECT_EQ(g_ComboState.positionCount, 2);
    EXPECT_EQ(g_ComboState.comboCount, 2);
    // Keep All Colors clears every flag: a step then says there is no source colour.
    for (int i = 0; i < 3; ++i)
        g_ComboState.participates[i] = 0;
    // Flags written directly bypass the recount that a click brings, so the counts have to be
    // refreshed by hand.
    RecountCombos();
    EXPECT_EQ(AnsweringBox([&] { Key(VK_RIGHT); }), UiText(28));
}

TEST_F(ColourCombo, TheSelectionWindowTogglesTheChipUnderTheCursorAndItsButtonsSetAll) {
    StartWithBase();
    for (uint32_t c = 1; c <= 20; ++c) // chips in the third row too
        Pick(c);
    WindowHandle w = g_ComboState.hSelection;
    ASSERT_NE(w, nullptr);
    Rect client;
    GetClientRect(w, &client);
    auto clickAt = [&](const Rect& r) {
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON,
                    MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // The pool now holds 3 + 20 colours, indices 0 to 22. Chips 20 and 11 must keep their flags,
    // which catches a hit that is off by one chip or by ten.
    clickAt(ColourChipGridRect(client, 21));
    EXPECT_EQ(g_ComboState.participates[21], 0);
    EXPECT_EQ(g_ComboState.participates[20], 1);
    EXPECT_EQ(g_ComboState.participates[11], 1);
    ChipGridButtons buttons = LayoutChipGridButtons(client);
    clickAt(buttons.none);
    EXPECT_EQ(g_ComboState.positionCount, 0);
    EXPECT_EQ(g_ComboState.itemCount, 0);
    clickAt(buttons.all);
    EXPECT_EQ(g_ComboState.itemCount, 23);
    // Positions stay at the three base colours however large the pool is, so 23 items give 23 * 22
    // * 21 = 10626.
    EXPECT_EQ(g_ComboState.comboCount, 23 * 22 * 21);
    // The popup steps as the right arrow does and shows the combo's number.
    WindowHandle popup = g_ComboState.hPreviousNext;
    ASSERT_NE(popup, nullptr);
    // The horizontal place follows the UI scale. The button is pressed and released at the same
    // point.
    LPARAM next = MakeLParam(int(150 * g_UiScaleX), 5);
    SendMessage(popup, WM_LBUTTONDOWN, MK_LBUTTON, next);
    SendMessage(popup, WM_LBUTTONUP, 0, next);
    EXPECT_EQ(g_ComboState.currentCombo, 1);
    char text[64] = "";
    GetWindowText(FindChildById(popup, 113), text, sizeof text);
    EXPECT_STREQ(text, "Combo 2 of 10626");
}

TEST_F(ColourCombo, NinetyFiveCombosStepByNineWithTheUpAndDownArrows) {
    g_FrameRect = {8, 6, 10, 8};
    for (int32_t y = 6; y < 8; ++y)
        for (int32_t x = 8; x < 10; ++x)
            Paint(x, y, kRed);
    StartTool(ClrComProc);
    // A frame of one colour has one position, so each pool colour is a combo: red plus 94 picks
    // makes 95. None of the values 1 to 94 equals red, 255, so no pick is dropped as a duplicate.
    GetPatComboCmd();
    for (uint32_t c = 1; c <= 94; ++c)
        Pick(c);
    ASSERT_EQ(g_ComboState.comboCount, 95);
    Key(VK_DOWN);
    EXPECT_EQ(g_ComboState.currentCombo, 9);
    // Pool entry 0 is red and entry n is the pick n, so combo 9 shows the colour value 9.
    EXPECT_EQ(g_ComboBase.colourTable[0], 9u);
    Key(VK_DOWN);
    Key(VK_UP);
    EXPECT_EQ(g_ComboState.currentCombo, 9);
    EXPECT_EQ(g_ComboState.direction, 0);
}

TEST_F(ColourCombo, KeptCombosAreListedNewestFirstAndALineBringsOneBack) {
    StartWithBase();
    WindowHandle list = FindChildById(g_hFunctionStatusArea, 101);
    ASSERT_NE(list, nullptr);
    std::vector<std::vector<uint32_t>> kept;
    for (int i = 0; i < 3; ++i) {
        Key(VK_RIGHT);
        KeepComboCmd();
        kept.push_back(Table());
    }
    SendMessage(g_hFunctionStatusArea, WM_PAINT, 0, 0);
    DispatchPendingMessages(1000);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    char line[64] = "";
    SendMessage(list, LB_GETTEXT, 0, LPARAM(line));
    EXPECT_EQ(std::string(line), FormatLine(4, 6));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // As in Win32, LB_SETCURSEL does not notify the parent, so the selection message is sent by
    // hand.
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, MakeWParam(101, LBN_SELCHANGE), LPARAM(list));
    EXPECT_EQ(Table(), kept[1]);
    // The restored colours are put into the pool at the base indices, which makes the restored
    // colouring number 0 of the new numbering.
    EXPECT_EQ(g_ComboState.currentCombo, 0);
    for (int i = 0; i < 3; ++i) // the pool holds the restored colouring at the base indices
        EXPECT_EQ(uint32_t(g_ComboState.pool[i]), kept[1][i]);

    // The same combo is kept again and again here: duplicates take up places, and without that
    // this loop would never end.
    while (g_ComboStore.count < kComboStoreSize)
        KeepComboCmd();
    int beeps = BeepCount();
    KeepComboCmd(); // the 51st keeps nothing
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_ComboStore.count, kComboStoreSize);
}

TEST_F(ColourCombo, TwoHundredAndOneColoursKeepThePreviousBase) {
    StartWithBase();
    KeepComboCmd();
    g_FrameRect = {0, 0, 64, 48}; // the fixture's gradient holds far more colours
    // Refusing the new frame must leave the base, the kept combos and the pool as they were, so
    // the earlier work is still there.
    EXPECT_EQ(AnsweringBox([] { GetPatComboCmd(); }), UiText(26));
    EXPECT_EQ(g_ComboBase.baseCount, 3);
    EXPECT_EQ(g_ComboStore.count, 1);
    EXPECT_EQ(g_ComboState.poolCount, 3);
    g_FrameRect = {-1, -1, -1, -1};
    EXPECT_EQ(AnsweringBox([] { GetPatComboCmd(); }), UiText(1));
    EXPECT_EQ(AnsweringBox([] { AutoComboCmd(); }), UiText(1384));
}

TEST_F(ColourCombo, APastedComboIsPutDownByAClickAndTheBaseSurvivesTwoPastes) {
    StartWithBase();
    Key(VK_RIGHT); // red, blue, green
    CpCurComboCmd();
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_OverlayMode, 1);
    Click({30, 30}); // not shown anywhere yet: nothing is put down
    EXPECT_EQ(g_ToolState, 2);
    Move({40, 30});
    // The float is centred on the cursor with inclusive edges: 40 - 12 / 2 = 34 and 34 + 12 - 1 =
    // 45; 30 - 6 / 2 = 27 and 27 + 6 - 1 = 32.
    EXPECT_EQ(g_ComboState.floatRect, (Rect{34, 27, 45, 32}));
    Click({40, 30});
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_OverlayMode, 4);
    EXPECT_EQ(Bgr(34, 27), 0xFF0000u); // 0x00RRGGBB: red, then blue, then green
    // Column 38 is four pixels into the float, the first one of base index 1, which is blue in
    // this combo.
    EXPECT_EQ(Bgr(38, 27), 0x0000FFu);
    EXPECT_EQ(Bgr(45, 32), 0x00FF00u);
    CpCurComboCmd();
    Move({20, 20});
    SendMessage(main, UM_COMMAND_END, 0, 0); // the float is discarded
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    ThreeColourFrame();
    StartTool(ClrComProc);
    GetPatComboCmd();
    EXPECT_EQ(g_ComboBase.baseCount, 3);
}

TEST_F(ColourCombo, ACyclingStepShowsTheComboAndStopsAtTheEnd) {
    StartWithBase();
    ComboState& s = g_ComboState;
    s.cycling = 1, s.direction = 1, s.currentCombo = 4;
    // The step shows currentCombo and then moves it on, so the field names the combo to show next:
    // from 4 it shows blue, red, green and leaves 5.
    CycleComboStep();
    EXPECT_EQ(Table(), (std::vector<uint32_t>{kBlue, kRed, kGreen}));
    EXPECT_EQ(s.currentCombo, 5);
    CycleComboStep();
    EXPECT_EQ(s.currentCombo, 6);
    EXPECT_EQ(s.cycling, 1);
    CycleComboStep(); // 6 is no combo: the worker stops on the last
    EXPECT_EQ(s.cycling, 0);
    EXPECT_EQ(s.currentCombo, 5);
    EXPECT_EQ(AnsweringBox([] {
                  g_ComboState.cycling = 1;
                  KeepComboCmd();
              }),
              UiText(1147));
    // The flag was raised by hand, so it is lowered by hand before the teardown runs.
    s.cycling = 0;
}

} // namespace

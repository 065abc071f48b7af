// The Repeat command through the main window: its button, its mode toggles and the mode a fresh
// Repeat resumes in.
#include "../drawarea/fixture.h"
#include "../support/frame_plane.h"
#include "../tools/tools_window_fixture.h"

#include "frame/frame_state.h"
#include "repeat/repeat_percent_box.h"
#include "repeat/repeat_readout.h"
#include "repeat/repeat_tool.h"
#include "shell/function_status_area.h"
#include "shell/ui_painters.h"
#include "tools/measure_units.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/test_input.h"

#include <cstring>

namespace {

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Drives Repeat by clicks on the real buttons, over a 10 x 10 frame at (20, 20). With sides of 10,
// a percentage turns into an easy pixel amount: 50 % is 5 pixels and 30 % is 3.
class RepeatWindowTest : public ToolWindowTest {
  protected:
    const Rect frame = {20, 20, 30, 30};
    void SetUp() override {
        ToolWindowTest::SetUp();
        // A fresh Repeat resumes in the mode left here, so it must be 0 for the button to start
        // RepeatProc.
        g_RepeatDropShiftMode = 0;
        MarkFramePlane(frame);
        SetFrameRect(frame.left, frame.top, frame.right, frame.bottom);
        MarkFrameBorder(frame.left, frame.top, frame.right, frame.bottom);
    }
    // The mode, the two toggles and both percentages are globals that outlive the window, so they
    // are put back for the next test.
    void TearDown() override {
        ToolWindowTest::TearDown();
        g_RepeatDropShiftMode = 0;
        RepeatSubCommands[kReptShift].state = RepeatSubCommands[kReptHalfDrop].state = 0;
        g_RepeatShiftPercent = g_RepeatDropPercent = 50.0;
    }
    static void Press(WindowHandle window, Point p) {
        InjectClick(window, p);
        DispatchPendingMessages(1000);
    }
    // Clicks the middle of the button's own rectangle, so the command area has to find the record
    // from the point.
    static void PressRepeatButton() {
        for (CommandRecord& r : NormalCard1) {
            if (std::string(r.nameUp) == "Repeat") Press(g_hCommandArea, Centre(r.rect));
        }
    }
    // Records count from 1 here and button places from 0, so record 1 is the button at place 0.
    static void PressSubCommand(int record) {
        Rect client;
        GetClientRect(g_hFunctionStatusArea, &client);
        Press(g_hFunctionStatusArea, Centre(GetSubCommandButtonRect(client, record - 1)));
    }
    static Bgr At(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
};

TEST_F(RepeatWindowTest, ButtonStartsRepeatAndAClickWritesTheTilesAndMakesThemTheFrame) {
    PressRepeatButton();
    ASSERT_EQ(g_ToolProc, RepeatProc);
    ASSERT_EQ(g_ToolState, 1);
    std::vector<uint8_t> before = ImageCopy();
    Click({44, 51});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    // The tiles run from the frame's corner up to and including the clicked pixel. As right and
    // bottom are exclusive, (44, 51) gives 45 and 52.
    EXPECT_EQ(g_FrameRect, (Rect{20, 20, 45, 52}));
    const uint8_t* p = before.data() + ImagePixelIndex(23, 25) * kBytesPerPixel;
    // Offset (23, 25) from the frame's corner is (3, 5) within a 10 x 10 tile, so the pixel comes
    // from (23, 25).
    EXPECT_EQ(At(43, 45), (Bgr{p[0], p[1], p[2]}));
}

TEST_F(RepeatWindowTest, TheReadoutShowsTheFactorsInEveryUnit) {
    PressRepeatButton();
    // The repeat now spans 25 x 32 pixels, which is 2.50 and 3.20 tiles of 10 x 10.
    Mouse(WM_MOUSEMOVE, {44, 51});
    struct UnitCase {
        int32_t unit;
        const char* tileWidth;
        const char* repeatWidth;
    };
    int32_t resolution = g_Resolution;
    g_Resolution = 100;
    // At a resolution of 100, 10 pixels are 0.10 and 25 pixels are 0.25 in unit 0. Unit 1 is 2.54
    // times that, so 0.635 shows as 0.64. Unit 2 drops the fraction, 2.54 to 2 and 6.35 to 6, and
    // unit 3 shows the pixels themselves.
    const UnitCase cases[] = {
        {0, "0.10", "0.25"}, {1, "0.25", "0.64"}, {2, "2", "6"}, {3, "10", "25"}};
    for (const UnitCase& c : cases) {
        g_MeasureUnit = c.unit;
        // The texts are read only after the panel has been updated for the new unit. The two
        // factors are ratios and must not change with it.
        SendMessage(g_hMainWindow, UM_PANEL_UPDATE, 0, 0);
        DispatchPendingMessages(1000);
        EXPECT_STREQ(RepeatFactorText(0, 0), "2.50") << c.unit;
        EXPECT_STREQ(RepeatFactorText(0, 1), "3.20") << c.unit;
        EXPECT_STREQ(RepeatFactorText(0, 2), c.tileWidth) << c.unit;
        EXPECT_STREQ(RepeatFactorText(0, 4), c.repeatWidth) << c.unit;
    }
    g_MeasureUnit = 0;
    g_Resolution = resolution;
}

// Columns inked outside the panel when the painter draws into a wider picture: on the
// screen the panel's edge or the sub-command strip would cut them.
int InkOutsideThePanel(PanelPainter painter, const Rect& panel) {
    constexpr int kMargin = 80;
    int width = panel.right - panel.left + 2 * kMargin, height = panel.bottom - panel.top;
    uint8_t* bits = nullptr;
    BitmapHandle surface = CreateDibSection(width, height, 24, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(dc, surface);
    BrushHandle ground = CreateSolidBrush(kUiBackground);
    FillRect(dc, {0, 0, width, height}, ground);
    DeleteObject(ground);
    // The panel is moved right by the margin, so what the painter puts left of its own edge still
    // lands in the bitmap.
    painter(nullptr, dc, kMargin, 0, width - kMargin, height);
    int outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < kMargin || x >= width - kMargin)
                outside += GetPixelColour(dc, x, y) != kUiBackground;
    // GDI does not delete a bitmap that is selected into a device context, so the previous one
    // goes back in before the surface is deleted.
    SelectObject(dc, previous);
    DeleteDc(dc);
    DeleteObject(surface);
    return outside;
}

// The factors, their title and the lengths stay inside the panel at both layouts' sizes.
TEST_F(RepeatWindowTest, TheReadoutsDrawNothingOutsideThePanel) {
    for (Point screen : {Point{1024, 768}, Point{1280, 1024}}) {
        SCOPED_TRACE(screen.x);
        // An ASSERT inside a helper leaves only that helper. This wrapper stops the test as well
        // when the window could not be reopened.
        ASSERT_NO_FATAL_FAILURE(ReopenMainForScreen(screen));
        PressRepeatButton();
        Mouse(WM_MOUSEMOVE, {144, 151});
        Rect panel = {0, 0, 0, 0};
        SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&panel));
        for (int32_t unit : {0, 1, 3}) {
            SCOPED_TRACE(unit);
            g_MeasureUnit = unit;
            EXPECT_EQ(InkOutsideThePanel(DrawRepeatFactors, panel), 0);
            EXPECT_EQ(InkOutsideThePanel(DrawDropRepeatFactors, panel), 0);
        }
        // Ends the command so that the next screen size begins with a newly started Repeat.
        SendMessage(main, UM_COMMAND_END, 0, 0);
        DispatchPendingMessages(1000);
    }
    g_MeasureUnit = 0;
    DeleteMainUiFont();
}

TEST_F(RepeatWindowTest, AClickBeforeAnyMoveWritesNothingAndEnds) {
    PressRepeatButton();
    std::vector<uint8_t> before = ImageCopy();
    // The button messages are sent on their own, with no WM_MOUSEMOVE ahead of them, so no repeat
    // size has been chosen yet.
    Mouse(WM_LBUTTONDOWN, {60, 60}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {60, 60});
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_FrameRect, frame);
}

TEST_F(RepeatWindowTest, VerticalDropTakesOverMidCommandAndAFreshRepeatResumesInIt) {
    PressRepeatButton();
    // The move comes first so that a repeat is already under way when the toggle changes the tool.
    Mouse(WM_MOUSEMOVE, {50, 50});
    PressSubCommand(kReptHalfDrop);
    ASSERT_EQ(g_ToolProc, DropRepeatProc);
    EXPECT_EQ(RepeatSubCommands[kReptHalfDrop].state, 1);
    EXPECT_EQ(g_RepeatDropShiftMode, 2);
    // The drop is 50 % of the tile's height of 10.
    EXPECT_EQ(g_DropShiftValue, 5);
    std::vector<uint8_t> before = ImageCopy();
    Click({39, 40});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    // Column 1 of tiles lies 5 rows lower: (35, 26) shows the tile's (25, 21).
    const uint8_t* p = before.data() + ImagePixelIndex(25, 21) * kBytesPerPixel;
    EXPECT_EQ(At(35, 26), (Bgr{p[0], p[1], p[2]}));

    // Ending the command left g_RepeatDropShiftMode at 2, which is what the new Repeat starts
    // from. Pressing the lit toggle then clears the mode and hands over to RepeatProc.
    PressRepeatButton();
    EXPECT_EQ(g_ToolProc, DropRepeatProc);
    EXPECT_EQ(RepeatSubCommands[kReptHalfDrop].state, 1);
    PressSubCommand(kReptHalfDrop);
    EXPECT_EQ(g_ToolProc, RepeatProc);
    EXPECT_EQ(g_RepeatDropShiftMode, 0);
}

TEST_F(RepeatWindowTest, TheDropRepeatFollowsARegistrationThatChangesItsMode) {
    PressRepeatButton();
    PressSubCommand(kReptHalfDrop);
    ASSERT_EQ(g_ToolProc, DropRepeatProc);
    // The two modes keep separate percentages. Mode 1 takes 30 % of the width, 3 pixels, and mode
    // 2 still takes 50 % of the height, 5 pixels.
    g_RepeatShiftPercent = 30.0;
    // A registration made shift: the toggles and the amount follow, the tool stays.
    g_RepeatDropShiftMode = 1;
    SendMessage(g_hMainWindow, UM_REPEAT_CHANGED, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolProc, DropRepeatProc);
    EXPECT_EQ(RepeatSubCommands[kReptShift].state, 1);
    EXPECT_EQ(RepeatSubCommands[kReptHalfDrop].state, 0);
    EXPECT_EQ(g_DropShiftValue, 3);
    g_RepeatDropShiftMode = 2;
    SendMessage(g_hMainWindow, UM_REPEAT_CHANGED, 0, 0);
    EXPECT_EQ(RepeatSubCommands[kReptShift].state, 0);
    EXPECT_EQ(RepeatSubCommands[kReptHalfDrop].state, 1);
    EXPECT_EQ(g_DropShiftValue, 5);
    // Neither: the regular repeat takes over.
    g_RepeatDropShiftMode = 0;
    SendMessage(g_hMainWindow, UM_REPEAT_CHANGED, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolProc, RepeatProc);
    EXPECT_EQ(RepeatSubCommands[kReptShift].state, 0);
    EXPECT_EQ(RepeatSubCommands[kReptHalfDrop].state, 0);
    // The regular repeat is in the same state as just after its button was pressed.
    EXPECT_EQ(g_ToolState, 1);
}

// A missing box reads as an empty text, so comparing with a number also fails when the box is not
// there.
std::string PercentBoxText() {
    char text[32] = {};
    WindowHandle box = FindChildById(g_hFunctionStatusArea, kRepeatPercentBoxId);
    if (box) GetWindowText(box, text, sizeof text);
    return text;
}

// Setting the text alone changes no percentage. The value is taken or dropped when the panel
// receives IDOK or IDCANCEL as a command.
void TypePercent(const char* text, int key) {
    SetWindowText(FindChildById(g_hFunctionStatusArea, kRepeatPercentBoxId), text);
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, WPARAM(key), 0);
    DispatchPendingMessages(1000);
}

TEST_F(RepeatWindowTest, ThePercentBoxSetsTheModesPercentAndRefusesValuesOutsideTheOpenRange) {
    PressRepeatButton();
    // The regular repeat has no percentage, so the box exists only once a toggle is on.
    EXPECT_EQ(FindChildById(g_hFunctionStatusArea, kRepeatPercentBoxId), nullptr);
    PressSubCommand(kReptHalfDrop);
    EXPECT_EQ(PercentBoxText(), "50.00");
    Mouse(WM_MOUSEMOVE, {39, 40});
    TypePercent("33.33", IDOK);
    EXPECT_DOUBLE_EQ(g_RepeatDropPercent, 33.33);
    EXPECT_DOUBLE_EQ(g_RepeatShiftPercent, 50.0);
    // 33.33 % of 10 is 3.333, which gives 3 whole rows.
    EXPECT_EQ(g_DropShiftValue, 3);
    EXPECT_EQ(PercentBoxText(), "33.33");
    // Both limits, 0 and 100, are refused along with values beyond them and text that is no
    // number. The box goes back to the last accepted value.
    for (const char* refused : {"150", "100", "0", "-5", "abc", ""}) {
        TypePercent(refused, IDOK);
        EXPECT_DOUBLE_EQ(g_RepeatDropPercent, 33.33) << refused;
        EXPECT_EQ(PercentBoxText(), "33.33") << refused;
    }
    // 12 would be a valid percentage, but IDCANCEL discards it.
    TypePercent("12", IDCANCEL);
    EXPECT_EQ(PercentBoxText(), "33.33");

    // The preview redrawn at once shows the new drop: column 1 lies 3 rows lower.
    std::vector<uint8_t> before = ImageCopy();
    Click({39, 40});
    const uint8_t* p = before.data() + ImagePixelIndex(25, 21) * kBytesPerPixel;
    // Row 24 is 4 below the frame's top. Less the drop of 3 that is tile row 1, so the pixel comes
    // from (25, 21).
    EXPECT_EQ(At(35, 24), (Bgr{p[0], p[1], p[2]}));
}

TEST_F(RepeatWindowTest, ThePercentBoxOfTheShiftRepeatSetsTheShiftPercent) {
    PressRepeatButton();
    PressSubCommand(kReptShift);
    TypePercent("20", IDOK);
    EXPECT_DOUBLE_EQ(g_RepeatShiftPercent, 20.0);
    EXPECT_DOUBLE_EQ(g_RepeatDropPercent, 50.0);
    // 20 % of the width of 10 is 2. No mouse move came before, so the amount has to follow from
    // the typed value alone.
    EXPECT_EQ(g_DropShiftValue, 2);
}

} // namespace

// The band Copy command: the paste rules on the design, the repeat-factor panel, and a copy
// chosen on the warp drag ruler, carried by the copy window and pasted on the pour ruler.
#include "weave_design.h"
#include "weave_window_fixture.h"

#include "shell/function_status_area.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_card.h"
#include "weave/weave_copy_panel.h"
#include "weave/weave_copy_window.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/test_input.h"

#include <vector>

namespace {

constexpr int kAcceleratorTable = 104;
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// The repeat factor and the option states are globals that outlast the command, so they are set to
// known values before and after a test.
struct BandCopyTest : WeaveWindowTest {
    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        g_WeaveRepeatFactor = 1;
        for (int i = 1; i <= 4; ++i)
            g_CopyWeaveSubCommands[i].state = 0;
    }
    void TearDown() override {
        // A test may stop with the copy still running, so the command is ended before its globals
        // are reset and the base class tears the window down.
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        g_WeaveRepeatFactor = 1;
        for (int i = 1; i <= 4; ++i)
            g_CopyWeaveSubCommands[i].state = 0;
        WeaveWindowTest::TearDown();
    }
    // Side 0 is the warp and 1 the weft. Entries past the list's count are left out, as they may
    // hold old bands.
    static std::vector<uint32_t> Colours(int side) {
        const WeaveDocument& d = g_WeaveDocument;
        std::vector<uint32_t> colours;
        int32_t count = side == 0 ? d.warpCount : d.weftCount;
        for (int32_t i = 0; i < count; ++i)
            colours.push_back(side == 0 ? d.warpBands[i].colour : d.weftBands[i].colour);
        return colours;
    }
    // The bands 0 .. n-1 of the warp, each coloured by its index.
    static void NumberedWarp(int n) {
        // With the index as colour, a list of colours reads directly as the order of the original
        // bands.
        std::vector<TestBand> bands;
        for (int i = 0; i < n; ++i)
            bands.push_back({uint32_t(i), 10});
        SetTestDesign(bands, {{kWhite, 8}}, {2}, 1);
    }
    // Does the work of the two ruler clicks without a window. The range keeps the order of the
    // clicks, but the buffer is filled from the lower to the higher index. State 2 means the
    // source has been taken; a failed store returns before it is set.
    static void TakeSource(int side, int32_t start, int32_t end) {
        g_WeaveRangeSide = side;
        g_WeaveRangeStart = start;
        g_WeaveRangeEnd = end;
        ASSERT_EQ(StoreBandsInCopyBuffer(std::min(start, end), std::max(start, end)), 1);
        g_WeaveCopyState = 2;
    }
    void StartCopy() { Click(Centre(WeavingCard[7].rect)); }
    // Buttons count from 0 but their records from 1: PressSub(1) is Reflect Copy and changes
    // g_CopyWeaveSubCommands[2].
    static void PressSub(int i) {
        Rect client;
        GetClientRect(g_hFunctionStatusArea, &client);
        ClickIn(g_hFunctionStatusArea, Centre(GetSubCommandButtonRect(client, i)));
    }
};

TEST_F(BandCopyTest, PastesRepeatMirrorAndRefuseAsTheRulesSay) {
    NumberedWarp(6);
    TakeSource(0, 4, 2); // the order of the clicks does not matter
    EXPECT_EQ(g_WeaveCopyCount, 3);
    // Bands 2, 3, 4 are turned round to 4, 3, 2 and laid down three times before band 0, giving 3
    // x 3 + 6 = 15 bands.
    g_WeaveRepeatFactor = 3;
    g_CopyWeaveSubCommands[1].state = 1; // Mirror
    ASSERT_EQ(InsertCopiedBands(0, 0), 1);
    EXPECT_EQ(Colours(0), (std::vector<uint32_t>{4, 3, 2, 4, 3, 2, 4, 3, 2, 0, 1, 2, 3, 4, 5}));

    NumberedWarp(6);
    TakeSource(0, 5, 2);
    g_WeaveRepeatFactor = 1;
    g_CopyWeaveSubCommands[1].state = 0;
    // An index equal to the count, 6 here, is valid and appends.
    ASSERT_EQ(InsertCopiedBands(0, 6), 1); // at the end of the list
    EXPECT_EQ(Colours(0), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 2, 3, 4, 5}));

    // 995 + 2 x 3 would pass 1000 bands: nothing changes.
    NumberedWarp(995);
    TakeSource(0, 0, 1);
    g_WeaveRepeatFactor = 3;
    EXPECT_EQ(InsertCopiedBands(0, 0), 0);
    EXPECT_EQ(g_WeaveDocument.warpCount, 995);
    // 995 + 2 x 2 = 999 bands fit, so the same source goes in.
    g_WeaveRepeatFactor = 2;
    EXPECT_EQ(InsertCopiedBands(0, 0), 1);
    EXPECT_EQ(g_WeaveDocument.warpCount, 999);
}

TEST_F(BandCopyTest, ReflectCopyConvertsByTheDensitiesOrKeepsTheYarns) {
    // 40 yarns at 80 per inch make half an inch, which takes 20 yarns at the weft's 40 per inch;
    // with the yarns maintained the band keeps its 40.
    SetTestDesign({{kRed, 40}}, {{kWhite, 8}}, {2}, 1);
    g_WeaveDocument.warpDensity = 80;
    g_WeaveDocument.weftDensity = 40;
    TakeSource(0, 0, 0);
    g_CopyWeaveSubCommands[2].state = 1; // Reflect Copy: into the weft
    EXPECT_EQ(WeaveCopyTargetSide(), 1);
    struct Case {
        int32_t maintainSize;
        double yarns;
    };
    for (Case c : {Case{1, 20}, Case{0, 40}}) {
        g_WeaveMaintainSize = c.maintainSize;
        // This cuts the list back to its first band. In the second case that is the 20-yarn band
        // pasted before, so the 40 must come from the new paste.
        g_WeaveDocument.weftCount = 1;
        ASSERT_EQ(InsertCopiedBands(1, 0), 1);
        EXPECT_EQ(g_WeaveDocument.weftBands[0].yarns, c.yarns);
        EXPECT_EQ(g_WeaveDocument.weftBands[0].colour, kRed);
    }
}

TEST_F(BandCopyTest, ReflectStaysOffUntilTheSourceIsTakenAndSwapsThePanel) {
    // At one pixel per yarn red covers columns 0 to 9 and blue 10 to 14, so x = 3 is red, 12 is
    // blue and 40 lies past the cloth.
    SetTestDesign({{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, {2}, 1);
    RenderWeaveClothAndRefresh();
    StartCopy();
    ASSERT_EQ(g_WeaveCopyMode, 1);
    EXPECT_FALSE(IsWindowVisible(g_hWeaveStatus));
    PressSub(1);
    EXPECT_EQ(g_CopyWeaveSubCommands[2].state, 0) << "no source yet";
    // The first click settles both the side and the start, and the state goes to 1. The next two
    // clicks must leave it there.
    ClickIn(g_hHorizontalWeaveDragRuler, {3, 5});
    ClickIn(g_hVerticalWeaveDragRuler, {5, 3});    // the other list, once a side is chosen
    ClickIn(g_hHorizontalWeaveDragRuler, {40, 5}); // beyond the last band
    EXPECT_EQ(g_WeaveCopyState, 1);
    EXPECT_EQ(g_WeaveRangeSide, 0);
    ClickIn(g_hHorizontalWeaveDragRuler, {12, 5});
    ASSERT_EQ(g_WeaveCopyState, 2);
    EXPECT_EQ(g_WeaveCopyCount, 2);
    PressSub(1);
    EXPECT_EQ(g_CopyWeaveSubCommands[2].state, 1);
    // The yarns button belongs to the reflect panel, so finding it or not tells which panel is
    // showing.
    WindowHandle yarns = GetDialogItem(g_hFunctionStatusArea, kMaintainYarnsButton);
    ASSERT_NE(yarns, nullptr) << "the reflect panel has the two choices";
    EXPECT_EQ(g_WeaveMaintainSize, 1);
    SendMessage(yarns, BM_CLICK, 0, 0);
    EXPECT_EQ(g_WeaveMaintainSize, 0);
    // A second press switches Reflect Copy off and brings the plain panel back.
    PressSub(1);
    EXPECT_EQ(GetDialogItem(g_hFunctionStatusArea, kMaintainYarnsButton), nullptr);
}

TEST_F(BandCopyTest, TheRepeatFactorStopsAtOneAndTenWithABeep) {
    StartCopy();
    Rect panel;
    SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&panel));
    // The arrows lie one above the other, 11 design units apart, measured from the panel's own
    // corner.
    Point up = {panel.left + ScaleX(167), panel.top + ScaleY(22)};
    Point down = {panel.left + ScaleX(167), panel.top + ScaleY(33)};
    int beeps = BeepCount();
    ClickIn(g_hFunctionStatusArea, down);
    EXPECT_EQ(g_WeaveRepeatFactor, 1);
    EXPECT_EQ(BeepCount(), beeps + 1);
    // Nine steps lead from 1 to 10 without a beep; it is the tenth click, which cannot step, that
    // beeps.
    for (int i = 0; i < 9; ++i)
        ClickIn(g_hFunctionStatusArea, up);
    EXPECT_EQ(g_WeaveRepeatFactor, 10);
    EXPECT_EQ(BeepCount(), beeps + 1);
    ClickIn(g_hFunctionStatusArea, up);
    EXPECT_EQ(g_WeaveRepeatFactor, 10);
    EXPECT_EQ(BeepCount(), beeps + 2);
    ClickIn(g_hFunctionStatusArea, down);
    EXPECT_EQ(g_WeaveRepeatFactor, 9);
}

TEST_F(BandCopyTest, AHeldArrowStepsOnEachTimerTickWhileTheCursorStaysOnIt) {
    StartCopy();
    Point down = {ScaleX(167), ScaleY(33)};
    Point screen = down;
    ClientToScreen(g_hFunctionStatusArea, &screen);
    // The timer step looks at the cursor's real position, so the cursor has to be put there
    // besides sending the button message.
    SetCursorPos(screen);
    g_WeaveRepeatFactor = 5;
    // The press steps once, 5 to 4, and captures the mouse. The ticks of timer 200 are sent by
    // hand, so the test need not wait for the clock.
    InjectMouse(g_hFunctionStatusArea, InjectedMouse::Down, MK_LBUTTON, down, MK_LBUTTON);
    Pump();
    EXPECT_EQ(g_WeaveRepeatFactor, 4);
    EXPECT_EQ(GetCapture(), g_hFunctionStatusArea);
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 200, 0);
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 200, 0);
    EXPECT_EQ(g_WeaveRepeatFactor, 2);
    SetCursorPos({screen.x, screen.y + ScaleY(40)}); // off the arrow: the step waits
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 200, 0);
    EXPECT_EQ(g_WeaveRepeatFactor, 2);
    // The cursor goes back on the arrow before the release, so that the last tick can fail to step
    // for one reason only: the button is up.
    SetCursorPos(screen);
    InjectMouse(g_hFunctionStatusArea, InjectedMouse::Up, MK_LBUTTON, down, 0);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 200, 0);
    EXPECT_EQ(g_WeaveRepeatFactor, 2) << "released: no more steps";
}

struct CopyDragTest : BandCopyTest {
    // Moves the pointer to `screen` as the designer does while the copy window has the mouse.
    static void MoveTo(Point screen) {
        // Cursor and message must name the same point. The copy window has to be open; the move
        // itself may close it.
        SetCursorPos(screen);
        WindowHandle w = g_hWeaveCopyDrag;
        Point p = screen;
        ScreenToClient(w, &p);
        InjectMouse(w, InjectedMouse::Move, 0, p, 0);
        Pump();
    }
    static void ClickAt(Point screen) {
        // Without Carry On the click pastes and the window is gone afterwards, so a second ClickAt
        // needs Carry On.
        SetCursorPos(screen);
        Point p = screen;
        ScreenToClient(g_hWeaveCopyDrag, &p);
        InjectClick(g_hWeaveCopyDrag, p);
        Pump();
    }
    // x counts pixels along the ruler, which equal yarns when the cloth starts at 0. The result is
    // in screen coordinates, as MoveTo and ClickAt expect.
    static Point OnPourRuler(int x) {
        Point p = {x, 3};
        ClientToScreen(g_hHorizontalWeavePourRuler, &p);
        return p;
    }
    // Columns: red 0-9, blue 10-14, green 15-18.
    // With carryOn, Carry On is pressed before the copy window takes the mouse; x0 is the
    // ruler pixel where the cloth starts.
    void ChooseBlueAndGreen(int carryOn = 0, int32_t x0 = 0) {
        // The choice runs from right to left, green then blue, so the range is start 2, end 1 and
        // the source is bands 1 and 2 with 5 + 4 = 9 yarns.
        SetTestDesign({{kRed, 10}, {kBlue, 5}, {kGreen, 4}}, {{kWhite, 8}}, {2}, 1);
        RenderWeaveClothAndRefresh();
        Pump();
        StartCopy();
        if (carryOn) PressSub(2);
        MoveIn(g_hHorizontalWeaveDragRuler, {x0 + 16, 5});
        EXPECT_EQ(g_WeaveRangeStart, 2) << "the green start mark follows the cursor";
        ClickIn(g_hHorizontalWeaveDragRuler, {x0 + 16, 5});
        MoveIn(g_hHorizontalWeaveDragRuler, {x0 + 12, 5});
        EXPECT_EQ(g_WeaveRangeEnd, 1);
        ClickIn(g_hHorizontalWeaveDragRuler, {x0 + 12, 5});
        ASSERT_EQ(g_WeaveCopyState, 2);
        Point onPour = OnPourRuler(x0 + 3);
        SetCursorPos(onPour);
        // No click is needed: with the source taken, moving over a ruler is enough to open the
        // copy window.
        MoveIn(g_hHorizontalWeavePourRuler, {x0 + 3, 3});
        ASSERT_NE(g_hWeaveCopyDrag, nullptr) << "the copy window opens over a ruler";
    }
};

TEST_F(CopyDragTest, ACopyOnTheDragRulerPastesOnThePourRulerAndUndoTakesItBack) {
    ChooseBlueAndGreen();
    Rect r;
    GetWindowRect(g_hWeaveCopyDrag, &r);
    EXPECT_EQ(r.right - r.left, 9) << "5 + 4 yarns at one to one";
    MoveTo(OnPourRuler(9)); // nearest boundary: 10, between red and blue
    GetWindowRect(g_hWeaveCopyDrag, &r);
    EXPECT_EQ(r.left, OnPourRuler(9).x) << "the window lies after the cursor";
    // The line's left edge lies one pixel before the boundary it marks.
    EXPECT_EQ(g_WeaveInsertionLine.left, 10 - 1);
    g_hAccel = LoadAcceleratorTable(GetProgramModule(), kAcceleratorTable);
    // D changes the side of the cursor on which the window lies, not the place of insertion, which
    // stays at boundary 10.
    Key('D');
    GetWindowRect(g_hWeaveCopyDrag, &r);
    EXPECT_EQ(r.right, OnPourRuler(9).x) << "D puts it before the cursor";
    ClickAt(OnPourRuler(9));
    EXPECT_EQ(Colours(0), (std::vector<uint32_t>{kRed, kBlue, kGreen, kBlue, kGreen}));
    EXPECT_EQ(g_hWeaveCopyDrag, nullptr) << "without Carry On the paste ends the command";
    EXPECT_EQ(g_WeaveCopyMode, 0);
    // The 9 pasted yarns widen the cloth from 19 to 28 columns.
    EXPECT_EQ(g_WeaveDocument.clothWidth, 28);
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(Colours(0), (std::vector<uint32_t>{kRed, kBlue, kGreen}));
    // The D key changed this global, which outlives the command, so it goes back to 1 for later
    // tests.
    g_WeaveCopyDragAfter = 1;
}

TEST_F(CopyDragTest, CarryOnPastesAgainAndARefusedPasteKeepsCommandAndUndo) {
    ChooseBlueAndGreen(1);
    ASSERT_EQ(g_CopyWeaveSubCommands[3].state, 1);
    // Each paste puts two bands in front of the list: 3 + 2 + 2 = 7.
    ClickAt(OnPourRuler(0));
    ClickAt(OnPourRuler(0));
    EXPECT_EQ(Colours(0).size(), 7u);
    ASSERT_NE(g_hWeaveCopyDrag, nullptr);
    // Too many bands for the list: a beep, no change, no new undo snapshot.
    g_WeaveDocument.warpCount = 999;
    // 999 + 2 would pass 1000 bands. The undo document's count is noted first, because a snapshot
    // taken for the refused paste would change it to 999.
    int32_t undoCount = g_WeaveUndoDocument.warpCount;
    int beeps = BeepCount();
    ClickAt(OnPourRuler(0));
    EXPECT_EQ(g_WeaveDocument.warpCount, 999);
    EXPECT_EQ(g_WeaveUndoDocument.warpCount, undoCount);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_WeaveCopyMode, 1);
    EXPECT_NE(g_hWeaveCopyDrag, nullptr);
    // Moving off the rulers closes the window; Last Copy takes the same source again.
    MoveTo({OnPourRuler(0).x, OnPourRuler(0).y + 200});
    EXPECT_EQ(g_hWeaveCopyDrag, nullptr);
    // The count is cut back to bands that were really filled in, and the remembered range 1 to 2
    // still lies within it.
    g_WeaveDocument.warpCount = 3;
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    StartCopy();
    // A new command starts without a source, so the state of 2 below can come only from Last Copy,
    // which also restores the range in its clicked order.
    EXPECT_EQ(g_WeaveCopyState, 0);
    PressSub(3);
    EXPECT_EQ(g_WeaveCopyState, 2);
    EXPECT_EQ(g_WeaveRangeStart, 2);
    EXPECT_EQ(g_WeaveRangeEnd, 1);
    // Last Copy acts once and does not stay pressed, unlike Carry On.
    EXPECT_EQ(g_CopyWeaveSubCommands[4].state, 0);
}

// Beside a small image the insertion line runs down the image's rows only, from where the
// cloth starts.
TEST_F(CopyDragTest, BesideASmallImageTheInsertionLineStartsAtTheImagesTopRow) {
    EnterWeavingBesideASmallImage();
    Point corner = ImageCornerInDrawArea();
    // The cloth starts at the image's corner, so the ruler positions are all shifted by corner.x.
    ChooseBlueAndGreen(0, corner.x);
    MoveTo(OnPourRuler(corner.x + 9)); // nearest boundary: 10, between red and blue
    const Rect& line = g_WeaveInsertionLine;
    EXPECT_EQ(line.left, corner.x + 10 - 1);
    EXPECT_EQ(line.top, corner.y);
    // The image is 40 rows high, and the line ends with it instead of running on down the drawing
    // area.
    EXPECT_EQ(line.bottom, corner.y + 40);
    // Reading the pixel shows that the line is painted and not merely that its rectangle is set.
    EXPECT_EQ(WindowPixel(g_hDrawArea, line.left, corner.y), MakeColour(255, 255, 255));
}

} // namespace

// The main window's keys that reach the Command Area, its hint lines and its Undo buttons,
// between a real main window, Drawing Area and Command Area.
#include "../support/main_window_suite.h"
#include "../support/window_classes.h"
#include "shell_windows.h"

#include "colour/colour_entry.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "knit/knit_mode.h"
#include "knits2/knits2_mode.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"

#include "platform/accel.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives keys, hint messages and mouse clicks into a real main window and checks the outcome in
// the program's globals and on the window surface. The fixture builds a new main window and a 200
// by 150 image for each test. Input takes three routes: a command message sent straight to the
// main window, a key put through the accelerator table, or an injected click that takes effect
// once pending messages are dispatched. Command records, the frame rectangle and the undo settings
// are globals, so the tests write them directly to set the scene, and some put values back at the
// end.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// What the Colour Box Area was given as the current colour.
ColourEntry s_currentColour = {};
// Counted apart from the colour, so that a test can tell a second message with the same colour
// from no message.
int s_colourChanges = 0;

// Takes the place of the Colour Box Area's window. The entry is copied during the call because
// lParam is just a pointer owned by the sender.
LRESULT ColourWatchProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_SET_CURRENT_COLOUR) return DefWindowProc(window, message, wParam, lParam);
    s_currentColour = *reinterpret_cast<const ColourEntry*>(lParam);
    ++s_colourChanges;
    return 0;
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The point is passed by value, so the conversion to screen coordinates leaves the caller's point
// in client coordinates.
void PutCursorAt(Point client) {
    ClientToScreen(g_hDrawAreaPane, &client);
    SetCursorPos(client);
}

// ImagePixelIndex counts pixels, so it is multiplied by the pixel size before the offset of the
// red byte, 2, is added.
uint8_t RedAt(int32_t x, int32_t y) {
    return g_ImageBits[ImagePixelIndex(x, y) * kBytesPerPixel + 2];
}

struct CommandAreaKeysTest : ::testing::Test {
    WindowHandle main = nullptr;
    AccelHandle accel = nullptr;

    static void SetUpTestSuite() { OpenMainWindowSuite("CommandAreaKeysTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        // The metrics come before the window, since the panes are laid out in units scaled to the
        // screen size.
        SetUiMetrics(kScreenWidth, kScreenHeight);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        main = CreateMainWithPanes("CommandAreaKeysTestMain");
        ASSERT_NE(main, nullptr);
        accel = LoadAcceleratorTable(GetProgramModule(), 104);
        ASSERT_NE(accel, nullptr);
    }

    void TearDown() override {
        DestroyMainWithPanes(main);
        FreeTestImage();
    }

    // A key through the accelerator table, as the message loop meets it.
    void Key(int virtualKey) {
        // The message is addressed to the Drawing Area but translated for the main window, as when
        // a key is pressed while the drawing has the focus. The effects are there when the call
        // returns, so callers check them without dispatching messages.
        Message m;
        m.window = g_hDrawAreaPane;
        m.message = WM_KEYDOWN;
        m.wParam = WPARAM(virtualKey);
        g_KeyUsed = 0;
        EXPECT_TRUE(TranslateAcceleratorMessage(main, accel, &m)) << virtualKey;
    }

    void Click(Point p) {
        // The click is only queued here. Nothing has happened to the Command Area until the
        // dispatch below.
        InjectClick(g_hCommandArea, p);
        DispatchPendingMessages(1000);
    }

    // The Command Area's pixels over the card tabs.
    std::vector<Colour> TabBand() {
        // The band runs from the left edge of the first tab to the right edge of the third and
        // takes its height from the first, so it relies on three tabs in one row.
        const CommandAreaLayout& l = g_CommandAreaLayout;
        Rect band = {l.tabs[0].left, l.tabs[0].top, l.tabs[2].right, l.tabs[0].bottom};
        return TestSurfaceColours(g_hCommandArea, band);
    }
};

// The keys that start a position that differs between the two normal cards show the first
// card first, with the toggles carried over; the others start on the card shown.
TEST_F(CommandAreaKeysTest, CardKeysShowTheFirstCardWhereTheirPositionDiffers) {
    // The key is just a label for failure messages, as the command number is sent directly. The
    // position is an index into the card expected to be shown afterwards.
    struct Case {
        const char* key;
        int command;
        bool firstCard;
        int position;
    } cases[] = {
        {"N", 40109, true, 8},  {"C", 40110, true, 9},       {"S", 40111, true, 40},
        {"O", 40112, true, 41}, {"Ctrl+S", 40103, true, 36}, {"Ctrl+O", 40104, true, 35},
        {"F", 40106, false, 0}, {"L", 40040, false, 4},      {"M", 40107, false, 3},
    };
    g_FrameRect = {0, 0, 10, 10}; // Ctrl+S wants a frame
    // Paints what is pending first, so that the reference pixels show the first card's tabs as
    // finished.
    UpdateWindow(g_hCommandArea);
    const std::vector<Colour> firstCardTabs = TabBand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Ends what the case before left running, then goes to the second card, so that a switch
        // to the first card is visible.
        SendMessage(main, UM_COMMAND_END, 0, 0);
        Click(Centre(g_CommandAreaLayout.tabs[1]));
        ASSERT_EQ(g_CurrentCard, 1);
        // The toggle is on in the second card and off in the first, so a 1 found later in the
        // first card must have been carried over.
        NormalCard2[kCrossCursorPosition].state = 1;
        NormalCard1[kCrossCursorPosition].state = 0;
        // A second-card record is planted here so that the later null check proves that the switch
        // of cards cleared it.
        g_PreviousCommand = &NormalCard2[9];
        g_KeyUsed = 0;
        // Previous Frame with no previous frame tells so and ends itself, and so does Copy to
        // Disk Clipboard without a frame; Read ends when its dialog is cancelled, Save when its
        // preview is, Paste from Disk Clipboard when its browser is.
        bool endsItself = c.command == 40040 || c.command == 40104 || c.command == 40103 ||
                          c.command == 40111 || c.command == 40112;
        // Answers are arranged before the command is sent, because SendMessage does not return
        // until the box or dialog has closed.
        if (c.command == 40040 || c.command == 40111) AnswerNextBox();
        if (c.command == 40104) CancelNextFileDialog();
        if (c.command == 40103 || c.command == 40112) CancelNextDialog();
        Rect frame = g_FrameRect;
        if (c.command == 40111) g_FrameRect = {-1, -1, -1, -1};
        SendMessage(main, WM_COMMAND, WPARAM(c.command), 0);
        g_FrameRect = frame;
        CommandRecord* card = c.firstCard ? NormalCard1 : NormalCard2;
        EXPECT_EQ(g_CurrentCard, c.firstCard ? 0 : 1);
        // A command that ends itself has already moved to g_PreviousCommand, while others are
        // still current. So N must leave NormalCard1[8] current, and L must leave NormalCard2[4]
        // as the previous command.
        EXPECT_EQ(endsItself ? g_PreviousCommand : g_CurrentCommand, &card[c.position]);
        EXPECT_EQ(card[c.position].hwnd, g_hCommandArea);
        EXPECT_EQ(g_KeyUsed, 1);
        if (!c.firstCard) continue;
        EXPECT_EQ(NormalCard1[kCrossCursorPosition].state, 1) << "toggles carried";
        if (!endsItself) EXPECT_EQ(g_PreviousCommand, nullptr);
        // No messages are dispatched between the command and this reading, so a repaint that was
        // merely queued would fail here.
        EXPECT_EQ(TabBand(), firstCardTabs) << "the tabs repainted at once";
    }
    // The last case, M, does not end itself, so its command is still running here.
    SendMessage(main, UM_COMMAND_END, 0, 0);
    NormalCard1[kCrossCursorPosition].state = NormalCard2[kCrossCursorPosition].state = 0;
    g_FrameRect = {-1, 0, 0, 0};
}

TEST_F(CommandAreaKeysTest, XSetsTheTransparencyRecordOfEveryCommandSet) {
    // Knit cards with the toggle somewhere, as their subsystems will fill them.
    CommandRecord knit1[kCardRecords] = {}, knit2[kCardRecords] = {};
    // Blank records fill both cards first, leaving one transparency toggle on each.
    for (CommandRecord* card : {knit1, knit2}) {
        for (int i = 0; i < kCardRecords; ++i)
            SetCommandRecord(&card[i], kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
    }
    SetCommandRecord(&knit1[kTransparencyPosition], 908, 452, "SupImpOff", "SupImpOn", kKindToggle,
                     0, 0, 0, HandlerAction(SupImpOnOffProc));
    SetCommandRecord(&knit2[30], 908, 452, "SupImpOff", "SupImpOn", kKindToggle, 0, 0, 0,
                     HandlerAction(SupImpOnOffProc));
    // One set gets its toggle on card 0 and the other on card 1, so a search of first cards alone
    // would miss one. The sets now point into arrays local to this test and must be cleared before
    // it returns.
    KnitS1CommandSet.cards[0] = {kCardRecords, knit1};
    KnitS2CommandSet.cards[1] = {kCardRecords, knit2};
    const CommandRecord* toggles[] = {&NormalCard1[kTransparencyPosition],
                                      &NormalCard2[kTransparencyPosition],
                                      &knit1[kTransparencyPosition], &knit2[30]};

    // Empties the update region, so that an invalid rectangle found after the key comes from the
    // key.
    UpdateWindow(g_hCommandArea);
    for (int32_t expected : {1, 0}) {
        Key('X');
        EXPECT_EQ(g_TransparencyOn, expected);
        for (const CommandRecord* r : toggles)
            EXPECT_EQ(r->state, expected) << r - NormalCard1;
        Rect invalid;
        EXPECT_TRUE(GetUpdateRect(g_hCommandArea, &invalid)) << "the buttons repaint";
        UpdateWindow(g_hCommandArea);
    }
    EXPECT_EQ(knit1[0].state, 0);

    g_WorkMode = kWorkModeWeaving; // weaving has no transparency
    // Key still expects the accelerator to be translated in this mode. It is the command behind it
    // that must change nothing.
    Key('X');
    EXPECT_EQ(g_TransparencyOn, 0);
    EXPECT_EQ(NormalCard1[kTransparencyPosition].state, 0);
    KnitS1CommandSet = {};
    KnitS2CommandSet = {};
}

TEST_F(CommandAreaKeysTest, ALeftHintDropsTheLeftHintsStillQueued) {
    // Posted messages carry only the pointers, so the texts must still exist when the queue is
    // read.
    static const char kStale[] = "stale", kPan[] = "Pan";
    for (int i = 0; i < 3; ++i)
        PostMessage(main, UM_LEFT_HINT, 0, LPARAM(kStale));
    PostMessage(main, UM_RIGHT_HINT, 0, LPARAM(kPan));
    Message m;
    SendMessage(main, UM_MOUSE_HINT, 2, LPARAM("right"));
    EXPECT_STREQ(ShownHintLine(2), "right");
    // The final false leaves the message in the queue, so looking does not disturb the later
    // checks.
    EXPECT_TRUE(PeekMessage(&m, main, UM_LEFT_HINT, UM_LEFT_HINT, false)) << "kept by line 2";

    SendMessage(main, UM_MOUSE_HINT, 1, LPARAM("left"));
    EXPECT_STREQ(ShownHintLine(1), "left");
    EXPECT_FALSE(PeekMessage(&m, main, UM_LEFT_HINT, UM_LEFT_HINT, false));
    EXPECT_TRUE(PeekMessage(&m, main, UM_RIGHT_HINT, UM_RIGHT_HINT, false));
    DispatchPendingMessages(1000);
    EXPECT_STREQ(ShownHintLine(1), "left") << "no stale hint came after";
    EXPECT_STREQ(ShownHintLine(2), kPan);
}

// With 3 levels the two halves run Undo1Record and Redo1Record. With 1 level both run UndoRecord,
// whose second run brings the change back.
TEST_F(CommandAreaKeysTest, TheUndoButtonHalvesUndoAndRedoWithSeveralLevels) {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    for (int32_t levels : {3, 1}) {
        SCOPED_TRACE(std::to_string(levels) + " levels");
        FreeUndoLevels();
        SetUndoCountSetting(levels);
        AllocUndoLevels();
        uint8_t before = RedAt(5, 5);
        // The snapshot and the span of row 5 are taken before the pixel changes, since undo has to
        // bring back the old value.
        TakeUndoSnapshot(1);
        SaveUndoRowSpan(&g_UndoRowSpans[5], 5, 5, 5);
        // Flipping all the bits guarantees a different value, for example 200 becomes 55.
        g_ImageBits[ImagePixelIndex(5, 5) * kBytesPerPixel + 2] = uint8_t(before ^ 0xFF);
        // Cleared so that a window handle found after a click shows which record was started.
        for (CommandRecord* r : {&UndoRecord, &Undo1Record, &Redo1Record})
            r->hwnd = nullptr;

        Click(Centre(l.undo1Button));
        EXPECT_EQ(RedAt(5, 5), before);
        EXPECT_EQ((levels > 1 ? Undo1Record : UndoRecord).hwnd, g_hCommandArea);
        Click(Centre(l.redo1Button));
        EXPECT_EQ(RedAt(5, 5), uint8_t(before ^ 0xFF));
        EXPECT_EQ((levels > 1 ? Redo1Record : UndoRecord).hwnd, g_hCommandArea);
        // A sum of 0 shows that none of the three buttons is left pressed.
        EXPECT_EQ(Undo1Record.state + Redo1Record.state + UndoRecord.state, 0);
    }
}

TEST_F(CommandAreaKeysTest, EPicksThePixelUnderTheCursorAndNothingBeyondTheImage) {
    g_hColourBoxArea = CreateMessageWindow("ColourWatch", ColourWatchProc);
    ASSERT_NE(g_hColourBoxArea, nullptr);
    g_ZoomLevel = 1;
    SendMessage(main, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    // At 1:1 the small image sits in the middle of the window: the view origin is negative.
    ASSERT_LT(g_VisibleRect.left, -10);
    // Subtracting the view origin turns an image position into a client one. With an origin of
    // -60, image column 30 lies at client column 90.
    PutCursorAt({30 - g_VisibleRect.left, 20 - g_VisibleRect.top});
    uint8_t* pixel = g_ImageBits + ImagePixelIndex(30, 20) * kBytesPerPixel;
    pixel[0] = 11, pixel[1] = 22, pixel[2] = 33;
    // Reset after the redraw, so that just the messages caused by the key are counted.
    s_colourChanges = 0;
    Key('E');
    ASSERT_EQ(s_colourChanges, 1);
    const uint8_t expected[4] = {11, 22, 33, 0};
    EXPECT_TRUE(std::equal(expected, expected + 4, s_currentColour.screen));
    EXPECT_TRUE(std::equal(expected, expected + 4, s_currentColour.printer));
    EXPECT_EQ(s_currentColour.name[0], 0);

    // The origin is below -10, so client column 5 is an image column below -5 and there is no
    // pixel to pick.
    PutCursorAt({5, 20 - g_VisibleRect.top}); // in the margin, left of the image
    Key('E');
    EXPECT_EQ(s_colourChanges, 1);
    DestroyWindow(g_hColourBoxArea);
    g_hColourBoxArea = nullptr;
}

} // namespace

/*
 * Exercises the command record protocol: filling records, starting them by kind, installing and
 * ending tools, and carrying toggle states between cards. The tests mostly build records on the
 * stack, pass them to the shell functions and then compare the record's state with the shell's
 * globals. Handlers take no argument, so g_Running has to point at the record before a start, and
 * the handlers note the state they see through it. ProtocolTest resets the shared globals before
 * each of its tests, because the shell keeps pointers to records and sets that go away when a test
 * returns.
 */
#include "../support/window_classes.h"
#include "shell/command_records.h"

#include "drawarea/draw_area.h"
#include "platform/loop.h"
#include "platform/window.h"
#include "shell/private_messages.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

CommandRecord* g_Running = nullptr; // the record a test handler is started from
int g_HandlerCalls = 0;
// -1 means that no handler has run since the last reset; the records started here hold 0 or 1 at
// that moment, so the two cannot be confused.
int32_t g_StateSeenByHandler = -1;

void CountingHandler() {
    ++g_HandlerCalls;
    g_StateSeenByHandler = g_Running->state;
}
// Samples the old state first and then writes 7, a value that neither a press nor a flip could
// produce. Finding 7 after the start shows that the runner left the handler's own value in place.
void SelfToggleHandler() {
    CountingHandler();
    g_Running->state = 7;
}
// Changes g_GridState and not the record, so a record state of 3 after the start can only have
// been taken from that global.
void GridHandler() {
    CountingHandler();
    g_GridState = 3;
}
void OtherHandler() {}

LRESULT ToolA(WindowHandle, uint32_t, WPARAM, LPARAM) {
    return 0;
}
LRESULT ToolB(WindowHandle, uint32_t, WPARAM, LPARAM) {
    return 0;
}

// The record is zeroed first because SetCommandRecord leaves hwnd and rect as they were. With hwnd
// null, a start changes only the state and has no button window to deal with.
CommandRecord Record(int32_t kind, int32_t state, intptr_t action) {
    CommandRecord r = {};
    SetCommandRecord(&r, 900, 0, "Up", "Down", kind, state, 0, 0, action);
    return r;
}

struct ProtocolTest : ::testing::Test {
    void SetUp() override {
        g_WorkMode = kWorkModeNormal;
        g_GridState = 0;
        g_HandlerCalls = 0;
        g_StateSeenByHandler = -1;
        g_CommandSet = nullptr;
        g_CardCount = 0;
        g_CurrentCard = 0;
        g_PreviousCommand = nullptr;
        // Replaces a current command left by an earlier test. It does not touch g_PreviousCommand,
        // which is why that pointer is cleared separately.
        ResetCurrentCommand();
    }
    void TearDown() override { g_WorkMode = kWorkModeNormal; }
};

TEST(SetCommandRecord, FillsFieldsAndKeepsWindowAndRect) {
    CommandRecord r = {};
    // The handle is only compared, not used as a window. It and the rectangle are set before the
    // fill to show that refilling a record does not detach it from its button.
    r.hwnd = reinterpret_cast<WindowHandle>(intptr_t(0x1234));
    r.rect = {1, 2, 3, 4};
    ASSERT_EQ(SetCommandRecord(&r, 839, 383, "DrawLine", "DrawLineOn", kKindTool, 1, 8, 1, 99), 1);
    EXPECT_EQ(r.tipString, 839);
    EXPECT_EQ(r.helpString, 383);
    EXPECT_STREQ(r.nameUp, "DrawLine");
    EXPECT_STREQ(r.nameDown, "DrawLineOn");
    EXPECT_EQ(r.kind, kKindTool);
    EXPECT_EQ(r.state, 1);
    EXPECT_EQ(r.subCount, 8);
    EXPECT_EQ(r.subOnly, 1);
    EXPECT_EQ(r.action, 99);
    EXPECT_EQ(r.hwnd, reinterpret_cast<WindowHandle>(intptr_t(0x1234)));
    EXPECT_EQ(r.rect.right, 3);
}

// The limit applies to each name separately, so each refused call pairs one 30-character name with
// an empty one. A refusal must come before any field is written: the tip stays 1 and the name
// stays "Keep" although the calls passed 2 and other names.
TEST(SetCommandRecord, NamesUpTo29CharactersFitLongerOnesAreRefused) {
    CommandRecord r = {};
    SetCommandRecord(&r, 1, 0, "Keep", "Keep", kKindTool, 0, 0, 0, 0);
    std::string fits(29, 'x');
    std::string tooLong(30, 'x');
    EXPECT_EQ(SetCommandRecord(&r, 2, 0, tooLong.c_str(), "", kKindBlank, 0, 0, 0, 0), 0);
    EXPECT_EQ(SetCommandRecord(&r, 2, 0, "", tooLong.c_str(), kKindBlank, 0, 0, 0, 0), 0);
    EXPECT_EQ(r.tipString, 1);
    EXPECT_STREQ(r.nameUp, "Keep");
    EXPECT_EQ(SetCommandRecord(&r, 2, 0, fits.c_str(), fits.c_str(), kKindBlank, 0, 0, 0, 0), 1);
    EXPECT_EQ(std::string(r.nameDown), fits);
}

// The stitch pages keep bitmap handles as decimal text in the name fields.
TEST(SetCommandRecord, LargestHandleAsDecimalTextRoundTrips) {
    // With 64-bit pointers the largest value is 18446744073709551615, 20 digits, which fits both
    // this buffer and the 29-character limit on names.
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIuPTR, UINTPTR_MAX);
    CommandRecord r = {};
    ASSERT_EQ(SetCommandRecord(&r, 8, 0, text, text, kKindBlank, 0, 0, 0, 0), 1);
    EXPECT_EQ(std::strtoumax(r.nameUp, nullptr, 10), UINTPTR_MAX);
}

// What a start does to `state` for every kind, the button shown by no window (hwnd 0).
TEST_F(ProtocolTest, KindStateTable) {
    // An immediate record is set to 1 before its handler runs and stays there, while a momentary
    // one is 1 only during the handler. A toggle flips after its handler, so starting from 1 the
    // handler still sees 1 and the record ends at 0. Kinds that run no handler, including the
    // unknown 9 and -1, answer 0 and keep their state.
    struct Case {
        int32_t kind;
        CommandHandler handler;
        int32_t stateBefore;
        int answer; // of RunHandlerRecord
        int32_t stateAfter;
        int32_t stateDuringHandler; // -1: the handler does not run
    } cases[] = {
        {kKindBlank, CountingHandler, 0, 0, 0, -1},
        {kKindTool, CountingHandler, 0, 0, 0, -1},
        {kKindImmediate, CountingHandler, 0, 1, 1, 1},
        {kKindMessage, CountingHandler, 0, 0, 0, -1},
        {kKindSelfToggling, SelfToggleHandler, 0, 1, 7, 0},
        {kKindToggle, CountingHandler, 0, 1, 1, 0},
        {kKindToggle, CountingHandler, 1, 1, 0, 1},
        {kKindWorkMode, CountingHandler, 0, 0, 0, -1},
        {kKindGrid, GridHandler, 0, 1, 3, 0},
        {kKindMomentary, CountingHandler, 0, 1, 0, 1},
        {9, CountingHandler, 0, 0, 0, -1},
        {-1, CountingHandler, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from state " << c.stateBefore);
        CommandRecord r = Record(c.kind, c.stateBefore, HandlerAction(c.handler));
        g_Running = &r;
        g_HandlerCalls = 0;
        g_StateSeenByHandler = -1;
        EXPECT_EQ(RunHandlerRecord(&r), c.answer);
        EXPECT_EQ(r.state, c.stateAfter);
        EXPECT_EQ(g_HandlerCalls, c.stateDuringHandler < 0 ? 0 : 1);
        EXPECT_EQ(g_StateSeenByHandler, c.stateDuringHandler);
    }
}

TEST_F(ProtocolTest, KindToggleFlipsBackAndForthWithoutAWindow) {
    CommandRecord r = Record(kKindToggle, 0, HandlerAction(CountingHandler));
    g_Running = &r;
    ASSERT_EQ(r.hwnd, nullptr);
    for (int32_t expected : {1, 0, 1}) {
        RunHandlerRecord(&r);
        EXPECT_EQ(r.state, expected);
    }
}

// The main window stands in as a window that records what reaches it.
struct Received {
    // The parameters start at 1 so that the zeros expected later prove a message arrived and
    // overwrote them.
    uint32_t message = 0;
    WPARAM wParam = 1;
    LPARAM lParam = 1;
    int32_t buttonState = -1;
} g_Received;

LRESULT MainStandIn(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Messages below WM_USER, such as those sent during creation, go to the default procedure.
    // They can arrive before g_Running points at a record, and recording them would overwrite the
    // command message.
    if (message < WM_USER) return DefWindowProc(window, message, wParam, lParam);
    g_Received = {message, wParam, lParam, g_Running->state};
    return 0;
}

TEST_F(ProtocolTest, MessageRecordIsPressedWhileItsMessageIsSent) {
    EnsureWindowClass("CommandsMainStandIn", MainStandIn);
    WindowParams p;
    p.className = "CommandsMainStandIn";
    p.style = WS_POPUP;
    p.width = 50;
    p.height = 50;
    WindowHandle main = CreateWindow(p);
    ASSERT_NE(main, nullptr);
    for (CommandRecord* r : {&ExitRecord, &UndoRecord, &Undo1Record, &Redo1Record}) {
        g_Running = r;
        g_Received = {};
        // The message is sent, not posted: by the time the call returns, the window procedure has
        // already seen state 1 and the record is back at 0.
        EXPECT_EQ(RunMessageRecord(r, main), 1);
        EXPECT_EQ(g_Received.message, uint32_t(r->action));
        EXPECT_EQ(g_Received.wParam, 0u);
        EXPECT_EQ(g_Received.lParam, 0);
        EXPECT_EQ(g_Received.buttonState, 1);
        EXPECT_EQ(r->state, 0);
    }
    EXPECT_EQ(ExitRecord.action, UM_COMMAND_END);
    EXPECT_EQ(UndoRecord.action, UM_UNDO);
    EXPECT_EQ(Redo1Record.action, UM_REDO);
    CommandRecord toggle = Record(kKindToggle, 0, HandlerAction(CountingHandler));
    EXPECT_EQ(RunMessageRecord(&toggle, main), 0);
    DestroyWindow(main);
}

TEST_F(ProtocolTest, ToolRecordInstallsItsActionOrItsTableHead) {
    CommandRecord plain = Record(kKindTool, 0, ToolAction(ToolA));
    CommandRecord table[3] = {};
    SetCommandRecord(&table[0], 839, 0, "DrawLine", "DrawLine", kKindImmediate, 0, 0, 0,
                     ToolAction(ToolB));
    // The table holds the head at index 0 and two sub-commands after it, hence three records for a
    // subCount of 2. Installing this record must take the procedure from the head, ToolB, while
    // the current command remains the outer record.
    CommandRecord withSubs = Record(kKindTool, 0, TableAction(table));
    withSubs.subCount = 2;

    EXPECT_EQ(SubCommandTableOf(plain), nullptr);
    EXPECT_EQ(SubCommandTableOf(withSubs), table);
    InstallToolRecord(&plain);
    EXPECT_EQ(g_ToolProc, &ToolA);
    EXPECT_EQ(g_CurrentCommand, &plain);
    EXPECT_EQ(plain.state, 1);
    InstallToolRecord(&withSubs);
    EXPECT_EQ(g_ToolProc, &ToolB);
    EXPECT_EQ(g_CurrentCommand, &withSubs);
}

TEST_F(ProtocolTest, EndedToolBecomesPreviousAndTheIdleRecordReturns) {
    CommandRecord tool = Record(kKindTool, 0, ToolAction(ToolA));
    InstallToolRecord(&tool);
    EXPECT_EQ(ReleaseCurrentCommand(), &tool);
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(g_PreviousCommand, &tool);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(g_ToolProc, ActionProc(DefaultRecord));

    // Nothing runs now: a second end releases nothing and keeps the previous command.
    EXPECT_EQ(ReleaseCurrentCommand(), nullptr);
    EXPECT_EQ(g_PreviousCommand, &tool);

    // Which idle record returns depends on the work mode at the time of the release, so the same
    // tool now gives way to the weaving one.
    g_WorkMode = kWorkModeWeaving;
    InstallToolRecord(&tool);
    ReleaseCurrentCommand();
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    EXPECT_EQ(g_ToolProc, ActionProc(WeavingDefaultRecord));
}

TEST_F(ProtocolTest, ResetInstallsTheDefaultRecordWithoutEndingAnything) {
    CommandRecord tool = Record(kKindTool, 0, ToolAction(ToolA));
    InstallToolRecord(&tool);
    // Weaving mode is set to show that a reset, unlike a release, ignores the mode. It also leaves
    // the replaced tool pressed and records no previous command.
    g_WorkMode = kWorkModeWeaving;
    ResetCurrentCommand();
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(tool.state, 1);
    EXPECT_EQ(g_PreviousCommand, nullptr);
}

// Two layouts of the same toggles, as the normal and the Vector Mode cards keep them:
// grid is kind 7 on one and kind 5 on the other, and a toggle exists on one only.
struct TestCards {
    CommandRecord normal[kCardRecords] = {};
    CommandRecord vector[kCardRecords] = {};
    // Both normal cards share one array, so a state set there is found whichever card is current.
    // The sets point into this object's own arrays; a copy would still refer to the original's.
    CommandSet normalSet = {{{kCardRecords, normal}, {kCardRecords, normal}}};
    CommandSet vectorSet = {{{kCardRecords, vector}, {0, nullptr}}};

    TestCards() {
        for (CommandRecord* card : {normal, vector})
            for (int p = 0; p < kCardRecords; ++p)
                card[p] = Record(kKindBlank, 0, 0);
        // GridHandler links normal 46 to vector 43, while position 46 on the vector card has a
        // different handler. Matching by position would therefore pair the wrong records.
        // OtherHandler also sits on a tool at normal 10, which must not count as a source.
        normal[45] = Record(kKindToggle, 0, HandlerAction(CountingHandler));
        normal[46] = Record(kKindGrid, 0, HandlerAction(GridHandler));
        normal[10] = Record(kKindTool, 0, HandlerAction(OtherHandler));
        vector[43] = Record(kKindToggle, 0, HandlerAction(GridHandler));
        vector[46] = Record(kKindToggle, 0, HandlerAction(OtherHandler));
        vector[10] = Record(kKindToggle, 0, HandlerAction(OtherHandler));
    }
};

TEST_F(ProtocolTest, TogglesCarryByHandlerWhateverTheirPositionAndKind) {
    TestCards t;
    t.normal[46].state = 1;
    t.normal[45].state = 1;
    t.vector[46].state = 1;
    t.normal[10].state = 1;
    CarryToggleStates(CommandCard{kCardRecords, t.normal}, &t.vectorSet.cards[0]);
    EXPECT_EQ(t.vector[43].state, 1) << "grid, kind 7 to kind 5";
    EXPECT_EQ(t.vector[46].state, 1) << "a toggle the old card lacks keeps its state";
    EXPECT_EQ(t.vector[10].state, 0) << "a tool with the same action is no toggle";

    t.vector[43].state = 0;
    CarryToggleStates(CommandCard{kCardRecords, t.vector}, &t.normalSet.cards[0]);
    EXPECT_EQ(t.normal[46].state, 0);
    EXPECT_EQ(t.normal[45].state, 1) << "no counterpart on the vector card";
}

TEST_F(ProtocolTest, InstallingASetCarriesTogglesToItsFirstCardAndForgetsPrevious) {
    TestCards t;
    InstallCommandSet(&t.normalSet, 2);
    t.normal[46].state = 1;
    CommandRecord tool = Record(kKindTool, 0, ToolAction(ToolA));
    g_PreviousCommand = &tool;
    // The second card of the old set is current, an index the one-card vector set does not have,
    // so installing must go back to card 0.
    g_CurrentCard = 1;

    InstallCommandSet(&t.vectorSet, 1);
    EXPECT_EQ(g_CommandSet, &t.vectorSet);
    EXPECT_EQ(g_CardCount, 1);
    EXPECT_EQ(g_CurrentCard, 0);
    EXPECT_EQ(g_PreviousCommand, nullptr);
    EXPECT_EQ(t.vector[43].state, 1);
    EXPECT_EQ(ShownCommandCard()->records, t.vector);
}

TEST_F(ProtocolTest, CardSwitchStaysWithinTheSet) {
    TestCards t;
    EXPECT_EQ(SwitchCommandCard(0), 0) << "no set installed";
    InstallCommandSet(&t.vectorSet, 1);
    EXPECT_EQ(SwitchCommandCard(1), 0);
    EXPECT_EQ(SwitchCommandCard(-1), 0);
    EXPECT_EQ(g_CurrentCard, 0);
    CommandRecord tool = Record(kKindTool, 0, ToolAction(ToolA));
    g_PreviousCommand = &tool;
    // Switching to the card already shown still succeeds and still clears the previous command.
    EXPECT_EQ(SwitchCommandCard(0), 1);
    EXPECT_EQ(g_PreviousCommand, nullptr);
}

} // namespace

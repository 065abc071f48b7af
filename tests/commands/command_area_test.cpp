// The Command Area and its FunctionStatusArea between a real main window and a real
// Drawing Area: starts, ends, refusals, the strip keys, panels and clicks on the cards.
#include "../support/main_window_suite.h"
#include "shell/command_area.h"

#include "shell_windows.h"

#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "knit/knit_mode.h"
#include "knits2/knits2_mode.h"
#include "shell/command_records.h"
#include "shell/function_status_area.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "weave/weave_card.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 800; // screen-size class 1: the language module's pictures
constexpr int kScreenHeight = 600;

int s_refuseEnd = 0;
std::vector<WPARAM> s_endsSeen;
int s_pressedSubCommand = -1;
WindowHandle s_panelChild = nullptr;
int s_panelOpens = 0;

LRESULT RefusingTool(WindowHandle, uint32_t message, WPARAM wParam, LPARAM) {
    if (message != UM_COMMAND_END) return 0;
    s_endsSeen.push_back(wParam);
    return s_refuseEnd;
}

// A panel that leaves its control behind on close.
LRESULT CarelessPanel(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_PANEL_OPEN) return DefWindowProc(window, message, wParam, lParam);
    ++s_panelOpens;
    WindowParams p;
    p.className = "BUTTON";
    p.style = WS_CHILD | WS_VISIBLE;
    p.width = 20;
    p.height = 10;
    p.parent = window;
    s_panelChild = CreateWindow(p);
    return 0;
}

LRESULT PanelTool(WindowHandle, uint32_t message, WPARAM, LPARAM) {
    if (message == UM_COMMAND_START)
        SendMessage(g_hMainWindow, UM_TOOL_STATE, MakeWParam(1, 3),
                    LPARAM(reinterpret_cast<WindowProc>(CarelessPanel)));
    return 0;
}

// A kind-2 sub-command is pressed (state 1) while its handler runs.
void NoteSubCommand() {
    for (int i = 0; i < g_SubCommandCount; ++i) {
        if (!g_SubCommands[i].state) continue;
        s_pressedSubCommand = i;
        g_SubCommands[i].state = 0;
    }
}

template <size_t Length> void FillTable(CommandRecord (&table)[Length], WindowProc tool) {
    constexpr int N = int(Length) - 1;
    SetCommandRecord(&table[0], 839, 0, "", "", kKindImmediate, 0, 0, 0, ToolAction(tool));
    for (int i = 1; i <= N; ++i)
        SetCommandRecord(&table[i], 840, 0, "DrawLine", "DrawLine", kKindImmediate, 0, 0, 0,
                         HandlerAction(NoteSubCommand));
}

template <size_t Length> CommandRecord ToolWithTable(CommandRecord (&table)[Length]) {
    constexpr int N = int(Length) - 1;
    CommandRecord r = {};
    SetCommandRecord(&r, 839, 383, "DrawLine", "DrawLine", kKindTool, 0, N, 0, TableAction(table));
    return r;
}

std::string UiText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text);
    return text;
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct CommandAreaTest : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() {
        OpenMainWindowSuite("CommandAreaTestMain");
        setenv("SANE_CONFIG_DIR", "/nonexistent", 1); // Scan sees no scanner of this machine
    }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(kScreenWidth, kScreenHeight);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        s_refuseEnd = 0;
        s_endsSeen.clear();
        s_pressedSubCommand = -1;
        s_panelChild = nullptr;
        s_panelOpens = 0;
        main = CreateMainWithPanes("CommandAreaTestMain");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(g_hFunctionStatusArea, nullptr);
    }

    void TearDown() override {
        DestroyMainWithPanes(main);
        FreeTestImage();
    }

    void Start(CommandRecord* r) { SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(r)); }

    // With answerBox, a message box that the click opens is answered OK; with cancelDialog its
    // thumbnail file dialog and with cancelModal its modal dialog is cancelled.
    void Click(WindowHandle window, Point p, bool answerBox = false, bool cancelDialog = false,
               bool cancelModal = false) {
        InjectClick(window, p);
        if (answerBox) AnswerNextBox(); // queued behind the click
        if (cancelDialog) CancelNextFileDialog();
        if (cancelModal) CancelNextDialog();
        DispatchPendingMessages(1000);
    }
};

TEST_F(CommandAreaTest, ARefusedEndKeepsTheCommandTheCardAndTheMode) {
    CommandRecord refuser = {};
    SetCommandRecord(&refuser, 839, 383, "DrawLine", "DrawLine", kKindTool, 0, 0, 0,
                     ToolAction(RefusingTool));
    Start(&refuser);
    ASSERT_EQ(g_CurrentCommand, &refuser);
    ASSERT_EQ(g_ToolProc, RefusingTool);
    s_refuseEnd = 1;

    Click(g_hCommandArea, Centre(NormalCard1[7].rect)); // another tool
    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    Start(&BitmapModeRecord); // the normal mode's own record
    Start(&refuser);          // the running record itself

    EXPECT_EQ(g_CurrentCommand, &refuser);
    EXPECT_EQ(g_ToolProc, RefusingTool);
    EXPECT_EQ(refuser.state, 1);
    EXPECT_EQ(NormalCard1[7].state, 0);
    EXPECT_EQ(g_CurrentCard, 0);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(ShownCommandName(), UiText(839));
    EXPECT_EQ(s_endsSeen, (std::vector<WPARAM>{1, 0, 1, 1}));

    s_refuseEnd = 0;
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0); // Esc
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(g_PreviousCommand, &refuser);
    EXPECT_EQ(refuser.state, 0);
    EXPECT_STREQ(ShownCommandName(), "");
    SendMessage(g_hMainWindow, UM_REPEAT_LAST_COMMAND, 0, 0); // Space
    EXPECT_EQ(g_CurrentCommand, &refuser);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

TEST_F(CommandAreaTest, F5PressesTheFifthButtonOnlyWhenFiveAreShown) {
    SubCommandTable<4> four;
    SubCommandTable<5> five;
    FillTable(four, PanelTool);
    FillTable(five, PanelTool);
    CommandRecord withFour = ToolWithTable(four), withFive = ToolWithTable(five);
    struct Case {
        CommandRecord* tool;
        int shown;
        int pressed;
    } cases[] = {{&withFour, 4, -1}, {&withFive, 5, 4}};
    for (const Case& c : cases) {
        s_pressedSubCommand = -1;
        Start(c.tool);
        ASSERT_EQ(g_SubCommandCount, c.shown);
        EXPECT_EQ(g_SubCommands, ActionTable(*c.tool) + 1);
        EXPECT_EQ(g_PanelProc, CarelessPanel);
        SendMessage(g_hCommandArea, UM_PRESS_SUBCOMMAND, 5, 0);
        EXPECT_EQ(s_pressedSubCommand, c.pressed) << c.shown << " buttons";
        SendMessage(g_hCommandArea, UM_PRESS_SUBCOMMAND, 1, 0);
        EXPECT_EQ(s_pressedSubCommand, 0) << "F1 presses the top button of the right column";
        Rect client;
        GetClientRect(g_hFunctionStatusArea, &client);
        Rect top = GetSubCommandButtonRect(client, 0);
        EXPECT_EQ(top.right, client.right - ScaleX(10));
        EXPECT_EQ(PanelAreaRect(client, c.shown).right,
                  client.right - ScaleX(c.shown > 4 ? 60 : 35));
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        EXPECT_EQ(g_SubCommandCount, 0);
    }
}

TEST_F(CommandAreaTest, ARightClickShowsASubCommandsHelpAndNothingForABlankButton) {
    SubCommandTable<2> table;
    FillTable(table, PanelTool);
    table[1].helpString = 383;
    SetCommandRecord(&table[2], kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
    CommandRecord tool = ToolWithTable(table);
    Start(&tool);
    Rect client;
    GetClientRect(g_hFunctionStatusArea, &client);
    for (int i : {0, 1}) {
        s_boxesAnswered = 0;
        Point p = Centre(GetSubCommandButtonRect(client, i));
        InjectMouse(g_hFunctionStatusArea, InjectedMouse::Down, MK_RBUTTON, p, MK_RBUTTON);
        InjectMouse(g_hFunctionStatusArea, InjectedMouse::Up, MK_RBUTTON, p, 0);
        AnswerNextBox();
        DispatchPendingMessages(1000);
        EXPECT_EQ(s_boxesAnswered, i == 0 ? 1 : 0) << "button " << i;
    }
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

TEST_F(CommandAreaTest, ClosingAPanelDestroysItsControlsWhenItsProcedureIgnoresTheClose) {
    SubCommandTable<2> table;
    FillTable(table, PanelTool);
    CommandRecord tool = ToolWithTable(table);
    Start(&tool);
    ASSERT_EQ(s_panelOpens, 1);
    ASSERT_TRUE(IsWindow(s_panelChild));
    EXPECT_EQ(GetParent(s_panelChild), g_hFunctionStatusArea);
    EXPECT_EQ(g_PanelOpen, 1);

    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    EXPECT_FALSE(IsWindow(s_panelChild));
    EXPECT_EQ(g_PanelProc, DefaultPanelProc);
    EXPECT_EQ(g_PanelOpen, 0);
    EXPECT_EQ(g_PreviousCommand, &tool);
}

// Every position of both cards, clicked where the layout put it; the second card is
// reached through its tab, whose band is scaled with the area (scale 0.78 here).
TEST_F(CommandAreaTest, AClickOnEachCardPositionStartsTheRecordThere) {
    ASSERT_LT(g_UiScaleX, 1.0);
    // The colour commands refuse to start without a frame.
    g_FrameRect = {10, 10, 50, 50};
    for (int32_t y = 10; y < 50; ++y)
        for (int32_t x = 10; x < 50; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
    for (int card = 0; card < kNormalCardCount; ++card) {
        Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[card]));
        ASSERT_EQ(g_CurrentCard, card);
        CommandRecord* records = NormalCommandSet.cards[card].records;
        for (int p = 0; p < kCardRecords; ++p) {
            CommandRecord& r = records[p];
            int32_t stateBefore = r.state;
            // The test's program folder holds no manual, which the command says in a box;
            // Previous Frame finds no previous frame and Print no frame: each says so and ends
            // itself; so do Save, Copy, Move, Copy to Clipboard and Copy to Disk Clipboard
            // without a frame, and Paste from Clipboard on an empty clipboard. Scan finds no
            // scanner and ends itself without a word. Read ends when its dialog is cancelled, the
            // galleries and the disk clipboard when theirs is.
            std::string name = r.nameUp;
            bool noFrame = name == "Print" || name == "Save" || name == "Copy" || name == "Move" ||
                           name == "PutClip" || name == "SaveDiskClip";
            bool saysWhy = noFrame || name == "LastWindow" || name == "GetClip";
            bool gallery = name == "Layouts" || name == "LifeImages" || name == "ReadDiskClip";
            bool endsItself = saysWhy || gallery || name == "ScanAcq" || name == "Read";
            Rect frame = g_FrameRect;
            if (noFrame) g_FrameRect = {-1, -1, -1, -1};
            // Vector Mode asks before it clears a changed image.
            if (r.kind == kKindWorkMode) g_ImageChanged = 0;
            Click(g_hCommandArea, Centre(r.rect), name == "ShowManual" || saysWhy, name == "Read",
                  gallery);
            g_FrameRect = frame;
            SCOPED_TRACE("card " + std::to_string(card + 1) + " position " + std::to_string(p));
            if (name == "WEAVEMODE") {
                // Weaving takes the whole card; its way back shows the normal set again.
                EXPECT_EQ(g_WorkMode, kWorkModeWeaving);
                Click(g_hCommandArea, Centre(WeavingCard[6].rect));
                EXPECT_EQ(g_WorkMode, kWorkModeNormal);
                Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[card]));
                ASSERT_EQ(g_CurrentCard, card);
            } else if (UiText(r.tipString).empty() || endsItself) {
                EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
            } else if (r.kind == kKindTool) {
                EXPECT_EQ(g_CurrentCommand, &r);
                EXPECT_EQ(r.hwnd, g_hCommandArea);
                EXPECT_EQ(ShownCommandName(), UiText(r.tipString));
                SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
            } else if (r.kind == kKindToggle) {
                EXPECT_NE(r.state, stateBefore);
                Click(g_hCommandArea, Centre(r.rect)); // back as it was
            } else if (r.kind == kKindWorkMode) {
                EXPECT_EQ(g_WorkMode, int32_t(r.action));
                SendMessage(g_hCommandArea, UM_ENTER_BITMAP_MODE, 0, 0);
                EXPECT_EQ(g_WorkMode, kWorkModeNormal);
                // Later tests start with both knit modes unentered.
                FreeKnitMode1Image();
                FreeKnitMode2Image();
                Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[card]));
            }
        }
    }
    g_FrameRect = {-1, -1, -1, -1};
}

TEST_F(CommandAreaTest, ARepaintPreparesNoPictureTwice) {
    UpdateWindow(g_hCommandArea);
    int32_t prepared = PreparedButtonPictureCount();
    ASSERT_GT(prepared, 0);
    InvalidateRect(g_hCommandArea, nullptr, true);
    UpdateWindow(g_hCommandArea);
    EXPECT_EQ(PreparedButtonPictureCount(), prepared);
}

} // namespace

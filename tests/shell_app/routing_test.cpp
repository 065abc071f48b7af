// MainWndProc's routes and keys, with recording windows in place of the panes.
#include "../support/window_classes.h"
#include "drawarea/draw_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/status_area.h"
#include "tools/pen_state.h"

#include "platform/accel.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One message as a recording window got it, with the name of the pane instead of its handle.
struct Received {
    std::string pane;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

// The recorders share this log, so its order is the order of arrival across the panes.
std::vector<Received> g_Log;
// What a recorder answers to one message; a pair that is not listed answers 0.
std::map<std::pair<WindowHandle, uint32_t>, LRESULT> g_Answers;
std::map<WindowHandle, std::string> g_Names;

LRESULT RecordingProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    // Ordinary window messages would drown the routes, so they are left out. WM_CHAR is the
    // exception, because the Esc route offers the key to the colour box with it.
    if (m < WM_USER && m != WM_CHAR) return DefWindowProc(w, m, wp, lp);
    // A message is logged whether or not an answer is set for it.
    g_Log.push_back({g_Names[w], m, wp, lp});
    auto it = g_Answers.find({w, m});
    return it == g_Answers.end() ? 0 : it->second;
}

WindowHandle MakeRecorder(const char* name, WindowHandle parent) {
    EnsureWindowClass("Recorder", RecordingProc);
    WindowParams p;
    p.className = "Recorder";
    p.style = WS_CHILD | WS_VISIBLE;
    p.width = 50;
    p.height = 40;
    p.parent = parent;
    WindowHandle w = CreateWindow(p);
    // The handle exists only after CreateWindow, so a message logged during creation would carry
    // an empty name; SetUp empties the log after making its recorders.
    g_Names[w] = name;
    return w;
}

// The main window, the command table and the accelerator table are made once for the suite, while
// the recorders are made anew for each test. A test therefore changes globals freely, as long as
// SetUp or TearDown puts them back.
class Routing : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        EnsureWindowClass(kMainWindowClass, MainWndProc);
        WindowParams p;
        p.className = kMainWindowClass;
        p.style = WS_VISIBLE;
        p.width = 400;
        p.height = 300;
        s_main = CreateWindow(p);
        BuildCommandTable();
        s_accel = LoadAcceleratorTable(GetProgramModule(), 104);
    }
    void SetUp() override {
        // Nothing in this fixture assigns g_hMainWindow: it must have been set when the main
        // window was created with MainWndProc.
        ASSERT_EQ(g_hMainWindow, s_main);
        g_hDrawAreaPane = MakeRecorder("draw", s_main);
        g_hCommandArea = MakeRecorder("command", s_main);
        g_hColourBoxArea = MakeRecorder("colour", s_main);
        g_hStatusArea = MakeRecorder("status", s_main);
        g_Log.clear();
        // The answers are keyed by window handle, and a new recorder could get the handle of a
        // destroyed one.
        g_Answers.clear();
        g_WorkMode = kWorkModeNormal;
        g_KeyUsed = 0;
    }
    void TearDown() override {
        // The last three are made by single tests. Setting them to null matters as much as
        // destroying them, since the routes treat a null handle as an absent window; a test may
        // also have nulled one itself.
        for (WindowHandle* w : {&g_hDrawAreaPane, &g_hCommandArea, &g_hColourBoxArea,
                                &g_hStatusArea, &g_hTonalPanel, &g_hKnitView, &g_LayerWindow}) {
            if (*w) DestroyWindow(*w);
            *w = nullptr;
        }
    }
    // Turns the log into "pane:number" strings, the form At() builds, so a whole trace compares in
    // one step.
    std::vector<std::string> Log() {
        std::vector<std::string> t;
        for (const Received& r : g_Log)
            t.push_back(r.pane + ":" + std::to_string(r.message));
        return t;
    }
    // The message is sent, not posted: when this returns, the routes have run, the log is complete
    // and the answer is known.
    LRESULT Post(uint32_t m, WPARAM w = 0, LPARAM l = 0) { return SendMessage(s_main, m, w, l); }
    // A key through the accelerator table, as the message loop meets it.
    void Key(uint32_t message, int virtualKey) {
        Message m;
        // The key is addressed to the draw pane, but the translation delivers its command to the
        // main window.
        m.window = g_hDrawAreaPane;
        m.message = message;
        m.wParam = WPARAM(virtualKey);
        // Cleared for each key, so the value afterwards tells about this key alone.
        g_KeyUsed = 0;
        ASSERT_TRUE(TranslateAcceleratorMessage(s_main, s_accel, &m)) << virtualKey;
    }

    static WindowHandle s_main;
    static AccelHandle s_accel;
};
WindowHandle Routing::s_main = nullptr;
AccelHandle Routing::s_accel = nullptr;

using Trace = std::vector<std::string>;

std::string At(const char* pane, uint32_t m) {
    return std::string(pane) + ":" + std::to_string(m);
}

TEST_F(Routing, RedrawViewReachesEveryReceiverInOrder) {
    // The layer and knit windows are not part of SetUp; without them the trace would be shorter by
    // their entries.
    g_LayerWindow = MakeRecorder("layer", s_main);
    g_hKnitView = MakeRecorder("knit", s_main);
    EXPECT_EQ(Post(UM_REDRAW_VIEW, 2, MakeLParam(3, 4)), 0);
    EXPECT_EQ(Log(), (Trace{At("layer", UM_REDRAW_VIEW), At("draw", UM_REDRAW_VIEW),
                            At("draw", UM_RULERS_REFRESH), At("colour", UM_VIEW_CHANGED),
                            At("knit", UM_REDRAW_VIEW)}));
    EXPECT_EQ(g_Log[0].wParam, 0u) << "the layer window gets (0, 0)";
    // The draw pane, unlike the layer window, gets the sender's parameters unchanged.
    EXPECT_EQ(g_Log[1].wParam, 2u);
    EXPECT_EQ(g_Log[1].lParam, MakeLParam(3, 4));
}

TEST_F(Routing, MessagesWithSeveralReceiversOrReplacedParameters) {
    // The messages are sent in a row and checked as one trace. Scroll gives two entries, colour
    // two, the hints one each, view changed three, and the last message one.
    Post(UM_SCROLL_VIEW, 1, 7);
    Post(UM_SET_CURRENT_COLOUR, 0, 99);
    Post(UM_LEFT_HINT, 0, 5);
    Post(UM_RIGHT_HINT, 0, 6);
    Post(UM_VIEW_CHANGED, 1, 8);
    Post(UM_STATUS_UNHANDLED_1055, 0, 0);
    EXPECT_EQ(Log(),
              (Trace{At("draw", UM_SCROLL_VIEW), At("draw", UM_RULERS_REFRESH),
                     At("colour", UM_SET_CURRENT_COLOUR), At("status", UM_SET_CURRENT_COLOUR),
                     At("command", UM_MOUSE_HINT), At("command", UM_MOUSE_HINT),
                     At("draw", UM_REDRAW_VIEW), At("colour", UM_VIEW_CHANGED),
                     At("draw", UM_RULERS_REFRESH), At("status", UM_STATUS_UNHANDLED_1055)}));
    // The indexes follow the trace: 2 and 3 are the two colour messages, 4 and 5 the hints. The
    // two hints arrive as the same message, with 1 for left and 2 for right in wParam.
    EXPECT_EQ(g_Log[2].lParam, 99);
    EXPECT_EQ(g_Log[3].lParam, 0) << "the Status Area repaints from the current colour";
    EXPECT_EQ(g_Log[4].wParam, 1u);
    EXPECT_EQ(g_Log[5].wParam, 2u);
    EXPECT_EQ(g_Log[5].lParam, 6);
}

TEST_F(Routing, CommandEndReachesTheCommandAreaOnlyWhenTheToolAccepts) {
    // Any answer but 0 from the draw pane is a refusal: it goes back to the sender, and the
    // command area hears nothing.
    g_Answers[{g_hDrawAreaPane, UM_COMMAND_END}] = 5;
    EXPECT_EQ(Post(UM_COMMAND_END), 5);
    EXPECT_EQ(Log(), Trace{At("draw", UM_COMMAND_END)});
    g_Log.clear();
    // Without a set answer the draw pane gives 0, which lets the message go on to the command
    // area.
    g_Answers.clear();
    EXPECT_EQ(Post(UM_COMMAND_END, 1), 0);
    EXPECT_EQ(Log(), (Trace{At("draw", UM_COMMAND_END), At("command", UM_COMMAND_END)}));
}

TEST_F(Routing, AbsentWindowsAnswerZeroAndQueriesRefuse) {
    // Both steps are needed: the window goes, and the null handle tells the routes that it is
    // absent.
    DestroyWindow(g_hStatusArea);
    g_hStatusArea = nullptr;
    EXPECT_EQ(Post(UM_STATUS_REPAINT), 0);
    EXPECT_EQ(Post(UM_AUX_PANE_1063, 1, 1), 0);
    // A query answers -1 when its window is absent, so that 0 stays a real answer; the plain
    // routes above answer 0.
    EXPECT_EQ(Post(UM_TONAL_QUERY), -1);
    EXPECT_EQ(Post(UM_DRAPE_COLOUR_QUERY), -1);
    g_hTonalPanel = MakeRecorder("tonal", s_main);
    g_Answers[{g_hTonalPanel, UM_TONAL_QUERY}] = 3;
    EXPECT_EQ(Post(UM_TONAL_QUERY), 3);
    g_Answers[{g_hColourBoxArea, UM_COLOURBOX_HIT_TEST}] = 12;
    EXPECT_EQ(Post(UM_COLOURBOX_HIT_TEST), 12) << "queries answer the receiver's answer";
    g_Answers[{g_hCommandArea, UM_COMMAND_START}] = 9;
    EXPECT_EQ(Post(UM_COMMAND_START), 0) << "plain routes answer 0";
}

TEST_F(Routing, DocumentTitleAndFileSpec) {
    // The title message takes a full path; the name read back has lost its folders.
    Post(UM_SET_DOCUMENT_TITLE, 0, LPARAM("/tmp/x/rose.pcx"));
    char spec[64] = "";
    Post(UM_GET_DOCUMENT_FILESPEC, sizeof spec, LPARAM(spec));
    EXPECT_STREQ(spec, "rose.pcx");
    // The sender's size bounds the copy: the spec is cut, the bytes after stay as they were.
    std::memset(spec, 'x', sizeof spec);
    Post(UM_GET_DOCUMENT_FILESPEC, 5, LPARAM(spec));
    // With size 5 the copy is "rose" and its terminator, and the sixth byte is still the fill. The
    // explicit length keeps the zero byte in the comparison.
    EXPECT_EQ(std::string(spec, 6), std::string("rose\0x", 6));
    // Size 0 writes nothing, not even a terminator, so the 'r' of the earlier copy stays.
    Post(UM_GET_DOCUMENT_FILESPEC, 0, LPARAM(spec));
    EXPECT_EQ(spec[0], 'r');
    char title[256];
    GetWindowText(s_main, title, sizeof title);
    EXPECT_NE(std::string(title).find(" - rose.pcx"), std::string::npos) << title;
}

TEST_F(Routing, AKeyTheToolRefusesIsNotMarked) {
    // The tool is asked first. On -1 the key is neither passed on nor marked as used.
    g_Answers[{g_hDrawAreaPane, UM_QUERY_INTERRUPT}] = -1;
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(g_KeyUsed, 0);
    EXPECT_EQ(Log(), Trace{At("draw", UM_QUERY_INTERRUPT)});
    g_Answers.clear();
    g_Log.clear();
    // The same key with the default answer 0: the tool now gets it, with the virtual key in
    // wParam.
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(g_KeyUsed, 1);
    EXPECT_EQ(Log(), (Trace{At("draw", UM_QUERY_INTERRUPT), At("draw", UM_TOOL_KEY)}));
    EXPECT_EQ(g_Log[1].wParam, WPARAM(VK_RETURN));
}

TEST_F(Routing, EscEndsTheCommandUnlessTheColourBoxUsesIt) {
    // -1 means that the colour box used the key itself. The key counts as used, but the running
    // command goes on.
    g_Answers[{g_hColourBoxArea, WM_CHAR}] = -1;
    Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(Log(), Trace{At("colour", WM_CHAR)});
    EXPECT_EQ(g_KeyUsed, 1);
    g_Answers.clear();
    g_Log.clear();
    // Answered with 0, Esc ends the command by the usual route: the draw pane first, then the
    // command area, since the draw pane accepts.
    Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(Log(), (Trace{At("colour", WM_CHAR), At("draw", UM_COMMAND_END),
                            At("command", UM_COMMAND_END)}));
}

TEST_F(Routing, CardKeysDependOnTheWorkMode) {
    // A card key first asks the tool, then ends the running command, and only then starts its own
    // in the command area.
    Key(WM_KEYDOWN, 'L');
    EXPECT_EQ(Log(), (Trace{At("draw", UM_QUERY_INTERRUPT), At("draw", UM_COMMAND_END),
                            At("command", UM_COMMAND_END), At("command", 40040)}));
    EXPECT_EQ(g_KeyUsed, 1);
    g_Log.clear();
    // The tool is still asked in this mode, but nothing is ended and nothing started.
    g_WorkMode = kWorkModeWeaving;
    Key(WM_KEYDOWN, 'L');
    EXPECT_EQ(Log(), Trace{At("draw", UM_QUERY_INTERRUPT)});
    EXPECT_EQ(g_KeyUsed, 0) << "nothing started in weaving mode";
    g_Log.clear();
    g_WorkMode = kWorkModeKnitS1;
    Key(WM_KEYDOWN, 'M');
    EXPECT_EQ(g_KeyUsed, 0) << "M only in the normal work mode";
}

TEST_F(Routing, PenWidthStaysWithinItsRange) {
    // 98 goes to 99, and the change is announced with the old width. At 99 the second key still
    // asks the tool but sends no change, so the trace has three entries.
    g_PenWidth = 98;
    Key(WM_CHAR, '+');
    EXPECT_EQ(g_PenWidth, 99);
    Key(WM_KEYDOWN, VK_ADD);
    EXPECT_EQ(g_PenWidth, 99);
    EXPECT_EQ(Log(), (Trace{At("draw", UM_QUERY_INTERRUPT), At("draw", UM_PEN_WIDTH_CHANGED),
                            At("draw", UM_QUERY_INTERRUPT)}));
    EXPECT_EQ(g_Log[0].wParam, 50035u);
    EXPECT_EQ(g_Log[1].wParam, 98u) << "the previous width";
    // The same at the lower end: 2 goes to 1, and the second key leaves it there.
    g_PenWidth = 2;
    Key(WM_CHAR, '-');
    Key(WM_KEYDOWN, VK_SUBTRACT);
    EXPECT_EQ(g_PenWidth, 1);
}

TEST_F(Routing, FunctionKeysGoToTheCommandArea) {
    // VK_F1 + 4 is F5, which arrives as subcommand 5; VK_F1 + 8 is F9, which has a message of its
    // own.
    Key(WM_KEYDOWN, VK_F1 + 4);
    Key(WM_KEYDOWN, VK_F1 + 8);
    EXPECT_EQ(Log(), (Trace{At("command", UM_PRESS_SUBCOMMAND), At("command", UM_KEY_F9)}));
    EXPECT_EQ(g_Log[0].wParam, 5u);
}

TEST_F(Routing, F10IsNeverMarked) {
    // VK_F1 + 9 is F10. The table does translate it, as Key() asserts, yet the mark stays 0.
    Key(WM_KEYDOWN, VK_F1 + 9);
    EXPECT_EQ(g_KeyUsed, 0);
}

} // namespace

// Every modal dialog of the program, opened as its command opens it, above the main window
// and ended by a real click on OK, on Cancel and on its close box: the dialog goes, and the
// program answers the next click.
#include "running_program.h"

#include "drawarea/draw_area.h"
#include "file/page_guide.h"
#include "knit/knit_graph_dialog.h"
#include "knit/stitch_library_dialog.h"
#include "platform/loop.h"
#include "repeat/repeat_management.h"
#include "shell/command_records.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/work_mode_switch.h"

#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstring>
#include <string>

namespace {

using EveryModalDialog = RunningProgram;

enum class WayOut { Ok, Cancel, CloseBox };

struct DialogCase {
    const char* name;
    // Runs inside the program's loop and opens the dialog, through its command where a click
    // reaches it.
    void (*open)();
    int ok;       // 0: the dialog's OK needs a choice this test does not make
    int cancel;   // 0: the dialog has none
    int mode = 0; // the work mode whose card holds the command
};

// Clicks a button of the card shown (of the work mode's set).
void ClickShown(const char* name) {
    CommandCard* card = ShownCommandCard();
    for (int i = 0; card && i < kCardRecords; ++i) {
        const Rect& r = card->records[i].rect;
        if (std::strcmp(card->records[i].nameUp, name) == 0)
            TestClick(g_hCommandArea, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
}

const DialogCase kDialogs[] = {
    {"Keyboard Shortcuts",
     [] { TestLater([] { KeyboardShortcutsProc(g_hMainWindow, UM_COMMAND_START, 0, 0); }); }, IDOK,
     0},
    {"Register Drop/Shift", [] { TestLater(RunRegisterDropShiftDialog); }, 10057, IDCANCEL},
    {"Page Guide", [] { TestLater([] { OpenPageGuideDialog(); }); }, 0, IDCANCEL},
    {"Graph Print", [] { TestLater([] { RunGraphPrintDialog(0); }); }, 0, IDCANCEL},
    {"Knit Stitch Structure", [] { TestLater(StitchStructureProc); }, 0, IDCANCEL},
    {"Disk Clipboard", [] { TestLater([] { RunningProgram::ClickCommand("ReadDiskClip"); }); }, 0,
     IDCANCEL},
    {"Read", [] { TestLater([] { RunningProgram::ClickCommand("Read"); }); }, 0, IDCANCEL},
    {"Change Tension", [] { TestLater([] { ClickShown("ChangeTension"); }); }, IDOK, IDCANCEL, 2},
    {"Change Yarn Density", [] { TestLater([] { ClickShown("YARNDENSITY"); }); }, IDOK, IDCANCEL,
     1},
    {"Apply new density and re-size", [] { TestLater([] { ClickShown("RESIZEWEAVE"); }); }, 0,
     IDCANCEL, 1},
};

const char* WayName(WayOut way) {
    return way == WayOut::Ok ? "OK" : way == WayOut::Cancel ? "Cancel" : "close box";
}

TEST_F(EveryModalDialog, EndsByOkCancelOrItsCloseBoxAndTheProgramAnswersTheNextClick) {
    for (const DialogCase& c : kDialogs) {
        for (WayOut way : {WayOut::Ok, WayOut::Cancel, WayOut::CloseBox}) {
            int button = way == WayOut::Ok ? c.ok : way == WayOut::Cancel ? c.cancel : -1;
            if (button == 0) continue;
            std::string what = std::string(c.name) + ", " + WayName(way);
            bool clicked = false;
            WindowHandle dialog = nullptr;
            if (c.mode) SwitchWorkMode(g_hCommandArea, c.mode);
            c.open();
            auto shown = [] { return TestTopDialog() != nullptr; };
            TestLater(
                [&] {
                    dialog = TestTopDialog();
                    Rect r;
                    GetWindowRect(dialog, &r);
                    Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                    EXPECT_EQ(TestTopLevelAt(centre), dialog) << what << ": under its owner";
                    clicked = button < 0 ? TestClickCloseBox(dialog)
                                         : TestClick(GetDialogItem(dialog, button));
                },
                shown);
            EXPECT_TRUE(RunUntil([&] { return clicked && !IsWindowVisible(dialog); })) << what;
            EXPECT_EQ(TestTopDialog(), nullptr) << what;
            EXPECT_TRUE(IsWindowEnabled(main)) << what;
            SendMessage(main, WM_COMMAND, 40015, 0); // Esc: whatever the command left running
            if (c.mode) SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
            ExpectTheNextClickAnswered();
        }
    }
}

// The program's warnings are the layer's message boxes, each a modal loop of its own.
TEST_F(EveryModalDialog, AWarningEndedByAClickOnItsButtonGivesTheProgramBack) {
    bool clicked = false;
    TestLater([] { ClickCommand("Resize"); }); // no frame yet: "Frame has not been defined !"
    TestLater([&] { clicked = TestClickMessageBoxButton(IDOK); }, TestMessageBoxOpen);
    EXPECT_TRUE(RunUntil([&] { return clicked && !TestMessageBoxOpen(); }));
    ExpectTheNextClickAnswered();
}

} // namespace

namespace {

// Without a window manager the keys follow the pointer onto the disabled main window after a
// click there; they still reach the dialog.
TEST_F(EveryModalDialog, EscAfterAClickOnTheMainWindowStillCancels) {
    for (const DialogCase& c : kDialogs) {
        if (c.cancel != IDCANCEL) continue;
        bool pressed = false;
        WindowHandle dialog = nullptr;
        if (c.mode) SwitchWorkMode(g_hCommandArea, c.mode);
        c.open();
        TestLater(
            [&] {
                dialog = TestTopDialog();
                TestClick(g_hDrawArea, Point{10, 10});
            },
            [] { return TestTopDialog() != nullptr; });
        TestLater([&] { pressed = TestKeyAt(g_hMainWindow, VK_ESCAPE); });
        EXPECT_TRUE(RunUntil([&] { return pressed && !IsWindowVisible(dialog); })) << c.name;
        SendMessage(g_hMainWindow, WM_COMMAND, 40015, 0);
        if (c.mode) SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    }
}

} // namespace

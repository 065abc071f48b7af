// The first click on a command button counts. A command refused for want of a frame warns in
// a message box, which holds the program until it is answered: the box must be on the screen,
// over the window that asked, or the designer's next click seems lost.
#include "running_program.h"

#include "drape/drape_manager.h"
#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/work_mode_switch.h"

#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstring>

namespace {

using FirstClick = RunningProgram;

CommandRecord* ShownRecord(const char* name) {
    CommandCard* card = ShownCommandCard();
    for (int i = 0; card && i < kCardRecords; ++i)
        if (std::strcmp(card->records[i].nameUp, name) == 0) return &card->records[i];
    return nullptr;
}

bool ClickShown(const char* name) {
    CommandRecord* r = ShownRecord(name);
    if (!r) return false;
    Point centre{(r->rect.left + r->rect.right) / 2, (r->rect.top + r->rect.bottom) / 2};
    return TestClick(g_hCommandArea, centre);
}

TEST_F(FirstClick, ReadKnitRightAfterKnitPrintStartsOnTheFirstClick) {
    SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1);
    bool boxOnTop = false, readKnitOpened = false;
    TestLater([] { ASSERT_TRUE(ClickShown("KnitPrint")); }); // no frame: a warning
    TestLater(
        [&] {
            boxOnTop = TestMessageBoxOnTop();
            TestClickMessageBoxButton(IDOK);
        },
        TestMessageBoxOpen);
    TestLater([] { ASSERT_TRUE(ClickShown("READKNIT")); });
    TestLater(
        [&] {
            readKnitOpened = true;
            TestClick(GetDialogItem(TestTopDialog(), IDCANCEL));
        },
        [] { return TestTopDialog() != nullptr; });
    EXPECT_TRUE(RunUntil([&] { return readKnitOpened && TestTopDialog() == nullptr; }));
    EXPECT_TRUE(boxOnTop);
    EXPECT_TRUE(readKnitOpened) << "the first click on Read Knit was lost";
}

// One warning from each work mode, asked while the mode's own window is in front and answered
// after the main window took the focus back, as the commands do.
struct ModeCase {
    const char* name;
    void (*enter)();
    WindowHandle (*asker)(); // the window in front when the box opens
};

WindowHandle g_Manager = nullptr;

const ModeCase kModes[] = {
    {"Knit S1", [] { SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1); },
     [] { return g_hMainWindow; }},
    {"Knit S2", [] { SwitchWorkMode(g_hCommandArea, kWorkModeKnitS2); },
     [] { return g_hMainWindow; }},
    {"Weaving", [] { SwitchWorkMode(g_hCommandArea, kWorkModeWeaving); },
     [] { return g_hMainWindow; }},
    {"Vector Mode", [] { SendMessage(g_hMainWindow, UM_ENTER_VECTOR_MODE, 0, 0); },
     [] { return g_hMainWindow; }},
    {"Draping", [] { g_Manager = CreateMap3DManagerWindow(g_hMainWindow); },
     [] { return g_Manager; }},
};

TEST_F(FirstClick, AWarningOfEachWorkModeOpensAboveTheWindowThatAsked) {
    for (const ModeCase& c : kModes) {
        c.enter();
        WindowHandle asker = c.asker();
        ASSERT_NE(asker, nullptr) << c.name;
        bool shown = false, kept = false, answered = false;
        TestLater([asker] {
            SetActiveWindow(asker);
            WarnNoFrame();
        });
        TestLater(
            [&] {
                shown = TestMessageBoxOnTop();
                SetFocus(g_hDrawArea);
            },
            TestMessageBoxOpen);
        TestLater([&] {
            kept = TestMessageBoxOnTop();
            answered = TestClickMessageBoxButton(IDOK);
        });
        EXPECT_TRUE(RunUntil([&] { return answered && !TestMessageBoxOpen(); })) << c.name;
        EXPECT_TRUE(shown) << c.name;
        EXPECT_TRUE(kept) << c.name;
        if (g_Manager) DestroyWindow(g_Manager);
        g_Manager = nullptr;
        SendMessage(g_hMainWindow, UM_ENTER_BITMAP_MODE, 0, 0);
        SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    }
}

} // namespace

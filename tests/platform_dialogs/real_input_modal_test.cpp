// Modal loops driven by input through the toolkit's window-system path: whatever ends the
// loop from inside the toolkit's event processing gives the program back at once.
#include "../support/window_classes.h"
#include "dialog_test_util.h"

#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <string>

namespace {

// The button ids 1 and 2 are the values of IDOK and IDCANCEL, so clicks, Enter and Esc reach the
// dialog procedure as those commands. 10055 is the edit field the tests type into.
const char* const kModalTemplate = R"(DIALOG 901
CAPTION "Sizes"
STYLE POPUP CAPTION SYSMENU MODALFRAME
FONT 8 "Helv"
SIZE 160 60
CONTROL 10055 EDIT "" 48 4 100 12 TABSTOP BORDER
CONTROL 1 BUTTON "OK" 60 40 40 14 TABSTOP DEFPUSHBUTTON
CONTROL 2 BUTTON "Cancel" 110 40 40 14 TABSTOP PUSHBUTTON
END
)";

std::string g_Typed;
int g_OwnerClicks = 0;

// Reads the edit field before EndDialog, while the control still exists, and does so for Cancel as
// well as OK. g_Typed thus shows that the typing arrived whichever way the dialog ended.
intptr_t KeepTypedProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return 1;
    if (message != WM_COMMAND) return 0;
    int id = LowWord(wParam);
    if (id != IDOK && id != IDCANCEL) return 0;
    char text[64] = {};
    GetDialogItemText(dialog, 10055, text, sizeof text);
    g_Typed = text;
    EndDialog(dialog, id);
    return 1;
}

LRESULT OwnerProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) ++g_OwnerClicks;
    return DefWindowProc(window, message, wParam, lParam);
}

class RealInputModalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureWindowClass("RealInputOwner", OwnerProc);
        WindowParams p;
        p.className = "RealInputOwner";
        p.style = WS_POPUP | WS_VISIBLE;
        p.width = 800;
        p.height = 600;
        owner = CreateWindow(p);
        g_Typed.clear();
        g_OwnerClicks = 0;
        DispatchPendingMessages(1000);
    }
    void TearDown() override {
        // Queued steps hold the fixture and its window, so none may be left when the owner is
        // destroyed.
        EXPECT_TRUE(TestInputFinished());
        DestroyWindow(owner);
        DispatchPendingMessages(1000);
    }
    // The owner, no longer disabled, takes the next click through the real loop.
    void ExpectOwnerAnswersAClick() {
        // The counter is not reset between end cases, so the wait is for a rise above its present
        // value, not for a first click.
        int before = g_OwnerClicks;
        // Queued first because the loop on the next line does not return until the click has been
        // counted.
        TestLater([this] { TestClick(owner, Point{400, 300}); });
        EXPECT_TRUE(TestRunLoopUntil([&] { return g_OwnerClicks > before; }));
    }
    WindowHandle owner = nullptr;
};

// One way to end the dialog and the result it must give. The action receives the dialog as an
// argument because the handle does not exist until the loop is running.
struct EndCase {
    const char* name;
    void (*end)(WindowHandle dialog);
    intptr_t expected;
};

const EndCase kEndCases[] = {
    {"click OK", [](WindowHandle d) { TestClick(GetDialogItem(d, IDOK)); }, IDOK},
    {"click Cancel", [](WindowHandle d) { TestClick(GetDialogItem(d, IDCANCEL)); }, IDCANCEL},
    {"click the close box", [](WindowHandle d) { TestClickCloseBox(d); }, IDCANCEL},
    {"Enter", [](WindowHandle) { TestKey(VK_RETURN); }, IDOK},
    {"Esc", [](WindowHandle) { TestKey(VK_ESCAPE); }, IDCANCEL},
};

TEST_F(RealInputModalTest, EachWayOutEndsTheLoopAndTheOwnerAnswersTheNextClick) {
    DialogTemplate t = ParseOrFail(kModalTemplate);
    for (const EndCase& c : kEndCases) {
        // Both steps are queued before the modal call, which blocks until the dialog ends, and
        // they look the dialog up only when they run. The click puts the focus in the edit field
        // so that "150" lands there.
        TestLater([] {
            WindowHandle d = TestTopDialog();
            TestClick(GetDialogItem(d, 10055));
            TestType("150");
        });
        TestLater([&c] { c.end(TestTopDialog()); });
        intptr_t result = RunModalDialogFromTemplate(t, owner, KeepTypedProc, 0);
        EXPECT_TRUE(TestInputFinished()) << c.name << ": the loop missed its end";
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(g_Typed, "150") << c.name;
        EXPECT_EQ(TestTopDialog(), nullptr) << c.name;
        ExpectOwnerAnswersAClick();
        EXPECT_TRUE(TestInputFinished()) << c.name;
    }
}

// Without a window manager the keyboard follows the pointer: after a click on the disabled
// owner, its window gets the keys, and they still belong to the dialog.
TEST_F(RealInputModalTest, ADialogKeepsTheKeysAfterAClickOnItsDisabledOwner) {
    DialogTemplate t = ParseOrFail(kModalTemplate);
    for (int key : {VK_ESCAPE, VK_RETURN}) {
        TestLater([this] { TestClick(owner, Point{700, 500}); });
        TestLater([this, key] { TestKeyAt(owner, key); });
        intptr_t result = RunModalDialogFromTemplate(t, owner, KeepTypedProc, 0);
        EXPECT_TRUE(TestInputFinished()) << key;
        EXPECT_EQ(result, key == VK_ESCAPE ? IDCANCEL : IDOK) << key;
        // A disabled window gets no mouse messages, so the click on the owner must leave the count
        // at 0 for both keys.
        EXPECT_EQ(g_OwnerClicks, 0);
    }
}

TEST_F(RealInputModalTest, AMessageBoxEndedByAClickOnItsButtonGivesTheProgramBack) {
    // Queued ahead of ShowMessageBox for the same reason as the dialog steps: that call returns
    // only once a button has ended the box.
    TestLater([] { TestClickMessageBoxButton(IDNO); });
    EXPECT_EQ(ShowMessageBox(owner, "Are You Sure?", "Ask", MB_YESNO), IDNO);
    EXPECT_TRUE(TestInputFinished());
    ExpectOwnerAnswersAClick();
}

} // namespace

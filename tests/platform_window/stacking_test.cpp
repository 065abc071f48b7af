// Owned windows on the screen above their owners: shown, raised and activated, with or
// without a window manager, which would otherwise be the only one to keep them there.
#include "fixture.h"

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/test_input.h"

namespace {

using StackingTest = WindowTest;

// A screen point inside a window, off the points its owned windows cover in these tests.
Point Inside(WindowHandle w, int dx = 5, int dy = 5) {
    Rect r;
    GetWindowRect(w, &r);
    return Point{r.left + dx, r.top + dy};
}

TEST_F(StackingTest, ActivatingOrRaisingTheOwnerKeepsItsOwnedWindowsAboveIt) {
    // `top` (400 x 300 at 10, 10) owns a palette, which owns a small window of its own.
    WindowHandle palette = MakeTop(60, 60, 200, 150, WS_POPUP | WS_VISIBLE, kTestClass, top);
    WindowHandle tool = MakeTop(80, 80, 60, 40, WS_POPUP | WS_VISIBLE, kTestClass, palette);
    WindowHandle other = MakeTop(300, 200, 300, 200); // unowned, overlapping the owner
    Settle();
    struct Step {
        const char* name;
        void (*act)(WindowHandle owner);
    };
    const Step steps[] = {
        {"SetActiveWindow", [](WindowHandle owner) { SetActiveWindow(owner); }},
        {"SetFocus", [](WindowHandle owner) { SetFocus(owner); }},
        {"SetWindowPos to the top",
         [](WindowHandle owner) {
             SetWindowPos(owner, kPlaceOnTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
         }},
    };
    for (const Step& s : steps) {
        SetActiveWindow(other);
        Settle();
        s.act(top);
        Settle();
        EXPECT_EQ(TestTopLevelAt(Inside(palette, 150, 100)), palette) << s.name;
        EXPECT_EQ(TestTopLevelAt(Inside(tool)), tool) << s.name;
        // The owner itself came up over the unowned window.
        EXPECT_EQ(TestTopLevelAt(Point{350, 250}), top) << s.name;
    }
}

TEST_F(StackingTest, AWindowShownWithoutActivationOpensAboveItsOwner) {
    WindowHandle palette = MakeTop(60, 60, 200, 150, WS_POPUP, kTestClass, top);
    SetActiveWindow(top);
    ShowWindow(palette, SW_SHOWNA);
    Settle();
    EXPECT_EQ(TestTopLevelAt(Inside(palette)), palette);
}

// A message box opens over the window that asked, and the owner's activation, as the loop
// disables and restores the program's windows, does not bury it.
TEST_F(StackingTest, AMessageBoxOpensAboveTheOwnedWindowThatAskedAndStaysThere) {
    WindowHandle palette = MakeTop(60, 60, 300, 200, WS_POPUP | WS_VISIBLE, kTestClass, top);
    Settle();
    bool above = false, stillAbove = false;
    TestLater([&] {
        above = TestMessageBoxOnTop();
        SetActiveWindow(top);
    });
    TestLater([&] {
        stillAbove = TestMessageBoxOnTop();
        TestClickMessageBoxButton(IDOK);
    });
    ShowMessageBox(palette, "Are You Sure?", "Ask", MB_OK);
    EXPECT_TRUE(TestInputFinished());
    EXPECT_TRUE(above);
    EXPECT_TRUE(stillAbove);
}

} // namespace

/*
 * Drives ShowMessageBox from within its own modal loop. A timer on the fixture's top window keeps
 * firing while the box is open, and g_Hook uses that WM_TIMER to sample which windows are enabled
 * and then to answer the box, which lets the blocked call return for the checks after it.
 */
#include "fixture.h"

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/timer.h"

namespace {

using MessageBoxTest = WindowTest;

TEST_F(MessageBoxTest, BoxIsModalTimersGoOnAndFocusComesBack) {
    WindowHandle focus = MakeChild(top, 1, 0, 0, 10, 10);
    SetFocus(focus);
    Settle();
    struct Case {
        uint32_t flags;
        int answer;
    };
    const Case cases[] = {{MB_YESNO | MB_ICONWARNING, IDYES},
                          {MB_YESNO | MB_TASKMODAL, IDNO},
                          {MB_OK, IDOK},
                          {MB_OKCANCEL | MB_ICONERROR, IDCANCEL}};
    for (const Case& c : cases) {
        int ticks = 0;
        bool ownerEnabled = true;
        g_Hook = [&](WindowHandle w, uint32_t m, WPARAM, LPARAM, LRESULT*) {
            if (w != top || m != WM_TIMER) return false;
            // The second tick proves timers run behind the box.
            if (++ticks < 2) return true;
            ownerEnabled = IsWindowEnabled(top);
            KillTimer(top, 1);
            // The answer must come from inside the timer message, because the test itself is
            // blocked in ShowMessageBox until the box closes.
            EXPECT_TRUE(AnswerMessageBox(c.answer));
            return true;
        };
        SetTimer(top, 1, 10);
        EXPECT_EQ(ShowMessageBox(focus, "Save changes?", " ", c.flags), c.answer);
        EXPECT_FALSE(ownerEnabled);
        EXPECT_TRUE(IsWindowEnabled(top));
        EXPECT_EQ(GetFocus(), focus);
    }
    // With no box open there is nothing to answer, and the call says so.
    EXPECT_FALSE(AnswerMessageBox(IDOK));
}

TEST_F(MessageBoxTest, TaskModalBoxWithoutOwnerDisablesEveryTopLevel) {
    WindowHandle other = MakeTop(300, 300, 50, 50);
    Settle();
    bool anyEnabled = true;
    g_Hook = [&](WindowHandle w, uint32_t m, WPARAM, LPARAM, LRESULT*) {
        if (w != top || m != WM_TIMER) return false;
        KillTimer(top, 2);
        // One enabled window is enough to make this true, so the single flag covers both
        // top-levels.
        anyEnabled = IsWindowEnabled(top) || IsWindowEnabled(other);
        AnswerMessageBox(IDOK);
        return true;
    };
    SetTimer(top, 2, 10);
    EXPECT_EQ(ShowMessageBox(nullptr, "Bad input!", "error", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_FALSE(anyEnabled);
    EXPECT_TRUE(IsWindowEnabled(other));
}

} // namespace

/*
 * Checks timers through the log of delivered messages and through direct fetches: they repeat per
 * window and id until killed, and give way to posted messages.
 */
#include "fixture.h"

#include "platform/timer.h"

namespace {

using TimerTest = WindowTest;

TEST_F(TimerTest, TimersFirePerWindowAndIdUntilKilled) {
    WindowHandle other = MakeChild(top, 1, 0, 0, 10, 10);
    ASSERT_TRUE(SetTimer(top, 100, 20));
    ASSERT_TRUE(SetTimer(other, 105, 30));
    ASSERT_TRUE(
        PumpUntil([&] { return Of(WM_TIMER, top).size() >= 2 && !Of(WM_TIMER, other).empty(); }));
    for (const Logged& l : Of(WM_TIMER, top))
        EXPECT_EQ(l.wParam, 100u);
    EXPECT_EQ(Of(WM_TIMER, other)[0].wParam, 105u);
    EXPECT_TRUE(KillTimer(top, 100));
    EXPECT_FALSE(KillTimer(top, 100));
    EXPECT_TRUE(KillTimer(other, 105));
    g_Log.clear();
    // Waiting 60 ms outlasts both former intervals, 20 and 30, so a timer that survived KillTimer
    // would come due here.
    EXPECT_FALSE(WaitMessage(60));
    DispatchPendingMessages(100);
    EXPECT_TRUE(Of(WM_TIMER).empty());
}

TEST_F(TimerTest, TimerWaitsBehindQueuedMessagesAndRestartsWhenSetAgain) {
    SetTimer(top, 7, 10);
    ASSERT_TRUE(PumpUntil([&] { return !Of(WM_TIMER).empty(); }));
    ASSERT_TRUE(WaitMessage(1000)); // due again
    PostMessage(top, WM_USER + 1, 0, 0);
    Message m;
    // The timer came due before the post, yet the posted message is fetched first.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, true));
    EXPECT_EQ(m.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, true));
    EXPECT_EQ(m.message, WM_TIMER);
    // Taken once however late; resetting to a long interval leaves nothing due.
    SetTimer(top, 7, 100000);
    // The new 100000 ms interval replaces the old one, so the 10 ms timer cannot fire again.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, true));
    KillTimer(top, 7);
}

} // namespace

/*
 * Pins down how messages travel: sent ones run at once inside the caller, posted ones wait for the
 * loop, and painting comes after what is queued. What reached RecordingProc is read from g_Log,
 * and what the queue hands out from GetMessage and PeekMessage, which by themselves dispatch
 * nothing posted. Some tests set g_Hook to answer a message in place of the default procedure. The
 * last ones run a modal loop inside the test and check what it leaves behind.
 */
#include "fixture.h"

#include "platform/paint.h"
#include "platform/timer.h"

namespace {

constexpr uint32_t kPing = WM_USER + 1;
constexpr uint32_t kPong = WM_USER + 2;
constexpr uint32_t kBack = WM_USER + 3;

using MessagesTest = WindowTest;

TEST_F(MessagesTest, SendRunsAtOnceAndReentersTheSender) {
    WindowHandle other = MakeTop(50, 50, 100, 100);
    Settle();
    g_Hook = [&](WindowHandle w, uint32_t m, WPARAM wp, LPARAM, LRESULT* r) {
        if (w == top && m == kPing)
            *r = SendMessage(other, kPong, wp + 1, 0) + 1;
        else if (w == other && m == kPong)
            *r = SendMessage(top, kBack, wp + 1, 0) * 10;
        else if (w == top && m == kBack)
            *r = LRESULT(wp);
        else
            return false;
        return true;
    };
    // Worked through the hook: kPing carries 1, kPong 2 and kBack 3. The way back gives 3, then 3
    // * 10 = 30, then 30 + 1 = 31. The last send enters top again while its first message is still
    // being handled.
    EXPECT_EQ(SendMessage(top, kPing, 1, 0), 31);
    ASSERT_EQ(g_Log.size(), 3u);
    EXPECT_EQ(g_Log[0].message, kPing);
    EXPECT_EQ(g_Log[1].message, kPong);
    EXPECT_EQ(g_Log[2].message, kBack);
    EXPECT_EQ(g_Log[2].window, top);
}

TEST_F(MessagesTest, PostedMessagesWaitForTheLoopInOrder) {
    PostMessage(top, kPing, 1, 0);
    PostMessage(top, kPing, 2, 0);
    // Overtakes the two posted messages, since a send doesn't go through the queue.
    SendMessage(top, kPong, 0, 0);
    ASSERT_EQ(g_Log.size(), 1u); // only the sent one so far
    Message m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 1u);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 100, true));
}

TEST_F(MessagesTest, PeekFiltersByWindowWithDescendantsAndByRange) {
    WindowHandle child = MakeChild(top, 1, 0, 0, 10, 10);
    WindowHandle other = MakeTop(200, 200, 50, 50);
    Settle();
    PostMessage(top, kPing, 1, 0);
    PostMessage(other, kPing, 2, 0);
    PostMessage(child, kPong, 3, 0);
    PostMessage(top, kBack, 4, 0);
    Message m;
    // Passing false only looks, so the same message must turn up again in the next call.
    ASSERT_TRUE(PeekMessage(&m, other, 0, 0, false));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&m, other, 0, 0, true)); // not removed by the look before
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&m, nullptr, kBack, kBack, true));
    EXPECT_EQ(m.wParam, 4u);
    ASSERT_TRUE(PeekMessage(&m, top, kPong, kPong, true)); // the child's, through its parent
    EXPECT_EQ(m.window, child);
    // The filter reaches down to children but not up: top's kPing is still queued, and asking for
    // the child doesn't find it.
    EXPECT_FALSE(PeekMessage(&m, child, kPing, kPing, true));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, true));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 100, true));
}

TEST_F(MessagesTest, DestroyedHandlesAnswerNothingAndLoseTheirQueue) {
    WindowHandle w = MakeTop(0, 0, 50, 50);
    Settle();
    // Posted first, so that destroying the window has a queued message to discard.
    PostMessage(w, kPing, 0, 0);
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    // From here on the stale handle is passed to each call in turn, and each must answer 0 or
    // false.
    EXPECT_EQ(SendMessage(w, kPing, 0, 0), 0);
    EXPECT_FALSE(PostMessage(w, kPing, 0, 0));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(DefWindowProc(w, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(SetTimer(w, 1, 10));
    EXPECT_FALSE(InvalidateRect(w, nullptr, false));
    Message m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, kPing, kPing, true));
    EXPECT_TRUE(Of(kPing).empty());
}

TEST_F(MessagesTest, QueuedComeBeforeQuitAndPaintComesLast) {
    // Invalidated before the post, yet kPing is handed out first: a paint request gives way to
    // queued messages, whichever came earlier.
    InvalidateRect(top, nullptr, false);
    PostMessage(top, kPing, 0, 0);
    Message m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kPing);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessage(&m); // the default procedure validates
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, false));

    PostMessage(top, kPing, 0, 0);
    PostQuitMessage(3);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kPing);
    // GetMessage answers false for WM_QUIT, which is what ends a loop, but still fills in the
    // message with the exit code in wParam.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessagesTest, DefaultProcedureServesWindowlessTools) {
    // A tool procedure that is nobody's window passes what it ignores to the default.
    auto tool = [](WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
        return DefWindowProc(w, m, wp, lp);
    };
    EXPECT_EQ(tool(top, WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
    EXPECT_EQ(tool(top, WM_TIMER, 7, 0), 0);
    EXPECT_EQ(tool(top, kPing, 0, 0), 0);
    // WM_CLOSE normally destroys its window. With a null handle there is none to destroy, and top
    // must survive.
    EXPECT_EQ(tool(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(top));
}

TEST_F(MessagesTest, ModalLoopDisablesOwnerUntilDoneAndRestoresFocus) {
    WindowHandle child = MakeChild(top, 5, 0, 0, 10, 10);
    WindowHandle popup = MakeTop(30, 30, 50, 50, WS_POPUP | WS_VISIBLE, kTestClass, top);
    SetFocus(child);
    Settle();
    bool done = false;
    bool ownerWasEnabled = true;
    g_Hook = [&](WindowHandle w, uint32_t m, WPARAM, LPARAM, LRESULT*) {
        if (w != popup || m != kPing) return false;
        ownerWasEnabled = IsWindowEnabled(top);
        // Moves the focus away on purpose; otherwise the check that it returns to child would
        // prove nothing.
        SetFocus(popup);
        done = true;
        return true;
    };
    // Posted before the loop starts, because RunModalLoop doesn't return until the handler has set
    // done.
    PostMessage(popup, kPing, 0, 0);
    // The owner passed is a child, but it is the top-level window above it that gets disabled.
    EXPECT_TRUE(RunModalLoop(child, &done, nullptr, nullptr));
    EXPECT_FALSE(ownerWasEnabled);
    EXPECT_TRUE(IsWindowEnabled(top));
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(MessagesTest, QuitEndsModalLoopAndReachesTheOuterLoop) {
    bool done = false;
    PostQuitMessage(9);
    // Answers false because done was never set. The loop has to leave the quit for its caller, or
    // the outer GetMessage would not see the 9.
    EXPECT_FALSE(RunModalLoop(top, &done, nullptr, nullptr));
    EXPECT_TRUE(IsWindowEnabled(top));
    Message m;
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 9u);
}

TEST_F(MessagesTest, ModalFilterSeesMessagesFirst) {
    bool done = false;
    struct Seen {
        bool* done;
        int count = 0;
    } seen{&done};
    // Captures nothing and gets its state through the context pointer instead.
    auto filter = [](Message* m, void* context) {
        auto* s = static_cast<Seen*>(context);
        if (m->message != kPing) return false;
        ++s->count;
        *s->done = true;
        // True keeps the message from being dispatched, and the done flag set just before ends the
        // loop.
        return true;
    };
    PostMessage(top, kPing, 0, 0);
    RunModalLoop(nullptr, &done, filter, &seen);
    EXPECT_EQ(seen.count, 1);
    EXPECT_TRUE(Of(kPing).empty()); // the filter kept it from the procedure
}

} // namespace

/*
 * Covers the window tree: classes, creation and destruction, geometry, hit testing, lookup, text,
 * focus and sizing borders. Many tests build a small tree under the fixture's top window, act on
 * it, and then compare either the returned state or the messages that the recording procedure put
 * into g_Log. The log is shared and keeps growing, so tests clear it right before the step whose
 * messages they count. Where a message must be answered or observed while it is being handled,
 * g_Hook does it.
 */
#include "fixture.h"

#include "platform/app.h"
#include "platform/timer.h"

#include <cstring>

namespace {

using WindowTreeTest = WindowTest;

// Must be set before a window of the subclass is created, because SubclassProc passes the creation
// messages on through it.
WindowProc g_BaseProc = nullptr;

LRESULT SubclassProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 7) return 77; // answered before the base procedure sees it
    return g_BaseProc(w, m, wp, lp);
}

TEST_F(WindowTreeTest, ClassesRegisterOnceAndCanBeCopiedUnderAnotherProcedure) {
    // Class names compare without regard to case, so this counts as a second registration of the
    // test class and is refused.
    EXPECT_FALSE(RegisterWindowClass(WindowClass{"testwindow", 0, RecordingProc}));
    EXPECT_FALSE(RegisterWindowClass(WindowClass{"NoProc", 0, nullptr}));
    WindowClass cls;
    ASSERT_TRUE(GetWindowClassInfo("TESTWINDOW", &cls));
    EXPECT_STREQ(cls.name, kTestClass);
    g_BaseProc = cls.proc;
    cls.name = "UserTestWindow";
    cls.proc = SubclassProc;
    RegisterWindowClass(cls);
    WindowHandle w = MakeChild(top, 3, 0, 0, 20, 20, "UserTestWindow");
    ASSERT_TRUE(w);
    g_Log.clear();
    EXPECT_EQ(SendMessage(w, WM_USER + 7, 0, 0), 77);
    SendMessage(w, WM_USER + 8, 0, 0);
    // WM_USER + 7 was answered in SubclassProc, so the recording procedure behind it saw just
    // WM_USER + 8.
    ASSERT_EQ(g_Log.size(), 1u);
    EXPECT_EQ(g_Log[0].message, WM_USER + 8);
}

TEST_F(WindowTreeTest, CreationFailsClearly) {
    EXPECT_EQ(MakeChild(top, 1, 0, 0, 5, 5, "NoSuchClass"), nullptr);
    WindowParams orphan;
    orphan.className = kTestClass;
    orphan.style = WS_CHILD;
    // A child style without a parent window is refused.
    EXPECT_EQ(CreateWindow(orphan), nullptr);
    g_Hook = [](WindowHandle, uint32_t m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_CREATE) return false;
        *r = -1;
        return true;
    };
    EXPECT_EQ(MakeChild(top, 2, 0, 0, 5, 5), nullptr);
    EXPECT_EQ(FindChildById(top, 2), nullptr);
}

TEST_F(WindowTreeTest, CreateSendsCreateWithParamsThenSize) {
    int tag = 0;
    WindowParams p;
    p.className = kTestClass;
    p.style = WS_POPUP | WS_CAPTION;
    p.width = 120;
    p.height = 100;
    p.createParam = &tag;
    void* seen = nullptr;
    g_Hook = [&](WindowHandle, uint32_t m, WPARAM, LPARAM lp, LRESULT*) {
        // During WM_CREATE, lParam points to the creation parameters, through which the caller's
        // own pointer reaches the procedure.
        if (m == WM_CREATE) seen = reinterpret_cast<const WindowParams*>(lp)->createParam;
        return false;
    };
    WindowHandle w = CreateWindow(p);
    made.push_back(w);
    ASSERT_GE(g_Log.size(), 2u);
    EXPECT_EQ(g_Log[0].message, WM_CREATE);
    EXPECT_EQ(seen, &tag);
    auto sizes = Of(WM_SIZE, w);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LowWord(sizes[0].lParam), 120);
    // WM_SIZE reports the client area, so the caption comes off the height of 100 while the width
    // stays 120.
    EXPECT_EQ(HighWord(sizes[0].lParam), 100 - GetCaptionHeight(w));
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowTreeTest, DestroyTellsParentFirstAndFreesChildrenFirst) {
    WindowHandle a = MakeChild(top, 1, 0, 0, 50, 50);
    WindowHandle a1 = MakeChild(a, 11, 0, 0, 10, 10);
    WindowHandle b = MakeChild(top, 2, 60, 0, 50, 50);
    WindowHandle owned = MakeTop(0, 0, 30, 30, WS_POPUP, kTestClass, top);
    SetTimer(a1, 4, 10);
    Settle();
    bool childrenAliveDuringDestroy = false;
    g_Hook = [&](WindowHandle w, uint32_t m, WPARAM, LPARAM, LRESULT*) {
        // Sampled inside the message, since after DestroyWindow returns the children are gone in
        // either case.
        if (w == top && m == WM_DESTROY) childrenAliveDuringDestroy = IsWindow(a1) && IsWindow(b);
        return false;
    };
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<WindowHandle> destroyed, freed;
    for (const Logged& l : g_Log) {
        if (l.message == WM_DESTROY) destroyed.push_back(l.window);
        if (l.message == WM_NCDESTROY) freed.push_back(l.window);
    }
    // WM_DESTROY travels down, a parent before its children, and WM_NCDESTROY comes back up,
    // children before their parent. The owned window goes through both before its owner gets the
    // first.
    EXPECT_EQ(destroyed, (std::vector<WindowHandle>{owned, top, a, a1, b}));
    EXPECT_EQ(freed, (std::vector<WindowHandle>{owned, a1, a, b, top}));
    EXPECT_TRUE(childrenAliveDuringDestroy);
    for (WindowHandle w : {top, a, a1, b, owned})
        EXPECT_FALSE(IsWindow(w));
    g_Log.clear();
    // The predicate is never true, so this pumps up to its limit. Nobody killed the timer on a1,
    // so the empty log shows that it ended with its window.
    PumpUntil([] { return false; }, 2);
    EXPECT_TRUE(Of(WM_TIMER).empty());
}

TEST_F(WindowTreeTest, GeometryAndCoordinatesFollowTheTree) {
    WindowHandle framed = MakeTop(100, 50, 300, 200, WS_OVERLAPPED | WS_VISIBLE);
    int caption = GetCaptionHeight(framed);
    EXPECT_EQ(caption, GetSystemMetric(SM_CYCAPTION));
    WindowHandle child = MakeChild(framed, 1, 10, 20, 100, 80);
    WindowHandle grand = MakeChild(child, 2, 5, 5, 30, 30);
    Rect client;
    ASSERT_TRUE(GetClientRect(framed, &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200 - caption);
    Point p{1, 2};
    ASSERT_TRUE(ClientToScreen(grand, &p));
    EXPECT_EQ(p.x, 100 + 10 + 5 + 1);
    EXPECT_EQ(p.y, 50 + caption + 20 + 5 + 2);
    ASSERT_TRUE(ScreenToClient(child, &p));
    // Starting from (1, 2) in `grand`, which sits at (5, 5) in `child`, the way through the screen
    // and back must give (1 + 5, 2 + 5).
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 7);
    Rect r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 50 + caption + 20);
}

TEST_F(WindowTreeTest, WindowFromPointFindsTheDeepestVisibleEnabledWindow) {
    WindowHandle framed = MakeTop(500, 400, 200, 150, WS_OVERLAPPED | WS_VISIBLE);
    int caption = GetCaptionHeight(framed);
    WindowHandle child = MakeChild(framed, 1, 0, 0, 100, 100);
    WindowHandle grand = MakeChild(child, 2, 10, 10, 20, 20);
    WindowHandle hidden = MakeChild(framed, 3, 150, 0, 40, 40, kTestClass, 0);
    WindowHandle disabled =
        MakeChild(framed, 4, 150, 50, 40, 40, kTestClass, WS_VISIBLE | WS_DISABLED);
    struct Case {
        Point screen;
        WindowHandle expected;
    };
    int y0 = 400 + caption;
    // Offsets are from the client origin (500, y0). Points at x = 660 fall on the hidden child and
    // on the disabled one, and both pass through to the frame. The caption belongs to the frame
    // too, and 499 is one pixel left of the window.
    const Case cases[] = {
        {{515, y0 + 15}, grand},
        {{505, y0 + 5}, child},
        {{560, y0 + 90}, child},
        {{610, y0 + 110}, framed},
        {{660, y0 + 10}, framed},
        {{660, y0 + 60}, framed},
        {{510, 400 + caption / 2}, framed},
        {{499, y0}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFromPoint(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_FALSE(IsWindowEnabled(disabled));
}

TEST_F(WindowTreeTest, MoveSendsMoveAndClientSize) {
    WindowHandle child = MakeChild(top, 1, 0, 0, 50, 50);
    g_Log.clear();
    ASSERT_TRUE(MoveWindow(child, 5, 6, 70, 40));
    auto sizes = Of(WM_SIZE, child);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MakeLParam(70, 40));
    EXPECT_EQ(Of(WM_MOVE, child).size(), 1u);
    g_Log.clear();
    MoveWindow(child, 5, 6, 70, 40);
    // Moving to the position and size the window already has sends no message at all.
    EXPECT_TRUE(g_Log.empty());
    // SWP_NOSIZE makes the zero width and height count for nothing, so the width is still 70
    // below.
    SetWindowPos(child, nullptr, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(Of(WM_SIZE).empty());
    Rect r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 70);
}

// Enumeration callback: `context` carries the address of the caller's vector. It returns false
// once three windows are stored, which stops the walk.
bool Collect(WindowHandle w, intptr_t context) {
    auto* out = reinterpret_cast<std::vector<WindowHandle>*>(context);
    out->push_back(w);
    return out->size() < 3;
}

TEST_F(WindowTreeTest, FindAndEnumerate) {
    WindowHandle a = MakeChild(top, 1, 0, 0, 5, 5);
    WindowHandle a1 = MakeChild(a, 11, 0, 0, 5, 5);
    WindowHandle b = MakeChild(top, 2, 0, 0, 5, 5);
    MakeChild(top, 3, 0, 0, 5, 5);
    std::vector<WindowHandle> seen;
    EnumChildWindows(top, Collect, reinterpret_cast<intptr_t>(&seen));
    // The walk goes depth first, so a1 comes right after its parent and before b; the fourth child
    // is not reached.
    EXPECT_EQ(seen, (std::vector<WindowHandle>{a, a1, b})); // stopped after the third
    EXPECT_EQ(FindChildById(top, 2), b);
    EXPECT_EQ(FindChildById(top, 11), nullptr); // direct children only
    EXPECT_EQ(GetParent(a1), a);
    // Unlike FindChildById, IsChild also accepts a grandchild.
    EXPECT_TRUE(IsChild(top, a1));
    // A null title places no condition on the window's text.
    EXPECT_EQ(FindWindowByClass("testWINDOW", nullptr), top);
    EXPECT_EQ(FindWindowByClass(kPlainClass, nullptr), nullptr);
    WindowHandle plain = MakeTop(0, 0, 5, 5, WS_POPUP, kPlainClass);
    SetWindowText(plain, "Repeat");
    EXPECT_EQ(FindWindowByClass(kPlainClass, "Repeat"), plain);
    EXPECT_EQ(FindWindowByClass(kPlainClass, "Other"), nullptr);
}

TEST_F(WindowTreeTest, TextStylesAndUserData) {
    SetWindowText(top, "caption text");
    char buffer[8];
    // Eight bytes hold seven characters and the terminator, so the text is cut; the returned count
    // leaves the terminator out, and the full length is still 12.
    EXPECT_EQ(GetWindowText(top, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "caption");
    EXPECT_EQ(GetWindowTextLength(top), 12);
    // Returns the previous value, which is 0 before anything was stored.
    EXPECT_EQ(SetWindowUserData(top, 42), 0);
    EXPECT_EQ(GetWindowUserData(top), 42);
    char name[32];
    EXPECT_EQ(GetWindowClassName(top, name, sizeof name), int(std::strlen(kTestClass)));
    // Visibility is read from the style bit, so clearing the bit is enough to make the window
    // count as hidden.
    SetWindowStyle(top, GetWindowStyle(top) & ~WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(top));
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(top));
}

TEST_F(WindowTreeTest, FocusMovesWithKillAndSetFocusAndLeavesDisabledWindows) {
    WindowHandle a = MakeChild(top, 1, 0, 0, 5, 5);
    WindowHandle b = MakeChild(top, 2, 0, 0, 5, 5);
    SetFocus(a);
    g_Log.clear();
    EXPECT_EQ(SetFocus(b), a);
    auto kills = Of(WM_KILLFOCUS, a);
    auto sets = Of(WM_SETFOCUS, b);
    ASSERT_EQ(kills.size(), 1u);
    ASSERT_EQ(sets.size(), 1u);
    // Each message names the other side: WM_KILLFOCUS carries the window gaining the focus,
    // WM_SETFOCUS the one losing it.
    EXPECT_EQ(kills[0].wParam, WPARAM(b));
    EXPECT_EQ(sets[0].wParam, WPARAM(a));
    EXPECT_EQ(GetFocus(), b);
    // The result tells whether the window was disabled before, hence false now and true on
    // enabling it again. Disabling the focus window leaves no window with the focus, and it does
    // not pass to a sibling.
    EXPECT_FALSE(EnableWindow(b, false));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(b, true));
}

} // namespace

namespace {

TEST_F(WindowTreeTest, ASizingFrameAnswersItsBorderCodesOnItsOutermostPixels) {
    WindowHandle sizing = MakeTop(100, 80, 200, 120, WS_POPUP | WS_VISIBLE | WS_THICKFRAME);
    WindowHandle fixed = MakeTop(100, 80, 200, 120);
    struct HitCase {
        int x, y;
        LRESULT sizingHit;
    };
    // The window is 200 x 120, so its outermost pixels are x 0 and 199, y 0 and 119. At x = 3 the
    // point is already client area, which keeps the border thinner than four pixels.
    const HitCase cases[] = {{0, 0, HTTOPLEFT},      {199, 0, HTTOPRIGHT},
                             {100, 0, HTTOP},        {0, 60, HTLEFT},
                             {199, 60, HTRIGHT},     {100, 119, HTBOTTOM},
                             {0, 119, HTBOTTOMLEFT}, {199, 119, HTBOTTOMRIGHT},
                             {100, 60, HTCLIENT},    {3, 60, HTCLIENT}};
    for (const HitCase& c : cases) {
        // WM_NCHITTEST takes screen coordinates, so the window's origin (100, 80) is added.
        LPARAM at = MakeLParam(100 + c.x, 80 + c.y);
        EXPECT_EQ(SendMessage(sizing, WM_NCHITTEST, 0, at), c.sizingHit) << c.x << "," << c.y;
        EXPECT_EQ(SendMessage(fixed, WM_NCHITTEST, 0, at), HTCLIENT) << c.x << "," << c.y;
    }
    ShowWindow(sizing, SW_SHOWMAXIMIZED);
    Rect r;
    GetWindowRect(sizing, &r);
    // The same left edge would answer HTLEFT in the normal state; a maximized window has no border
    // to drag.
    EXPECT_EQ(SendMessage(sizing, WM_NCHITTEST, 0, MakeLParam(r.left, r.top + 60)), HTCLIENT);
}

} // namespace

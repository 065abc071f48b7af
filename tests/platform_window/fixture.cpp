/*
 * Supplies the windows and the message record that the window tests share. All three classes use
 * RecordingProc, which logs a message, offers it to g_Hook and otherwise passes it to the default
 * procedure, so a test can watch messages or answer them itself. Settle dispatches what is waiting
 * and clears the log, after which Of finds only what the test caused.
 */
#include "fixture.h"

#include "platform/paint.h"

std::vector<Logged> g_Log;
MessageHook g_Hook;

LRESULT RecordingProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Logged before it is handled, so messages sent from inside a handler come after the one that
    // caused them.
    g_Log.push_back(Logged{window, message, wParam, lParam});
    LRESULT result = 0;
    if (g_Hook && g_Hook(window, message, wParam, lParam, &result)) return result;
    return DefWindowProc(window, message, wParam, lParam);
}

void WindowTest::SetUp() {
    RegisterWindowClass(
        WindowClass{kTestClass, CS_DBLCLKS, RecordingProc, nullptr, kTestBackground});
    RegisterWindowClass(WindowClass{kPlainClass, 0, RecordingProc, nullptr, kNoBackground});
    RegisterWindowClass(WindowClass{kOwnDcClass, CS_OWNDC | CS_HREDRAW, RecordingProc, nullptr,
                                    MakeColour(255, 255, 255)});
    top = MakeTop(10, 10, 400, 300);
    Settle();
}

void WindowTest::TearDown() {
    // Goes first: a hook may hold references to locals of the finished test, and destroying
    // windows can still send messages.
    g_Hook = nullptr;
    for (WindowHandle w : made)
        DestroyWindow(w);
    Settle();
}

WindowHandle WindowTest::MakeTop(int x, int y, int width, int height, uint32_t style,
                                 const char* cls, WindowHandle owner) {
    WindowParams p;
    p.className = cls;
    p.style = style;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.parent = owner;
    WindowHandle w = CreateWindow(p);
    made.push_back(w);
    return w;
}

WindowHandle WindowTest::MakeChild(WindowHandle parent, int id, int x, int y, int width, int height,
                                   const char* cls, uint32_t style) {
    WindowParams p;
    p.className = cls;
    p.style = WS_CHILD | style;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.parent = parent;
    p.id = id;
    // Not added to made, because a child is destroyed along with its parent.
    return CreateWindow(p);
}

void WindowTest::Settle() {
    DispatchPendingMessages(10000);
    g_Log.clear();
}

std::vector<Logged> WindowTest::Of(uint32_t message, WindowHandle window) const {
    std::vector<Logged> out;
    for (const Logged& l : g_Log)
        if (l.message == message && (!window || l.window == window)) out.push_back(l);
    return out;
}

bool WindowTest::PumpUntil(const std::function<bool()>& done, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        DispatchPendingMessages(10000);
        if (done()) return true;
        WaitMessage(50);
    }
    // Catches a condition that came true during the last wait.
    return done();
}

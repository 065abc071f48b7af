/*
 * Opens a real parent window for each test and logs the messages its window procedure receives.
 * Controls made as its children report to ParentProc, which appends to g_Sent, gives g_ParentHook
 * the first chance to answer, and otherwise falls back to the default handling. Tests inject
 * input, pump the queue, then filter the log. The log is global and grows until Settle or a test
 * clears it, so clear it before the action whose messages matter.
 */
#include "fixture.h"

#include "platform/paint.h"
#include "platform/test_input.h"

std::vector<Sent> g_Sent;
ParentHook g_ParentHook;

namespace {

constexpr const char* kParentClass = "ControlParent";

LRESULT ParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    Sent sent{message, wParam, lParam};
    // The high word holds the notification, the low word the control id that Commands matches.
    if (message == WM_COMMAND) sent.code = HighWord(wParam);
    if (message == WM_NOTIFY) sent.code = reinterpret_cast<NotifyHeader*>(lParam)->code;
    // Logged before the hook runs, so messages the hook answers are on record too.
    g_Sent.push_back(sent);
    LRESULT result = 0;
    if (g_ParentHook && g_ParentHook(message, wParam, lParam, &result)) return result;
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void ControlTest::SetUp() {
    RegisterWindowClass(
        WindowClass{kParentClass, CS_DBLCLKS, ParentProc, nullptr, MakeColour(215, 216, 222)});
    WindowParams p;
    p.className = kParentClass;
    p.style = WS_POPUP | WS_VISIBLE;
    p.x = 20;
    p.y = 20;
    p.width = 500;
    p.height = 400;
    parent = CreateWindow(p);
    ASSERT_NE(parent, nullptr);
    Settle();
}

void ControlTest::TearDown() {
    // Hooks may capture a test's locals by reference, and those are gone by now; destroying the
    // window can send more messages, which must not reach them.
    g_ParentHook = nullptr;
    DestroyWindow(parent);
    Settle();
}

WindowHandle ControlTest::Make(const char* cls, uint32_t style, int id, int x, int y, int width,
                               int height, const char* text) {
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.parent = parent;
    p.id = id;
    return CreateWindow(p);
}

void ControlTest::Pump() {
    // Handling a message may queue others, so later passes give those a chance to run.
    for (int i = 0; i < 5; ++i)
        DispatchPendingMessages(10000);
}

void ControlTest::Settle() {
    Pump();
    g_Sent.clear();
}

std::vector<Sent> ControlTest::Commands(int id) const {
    std::vector<Sent> out;
    for (const Sent& s : g_Sent)
        if (s.message == WM_COMMAND && LowWord(s.wParam) == id) out.push_back(s);
    return out;
}

std::vector<Sent> ControlTest::Of(uint32_t message) const {
    std::vector<Sent> out;
    for (const Sent& s : g_Sent)
        if (s.message == message) out.push_back(s);
    return out;
}

std::vector<int> ControlTest::NotifyCodes() const {
    std::vector<int> out;
    for (const Sent& s : Of(WM_NOTIFY))
        out.push_back(s.code);
    return out;
}

void ControlTest::Click(WindowHandle control, Point at) {
    InjectClick(control, at);
    Pump();
}

void ControlTest::Key(int virtualKey) {
    InjectKey(virtualKey, true, 0);
    InjectKey(virtualKey, false, 0);
    Pump();
}

void ControlTest::Type(const char* text) {
    for (const char* c = text; *c; ++c) {
        // Letter key codes are the upper-case characters, so 'a' and 'A' press the same key and
        // differ only in MK_SHIFT.
        char upper = char(std::toupper(static_cast<unsigned char>(*c)));
        bool shifted = std::isupper(static_cast<unsigned char>(*c));
        InjectKey(upper, true, shifted ? MK_SHIFT : 0);
        InjectKey(upper, false, shifted ? MK_SHIFT : 0);
    }
    Pump();
}

std::string ControlTest::Text(WindowHandle control) {
    char buffer[256] = {};
    GetWindowText(control, buffer, sizeof buffer);
    return buffer;
}

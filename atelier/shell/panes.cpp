#include "shell/panes.h"

#include "shell/ui_painters.h"

#include "platform/cursor.h"
#include "platform/messages.h"
#include "platform/window.h"

WindowHandle g_hDrawAreaPane = nullptr;
WindowHandle g_hColourBoxArea = nullptr;
WindowHandle g_hCommandArea = nullptr;
WindowHandle g_hFunctionStatusArea = nullptr;

namespace {

// Private messages get 0; the rest the default handling, which paints the background.
LRESULT AnswerPaneMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER && message < WM_APP) return 0;
    if (message == 50033) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle CreatePane(const char* className, WindowProc proc, Colour background,
                        WindowHandle parent, const Rect& r) {
    WindowClass existing;
    if (!GetWindowClassInfo(className, &existing)) {
        WindowClass cls;
        cls.name = className;
        cls.style = CS_HREDRAW | CS_VREDRAW;
        cls.proc = proc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        cls.background = background;
        if (!RegisterWindowClass(cls)) return nullptr;
    }
    return CreateWindowInRect(className, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, r);
}

void ForgetWindow(WindowHandle window, WindowHandle* slot) {
    if (*slot == window) *slot = nullptr;
}

} // namespace

WindowHandle CreateColourBoxArea(WindowHandle parent, int left, int top, int right, int bottom) {
    g_hColourBoxArea = CreatePane("ColourBoxArea", ColourBoxAreaWndProc, kUiBackground, parent,
                                  {left, top, right, bottom});
    return g_hColourBoxArea;
}

LRESULT ColourBoxAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) ForgetWindow(window, &g_hColourBoxArea);
    return AnswerPaneMessage(window, message, wParam, lParam);
}

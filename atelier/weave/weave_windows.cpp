#include "weave/weave_windows.h"

#include "shell/main_window.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

WindowHandle g_hHorizontalWeaveButton = nullptr;
WindowHandle g_hVerticalWeaveButton = nullptr;
WindowHandle g_hHorizontalWeaveDummyRuler = nullptr;
WindowHandle g_hVerticalWeaveDummyRuler = nullptr;
WindowHandle g_hHorizontalWeaveDragRuler = nullptr;
WindowHandle g_hVerticalWeaveDragRuler = nullptr;
WindowHandle g_hHorizontalWeavePourRuler = nullptr;
WindowHandle g_hVerticalWeavePourRuler = nullptr;
WindowHandle g_hWeaveStatus = nullptr;
WindowHandle g_hWeaveStructureWindow = nullptr;

namespace {

constexpr Colour kLightGrey = MakeColour(192, 192, 192);

struct WeaveWindowSpec {
    const char* className;
    WindowHandle* handle;
};

// Creation order; destruction follows it too.
const WeaveWindowSpec kWeaveWindows[] = {
    {"HorizontalWeaveButton", &g_hHorizontalWeaveButton},
    {"VerticalWeaveButton", &g_hVerticalWeaveButton},
    {"HorizontalWeaveDummyRuler", &g_hHorizontalWeaveDummyRuler},
    {"VerticalWeaveDummyRuler", &g_hVerticalWeaveDummyRuler},
    {"HorizontalWeaveDragRuler", &g_hHorizontalWeaveDragRuler},
    {"VerticalWeaveDragRuler", &g_hVerticalWeaveDragRuler},
    {"HorizontalWeavePourRuler", &g_hHorizontalWeavePourRuler},
    {"VerticalWeavePourRuler", &g_hVerticalWeavePourRuler},
};

WindowHandle* const kRulers[] = {&g_hHorizontalWeaveDummyRuler, &g_hVerticalWeaveDummyRuler,
                                 &g_hHorizontalWeaveDragRuler,  &g_hVerticalWeaveDragRuler,
                                 &g_hHorizontalWeavePourRuler,  &g_hVerticalWeavePourRuler};
WindowHandle* const kBandRulers[] = {&g_hHorizontalWeaveDragRuler, &g_hVerticalWeaveDragRuler,
                                     &g_hHorizontalWeavePourRuler, &g_hVerticalWeavePourRuler};

void PaintOutlined(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect r;
    GetClientRect(window, &r);
    BrushHandle grey = CreateSolidBrush(kLightGrey);
    BrushHandle black = CreateSolidBrush(MakeColour(0, 0, 0));
    FillRect(dc, r, grey);
    FrameRect(dc, r, black);
    DeleteObject(grey);
    DeleteObject(black);
    EndPaint(window, &info);
}

// The rulers' mouse work and the buttons' discard come with the band editing; until then each
// window shows its place.
LRESULT WeaveSideWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return 0;
    if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
    PaintOutlined(window);
    return 0;
}

WindowHandle CreateSideWindow(const char* className) {
    WindowClass known;
    if (!GetWindowClassInfo(className, &known)) {
        WindowClass cls;
        cls.name = className;
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = WeaveSideWndProc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        cls.background = kLightGrey;
        RegisterWindowClass(cls);
    }
    return CreateWindowInRect(className, WS_CHILD | WS_VISIBLE, g_hMainWindow, {0, 0, 0, 0});
}

void DestroyIfExists(WindowHandle* window) {
    if (*window) DestroyWindow(*window);
    *window = nullptr;
}

} // namespace

void CreateWeaveWindows() {
    for (const WeaveWindowSpec& w : kWeaveWindows)
        if (!*w.handle) *w.handle = CreateSideWindow(w.className);
}

void DestroyWeaveWindows() {
    for (const WeaveWindowSpec& w : kWeaveWindows)
        DestroyIfExists(w.handle);
    DestroyIfExists(&g_hWeaveStatus);
    DestroyIfExists(&g_hWeaveStructureWindow);
}

void InvalidateWeaveRulers(int update) {
    for (WindowHandle* w : kRulers)
        if (*w) InvalidateRect(*w, nullptr, false);
    if (!update) return;
    for (WindowHandle* w : kBandRulers)
        if (*w) UpdateWindow(*w);
}

void EnableWeaveBandRulers(int enable) {
    for (WindowHandle* w : kBandRulers)
        if (*w) EnableWindow(*w, enable != 0);
}

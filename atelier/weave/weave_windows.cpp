/*
 * Creates, destroys, shows and repaints the weaving side windows through tables of pointers to
 * their global handles. A null handle means that the window doesn't exist: creation fills only
 * null handles, destruction sets them back to null, and the loops in between skip them. The status
 * and structure windows are not in the creation table, but they are destroyed, shown and hidden
 * along with the rest.
 */
#include "weave/weave_windows.h"

#include "shell/main_window.h"
#include "weave/weave_rulers.h"
#include "weave/weave_template_strip.h"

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

// `handle` is the address of the global, so that the constant table can be used both to store a
// new window and to find the current one.
struct WeaveWindowSpec {
    const char* className;
    WindowHandle* handle;
    WindowProc proc;
};

// Creation order; destruction follows it too.
const WeaveWindowSpec kWeaveWindows[] = {
    {"HorizontalWeaveButton", &g_hHorizontalWeaveButton, HorizontalWeaveButtonWndProc},
    {"VerticalWeaveButton", &g_hVerticalWeaveButton, VerticalWeaveButtonWndProc},
    {"HorizontalWeaveDummyRuler", &g_hHorizontalWeaveDummyRuler, HorizontalWeaveDummyRulerWndProc},
    {"VerticalWeaveDummyRuler", &g_hVerticalWeaveDummyRuler, VerticalWeaveDummyRulerWndProc},
    {"HorizontalWeaveDragRuler", &g_hHorizontalWeaveDragRuler, HorizontalWeaveDragRulerWndProc},
    {"VerticalWeaveDragRuler", &g_hVerticalWeaveDragRuler, VerticalWeaveDragRulerWndProc},
    {"HorizontalWeavePourRuler", &g_hHorizontalWeavePourRuler, HorizontalWeavePourRulerWndProc},
    {"VerticalWeavePourRuler", &g_hVerticalWeavePourRuler, VerticalWeavePourRulerWndProc},
};

// Holds addresses, not handles, because the handles are still null when this array is initialised
// and change with each creation and destruction.
WindowHandle* const kRulers[] = {&g_hHorizontalWeaveDummyRuler, &g_hVerticalWeaveDummyRuler,
                                 &g_hHorizontalWeaveDragRuler,  &g_hVerticalWeaveDragRuler,
                                 &g_hHorizontalWeavePourRuler,  &g_hVerticalWeavePourRuler};
// The same list without the dummy rulers.
WindowHandle* const kBandRulers[] = {&g_hHorizontalWeaveDragRuler, &g_hVerticalWeaveDragRuler,
                                     &g_hHorizontalWeavePourRuler, &g_hVerticalWeavePourRuler};

// Registers the class only when it isn't known yet, so creating the windows again after destroying
// them reuses the first registration.
WindowHandle CreateSideWindow(const WeaveWindowSpec& spec) {
    const char* className = spec.className;
    WindowClass known;
    if (!GetWindowClassInfo(className, &known)) {
        WindowClass cls;
        cls.name = className;
        // The two redraw styles invalidate the whole window when its size changes, which the
        // rulers need because their frame follows the client edge.
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = spec.proc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        cls.background = kLightGrey;
        RegisterWindowClass(cls);
    }
    // Visible from the start but with an empty rectangle, so nothing shows until the window is
    // given a place.
    return CreateWindowInRect(className, WS_CHILD | WS_VISIBLE, g_hMainWindow, {0, 0, 0, 0});
}

// Setting the handle to null makes a second call harmless and lets CreateWeaveWindows make the
// window again.
void DestroyIfExists(WindowHandle* window) {
    if (*window) DestroyWindow(*window);
    *window = nullptr;
}

} // namespace

// Calling this twice creates nothing new; a handle left null by a failed creation is tried again.
void CreateWeaveWindows() {
    for (const WeaveWindowSpec& w : kWeaveWindows)
        if (!*w.handle) *w.handle = CreateSideWindow(w);
}

void DestroyWeaveWindows() {
    for (const WeaveWindowSpec& w : kWeaveWindows)
        DestroyIfExists(w.handle);
    DestroyIfExists(&g_hWeaveStatus);
    DestroyIfExists(&g_hWeaveStructureWindow);
}

// All six are invalidated before the first is painted. The dummy rulers are left out of the
// immediate update and wait for their ordinary paint message.
void InvalidateWeaveRulers(int update) {
    for (WindowHandle* w : kRulers)
        if (*w) InvalidateRect(*w, nullptr, false);
    if (!update) return;
    for (WindowHandle* w : kBandRulers)
        if (*w) UpdateWindow(*w);
}

void InvalidateWeaveBandRulers() {
    for (WindowHandle* w : kBandRulers)
        if (*w) InvalidateRect(*w, nullptr, false);
}

void EnableWeaveBandRulers(int enable) {
    for (WindowHandle* w : kBandRulers)
        if (*w) EnableWindow(*w, enable != 0);
}

void ShowWeaveWindows(int show) {
    for (const WeaveWindowSpec& w : kWeaveWindows)
        if (*w.handle) ShowWindow(*w.handle, show ? SW_SHOW : SW_HIDE);
    // This list copies the handle values, which is enough here because showing a window doesn't
    // change its handle.
    for (WindowHandle w : {g_hWeaveStatus, g_hWeaveStructureWindow})
        if (w) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
}

/*
 * Opens a colour command's window and wraps its painting. The class is registered just on first
 * use, and the owner window creates the window from the WindowClass it is sent.
 */
#include "colour/area_window.h"

#include "shell/private_messages.h"
#include "shell/ui_painters.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

WindowHandle CreateLowerAreaWindow(WindowHandle owner, const char* className, WindowProc proc) {
    WindowClass cls;
    cls.name = className;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = proc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    WindowClass existing;
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    // cls lives on this stack frame, which works because SendMessage returns only after the owner
    // has handled the message.
    return WindowHandle(SendMessage(owner, UM_CREATE_AREA_WINDOW, 0, LPARAM(&cls)));
}

LRESULT PaintWithPainter(WindowHandle window, void (*painter)(WindowHandle, DcHandle)) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    painter(window, dc);
    EndPaint(window, &info);
    return 0;
}

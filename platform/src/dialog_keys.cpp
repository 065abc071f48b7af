// The dialog keyboard: Tab order, Enter and Esc, for dialogs and for plain windows the
// application runs as modeless dialogs.
#include "dialog_internal.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <strings.h>
#include <vector>

namespace {

bool CollectWindow(WindowHandle window, intptr_t context) {
    reinterpret_cast<std::vector<WindowHandle>*>(context)->push_back(window);
    return true;
}

bool IsTabStop(WindowHandle window) {
    return (GetWindowStyle(window) & WS_TABSTOP) && IsWindowVisible(window) &&
           IsWindowEnabled(window);
}

bool IsPushButton(WindowHandle window) {
    char className[16];
    GetWindowClassName(window, className, sizeof className);
    if (strcasecmp(className, kButtonClass) != 0) return false;
    // The type is one number within the masked bits, not a set of flags, so it is compared whole;
    // check boxes share the class and must not pass.
    uint32_t type = GetWindowStyle(window) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Sends the key and the message along with the question, so a control can answer for this one key.
// Without a focused descendant the answer is 0, which claims nothing.
uint32_t DialogCodeOf(WindowHandle focus, WindowHandle window, Message* message) {
    if (!focus || focus == window) return 0;
    auto code = uint32_t(SendMessage(focus, WM_GETDLGCODE, message->wParam, LPARAM(message)));
    // A push button that does not describe itself is still pressed by Enter.
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsPushButton(focus))
        code |= DLGC_UNDEFPUSHBUTTON;
    return code;
}

// The descendant of `window` that has the focus, or null.
WindowHandle FocusWithin(WindowHandle window) {
    WindowHandle focus = GetFocus();
    return focus && IsChild(window, focus) ? focus : nullptr;
}

// Returns true even when there is no tab stop to go to: the Tab is used up and not dispatched.
bool MoveFocus(WindowHandle window, WindowHandle focus, bool previous) {
    WindowHandle next = GetNextTabStop(window, focus, previous);
    if (!next) return true;
    SetFocus(next);
    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(next, EM_SETSEL, 0, -1);
    return true;
}

// Sends the command of a button unless the button exists and is disabled.
bool PressCommand(WindowHandle window, int id) {
    // A window that is not a dialog gets the command with a null button, and the disabled check is
    // passed over.
    WindowHandle button = IsDialog(window) ? GetDialogItem(window, id) : nullptr;
    if (button && !IsWindowEnabled(button)) return true;
    SendMessage(window, WM_COMMAND, MakeWParam(id, BN_CLICKED), LPARAM(button));
    return true;
}

bool HandleKey(WindowHandle window, Message* message) {
    WindowHandle focus = FocusWithin(window);
    uint32_t code = DialogCodeOf(focus, window, message);
    if (code & DLGC_WANTALLKEYS) return false;
    switch (int(message->wParam)) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        return MoveFocus(window, focus, GetKeyState(VK_SHIFT) < 0);
    case VK_RETURN:
        // Enter on a focused push button presses that button; from other controls it goes to the
        // window's default id.
        if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            return PressCommand(window, GetWindowId(focus));
        return PressCommand(window, GetDialogDefaultId(window));
    case VK_ESCAPE:
        return PressCommand(window, IDCANCEL);
    }
    return false;
}

} // namespace

WindowHandle GetNextTabStop(WindowHandle dialog, WindowHandle from, bool previous) {
    if (!IsWindow(dialog)) return nullptr;
    std::vector<WindowHandle> all;
    EnumChildWindows(dialog, CollectWindow, intptr_t(&all));
    int count = int(all.size());
    int start = -1;
    for (int i = 0; i < count; ++i)
        if (all[i] == from) start = i;
    if (start < 0) start = previous ? 0 : count - 1;
    // Going back is going forward by count - 1 modulo count, which keeps the index from turning
    // negative. With 4 children and start 1, the step is 3 and the order is 0, 3, 2, then 1
    // itself, so a lone tab stop finds itself again.
    int step = previous ? count - 1 : 1;
    for (int n = 1; n <= count; ++n) {
        WindowHandle candidate = all[(start + n * step) % count];
        if (IsTabStop(candidate)) return candidate;
    }
    return nullptr;
}

// True means the message was used as a key or dispatched here, so the caller must not dispatch it
// again; false leaves a message for some other window to the caller.
bool IsDialogMessage(WindowHandle window, Message* message) {
    if (!IsWindow(window) || !message) return false;
    if (message->window != window && !IsChild(window, message->window)) return false;
    if (message->message == WM_KEYDOWN && HandleKey(window, message)) return true;
    TranslateMessage(message);
    DispatchMessage(message);
    return true;
}

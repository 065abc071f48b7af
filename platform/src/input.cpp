/*
 * Translates Qt's mouse, wheel and key events into window messages and keeps the state behind
 * them: focus, capture, active window, cursor position and keys held. Events update that state
 * first, then find a target window and queue a message for it. The calls that change focus,
 * activation or capture send their messages at once, so a window procedure may run and change the
 * same state before they return; they store the new state first and look again afterwards.
 * Injected input is sent as Qt events to the same widgets.
 */
#include "surface_widget.h"

#include "keymap.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "window_caption.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

namespace {

// These handles can outlast their windows until ForgetWindowInput clears them, so readers test
// them with IsLiveWindow.
WindowHandle g_Focus = nullptr;
WindowHandle g_Capture = nullptr;
WindowHandle g_Active = nullptr;
Point g_CursorPos;
// Indexed by virtual key, the mouse buttons included.
bool g_KeyDown[256] = {};
// Wheel travel not yet sent, less than one WHEEL_DELTA between events.
int g_WheelRemainder = 0;

// Our own activation requests reach Qt's windows later; until Qt reports the requested
// window, reports about others are stale echoes of earlier requests.
WindowHandle g_RequestedActive = nullptr;
uint32_t g_RequestTime = 0;
constexpr uint32_t kActivationEchoMs = 500;

// A request ends when its window is reported or its time is over. After a request for A at 1000
// ms, a report of B at 1200 is stale, while one at 1600 counts and clears the request.
bool IsStaleActivation(WindowHandle window) {
    if (!g_RequestedActive) return false;
    if (window == g_RequestedActive || GetTickMilliseconds() - g_RequestTime > kActivationEchoMs) {
        g_RequestedActive = nullptr;
        return false;
    }
    return true;
}

// The last queued move, so that a repeated report of the same position is no new move.
Message g_LastMove;

uint32_t KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

void NoteModifiers(Qt::KeyboardModifiers modifiers) {
    g_KeyDown[VK_SHIFT] = modifiers & Qt::ShiftModifier;
    g_KeyDown[VK_CONTROL] = modifiers & Qt::ControlModifier;
    g_KeyDown[VK_MENU] = modifiers & Qt::AltModifier;
}

void NoteButtons(Qt::MouseButtons buttons) {
    g_KeyDown[VK_LBUTTON] = buttons & Qt::LeftButton;
    g_KeyDown[VK_RBUTTON] = buttons & Qt::RightButton;
    g_KeyDown[VK_MBUTTON] = buttons & Qt::MiddleButton;
}

// A client widget's points count from the client area's origin, those of the other roles from the
// window's outer corner.
Point WidgetToScreen(const SurfaceWidget* widget, QPoint local) {
    const WindowRecord* w = widget->window;
    if (widget->role == SurfaceRole::Client) {
        Point origin = ClientOriginOnScreen(w);
        return Point{origin.x + local.x(), origin.y + local.y()};
    }
    return Point{w->rect.left + local.x(), w->rect.top + local.y()};
}

// A window is shut to input when it or any of its parents is disabled. Null passes, so callers
// test the handle first.
bool AcceptsInput(WindowHandle w) {
    for (; w; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

uint32_t ButtonBase(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return WM_LBUTTONDOWN;
    case Qt::RightButton:
        return WM_RBUTTONDOWN;
    case Qt::MiddleButton:
        return WM_MBUTTONDOWN;
    default:
        return 0;
    }
}

// Answers 0 for buttons and events that have no message here, and the caller drops them.
uint32_t ClientMouseMessage(const QMouseEvent* event, WindowHandle target) {
    if (event->type() == QEvent::MouseMove) return WM_MOUSEMOVE;
    uint32_t base = ButtonBase(event->button());
    if (!base) return 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return base;
    case QEvent::MouseButtonRelease:
        // Each button's messages follow one another as down, up and double-click, hence base + 1
        // and base + 2.
        return base + 1;
    case QEvent::MouseButtonDblClick:
        // A class without CS_DBLCLKS gets the second press of a double-click as an ordinary press.
        return target->cls->info.style & CS_DBLCLKS ? base + 2 : base;
    default:
        return 0;
    }
}

bool RepeatsLastMove(const Message& m) {
    return g_LastMove.message == m.message && g_LastMove.window == m.window &&
           g_LastMove.wParam == m.wParam && g_LastMove.lParam == m.lParam;
}

void QueueMouse(const Message& m) {
    bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
    if (move && RepeatsLastMove(m)) return;
    // Any other mouse message clears the last move, so a move reported at the same place after a
    // click is queued again.
    g_LastMove = move ? m : Message{};
    QueueInputMessage(m, 0);
}

// Answers 0 for no character. Delete is left out by its key because Qt can give it a control
// character as text.
uint32_t CharacterOf(const QKeyEvent* event, int vk) {
    if (vk == VK_DELETE || event->text().isEmpty()) return 0;
    int c = WindowCharFromUnicode(char32_t(event->text().at(0).unicode()));
    return c < 0 ? 0 : uint32_t(c);
}

// Packs the key's details as Win32 does: a press with scan code 0x1E gives 0x001E0001, its release
// 0xC01E0001. The repeat count is always 1; a held key shows in bit 30 instead.
LPARAM KeyLParam(const QKeyEvent* event, int vk, bool down) {
    uint32_t l = 1 | ((event->nativeScanCode() & 0xFF) << 16);
    if (IsExtendedKey(vk)) l |= 1u << 24;
    if (event->modifiers() & Qt::AltModifier) l |= 1u << 29;
    // Bit 30 says the key was down before, which holds for every release and for auto-repeated
    // presses.
    if (down ? event->isAutoRepeat() : true) l |= 1u << 30;
    if (!down) l |= 1u << 31;
    return LPARAM(l);
}

Qt::KeyboardModifiers ModifiersFromFlags(uint32_t flags) {
    Qt::KeyboardModifiers m;
    if (flags & MK_SHIFT) m |= Qt::ShiftModifier;
    if (flags & MK_CONTROL) m |= Qt::ControlModifier;
    if (flags & kInjectAlt) m |= Qt::AltModifier;
    return m;
}

Qt::MouseButtons ButtonsFromFlags(uint32_t flags) {
    Qt::MouseButtons b;
    if (flags & MK_LBUTTON) b |= Qt::LeftButton;
    if (flags & MK_RBUTTON) b |= Qt::RightButton;
    if (flags & MK_MBUTTON) b |= Qt::MiddleButton;
    return b;
}

QEvent::Type MouseEventType(InjectedMouse kind) {
    switch (kind) {
    case InjectedMouse::Down:
        return QEvent::MouseButtonPress;
    case InjectedMouse::Up:
        return QEvent::MouseButtonRelease;
    case InjectedMouse::DoubleClick:
        return QEvent::MouseButtonDblClick;
    default:
        return QEvent::MouseMove;
    }
}

// The flag is set before the messages go out, so a procedure that reads it sees the new state.
void SendActivation(WindowHandle w, bool active, WindowHandle other) {
    w->active = active;
    SendMessage(w, WM_NCACTIVATE, active, 0);
    SendMessage(w, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, LPARAM(other));
}

// A left press on the sizing border of a WS_THICKFRAME window lets the window system resize it;
// the new size comes back as WM_SIZE.
bool StartSizing(SurfaceWidget* widget, QMouseEvent* event, Point screen) {
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton)
        return false;
    WindowHandle top = TopLevelOf(widget->window);
    if (!top || !AcceptsInput(top)) return false;
    // No edges means the point is not on a sizing border, and the press goes on as an ordinary
    // one.
    Qt::Edges edges = SizingEdges(int(HitTestWindow(top, screen)));
    // Qt gives no window handle until the native window exists, and only that can start the
    // resize.
    if (!edges || !top->frame || !top->frame->windowHandle()) return false;
    top->frame->windowHandle()->startSystemResize(edges);
    return true;
}

} // namespace

bool IsMouseMessage(uint32_t m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || (m >= WM_NCMOUSEMOVE && m <= 0x00A9);
}

// Cursor position, buttons and modifiers are noted before a target is sought, so they stay right
// even when the event is dropped for a disabled window or an unknown button.
void TranslateMouseEvent(SurfaceWidget* widget, QMouseEvent* event) {
    if (!widget->window->alive) return;
    Point screen = WidgetToScreen(widget, event->position().toPoint());
    g_CursorPos = screen;
    NoteButtons(event->buttons());
    NoteModifiers(event->modifiers());
    // A captured mouse belongs to the capturing window, so no resize starts then.
    if (!g_Capture && StartSizing(widget, event, screen)) return;
    bool inCaption = false;
    WindowHandle target = g_Capture;
    if (!target) target = HitTestScreen(screen, TopLevelOf(widget->window), &inCaption);
    // An event over a disabled window is dropped, not handed to its parent.
    if (!target || !AcceptsInput(target)) return;
    uint32_t message = ClientMouseMessage(event, target);
    if (!message) return;
    Message m{
        target, message, KeyFlags(event->buttons(), event->modifiers()), 0, GetTickMilliseconds(),
        screen};
    if (inCaption) {
        // The non-client messages run in the same order as the client ones, so the distance from
        // the move message carries over: WM_LBUTTONDOWN is one above WM_MOUSEMOVE and becomes the
        // one after WM_NCMOUSEMOVE.
        m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = HTCAPTION;
        m.lParam = MakeLParam(screen.x, screen.y);
    } else {
        Point client = screen;
        // With the capture held the point may lie outside the target, so these coordinates can be
        // negative.
        ScreenToClient(target, &client);
        m.lParam = MakeLParam(client.x, client.y);
    }
    QueueMouse(m);
}

// Gathers small turns until they make whole steps. With a WHEEL_DELTA of 120, three turns of 50
// send nothing, nothing and then 120, with 30 left over.
void TranslateWheelEvent(SurfaceWidget* widget, QWheelEvent* event) {
    if (!widget->window->alive) return;
    Point screen = WidgetToScreen(widget, event->position().toPoint());
    int delta = event->angleDelta().y();
    // Turning the other way starts afresh rather than cancelling what was left over.
    if ((delta > 0) != (g_WheelRemainder > 0)) g_WheelRemainder = 0;
    g_WheelRemainder += delta;
    // Integer division rounds towards zero, so -150 gives -120 and leaves -30, just as for the
    // other direction.
    int steps = g_WheelRemainder / WHEEL_DELTA * WHEEL_DELTA;
    if (steps == 0) return;
    g_WheelRemainder -= steps;
    bool inCaption = false;
    // The wheel goes to the focus window wherever the pointer is; the hit test serves only when
    // there is none.
    WindowHandle target =
        IsLiveWindow(g_Focus) ? g_Focus : HitTestScreen(screen, widget->window, &inCaption);
    if (!target || !AcceptsInput(target)) return;
    WPARAM w = MakeWParam(int(KeyFlags(event->buttons(), event->modifiers())), steps);
    QueueInputMessage(Message{target, WM_MOUSEWHEEL, w, MakeLParam(screen.x, screen.y),
                              GetTickMilliseconds(), screen},
                      0);
}

void TranslateKeyEvent(QKeyEvent* event) {
    int vk = VirtualKeyFromQt(event->key(), event->modifiers());
    if (!vk) return;
    bool down = event->type() == QEvent::KeyPress;
    NoteModifiers(event->modifiers());
    // Set after NoteModifiers, so that for Shift, Control or Alt itself the event's own direction
    // wins over its modifier flags.
    g_KeyDown[vk] = down;
    bool hasFocus = IsLiveWindow(g_Focus);
    WindowHandle target = hasFocus ? g_Focus : g_Active;
    // The key's state is kept even when no window is there to receive it.
    if (!IsLiveWindow(target)) return;
    // Alt keys, and keys while no window has the focus, are system keys of the active window.
    bool system = (event->modifiers() & Qt::AltModifier) || !hasFocus;
    uint32_t message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Message m{target,     message, WPARAM(vk), KeyLParam(event, vk, down), GetTickMilliseconds(),
              g_CursorPos};
    // Only a press carries a character; a release passes 0.
    QueueInputMessage(m, down ? CharacterOf(event, vk) : 0);
}

// Asks the window under the pointer to set its cursor; while the mouse is captured no window is
// asked.
void SendSetCursorFor(const Message& m) {
    if (g_Capture || !IsLiveWindow(m.window)) return;
    // Non-client mouse messages are numbered below WM_MOUSEFIRST, which tells the caption from the
    // client area.
    int hit = m.message < WM_MOUSEFIRST ? HTCAPTION : HTCLIENT;
    SendMessage(m.window, WM_SETCURSOR, WPARAM(m.window), MakeLParam(hit, int(m.message)));
}

// Takes in what Qt reports about activation. Only reports of a window becoming active can be
// stale; the loss of activation is taken at once.
void NoteActivation(WindowRecord* window, bool active) {
    if (active && IsStaleActivation(window)) return;
    // SetActiveWindow has already stored its window, so Qt's later report of it ends here and
    // sends no second set of messages. The same test drops a loss reported for a window that was
    // not the active one.
    if (active == (g_Active == window)) return;
    WindowHandle old = g_Active;
    if (active) {
        g_Active = window;
        if (IsLiveWindow(old)) {
            old->active = false;
            PostMessage(old, WM_NCACTIVATE, 0, 0);
        }
    } else {
        g_Active = nullptr;
    }
    // Called from a Qt event handler: the procedures hear of it through the queue.
    window->active = active;
    PostMessage(window, WM_NCACTIVATE, active, 0);
    PostMessage(window, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

// Drops each reference to a window without sending it messages; the mouse grab is given up only if
// this window held the capture.
void ForgetWindowInput(WindowHandle window) {
    if (g_Focus == window) g_Focus = nullptr;
    if (g_Active == window) g_Active = nullptr;
    if (g_RequestedActive == window) g_RequestedActive = nullptr;
    if (g_LastMove.window == window) g_LastMove = Message{};
    if (g_Capture != window) return;
    g_Capture = nullptr;
    if (window->client) window->client->releaseMouse();
}

// Answers the window that had the focus before the call, or null also when the new window is not
// live. A null window takes the focus away from all.
WindowHandle SetFocus(WindowHandle window) {
    if (window && !IsLiveWindow(window)) return nullptr;
    WindowHandle previous = IsLiveWindow(g_Focus) ? g_Focus : nullptr;
    if (window == previous) return previous;
    // Activation comes first: its default handling may move the focus to the top-level.
    if (window && TopLevelOf(window) != g_Active) SetActiveWindow(TopLevelOf(window));
    // The activation messages may have destroyed the window.
    if (window && !IsLiveWindow(window)) return previous;
    // Read again, since activation may have moved the focus; if it already put it on this window,
    // nothing more is sent.
    WindowHandle old = IsLiveWindow(g_Focus) ? g_Focus : nullptr;
    if (window == old) return previous;
    // Stored before WM_KILLFOCUS, so GetFocus names the new window while the old one handles it.
    g_Focus = window;
    if (old) SendMessage(old, WM_KILLFOCUS, WPARAM(window), 0);
    // If the WM_KILLFOCUS handler moved the focus on or destroyed the window, WM_SETFOCUS would
    // come too late.
    if (!window || g_Focus != window || !IsLiveWindow(window)) return previous;
    if (window->client) window->client->setFocus(Qt::OtherFocusReason);
    SendMessage(window, WM_SETFOCUS, WPARAM(old), 0);
    return previous;
}

WindowHandle GetFocus() {
    return IsLiveWindow(g_Focus) ? g_Focus : nullptr;
}
WindowHandle GetActiveWindow() {
    return IsLiveWindow(g_Active) ? g_Active : nullptr;
}

// Raises a visible window even when it is already the active one, but sends messages only on a
// change: first to the old window, then to the new.
bool SetActiveWindow(WindowHandle window) {
    if (!IsLiveWindow(window) || !IsTopLevel(window)) return false;
    if (window->frame->isVisible()) {
        window->frame->raise();
        window->frame->activateWindow();
        g_RequestedActive = window;
        g_RequestTime = GetTickMilliseconds();
    }
    if (g_Active == window) return true;
    WindowHandle old = GetActiveWindow();
    g_Active = window;
    if (old) SendActivation(old, false, window);
    // The old window's procedure may have destroyed the new one.
    if (IsLiveWindow(window)) SendActivation(window, true, old);
    return true;
}

// A window that is not live changes nothing and gives null, so the capture is given up through
// ReleaseCapture.
WindowHandle SetCapture(WindowHandle window) {
    if (!IsLiveWindow(window)) return nullptr;
    WindowHandle previous = IsLiveWindow(g_Capture) ? g_Capture : nullptr;
    if (previous == window) return previous;
    if (previous && previous->client) previous->client->releaseMouse();
    g_Capture = window;
    // Qt's grab brings in events from outside the widget; it is left out while the widget is
    // hidden, and g_Capture alone then directs the events that arrive.
    if (window->client && window->client->isVisible()) window->client->grabMouse();
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, LPARAM(window));
    return previous;
}

bool ReleaseCapture() {
    WindowHandle old = IsLiveWindow(g_Capture) ? g_Capture : nullptr;
    // Cleared before WM_CAPTURECHANGED, so the handler finds no capture and may set a new one.
    g_Capture = nullptr;
    if (!old) return true;
    if (old->client) old->client->releaseMouse();
    SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

WindowHandle GetCapture() {
    return IsLiveWindow(g_Capture) ? g_Capture : nullptr;
}

bool GetCursorPos(Point* screen) {
    if (!screen) return false;
    *screen = g_CursorPos;
    return true;
}

bool SetCursorPos(Point screen) {
    // Stored at once, so GetCursorPos is right before Qt reports the move.
    g_CursorPos = screen;
    QCursor::setPos(screen.x, screen.y);
    return true;
}

// A key that is down gives only the top bit, so the result is negative. It reflects the last event
// translated, which may be ahead of the message being handled.
int16_t GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    return g_KeyDown[virtualKey] ? int16_t(-32768) : int16_t(0);
}

// The button argument is one MK_ button flag, while keyFlags gives the buttons and modifiers held
// during the event. GetKeyState follows keyFlags, so a press should include its own button there.
bool InjectMouse(WindowHandle window, InjectedMouse kind, uint32_t button, Point client,
                 uint32_t keyFlags) {
    if (!IsLiveWindow(window) || !window->client) return false;
    Point screen = client;
    ClientToScreen(window, &screen);
    Qt::MouseButton qtButton = kind == InjectedMouse::Move
                                   ? Qt::NoButton
                                   : Qt::MouseButton(ButtonsFromFlags(button).toInt());
    QMouseEvent event(MouseEventType(kind), QPointF(client.x, client.y),
                      QPointF(screen.x, screen.y), qtButton, ButtonsFromFlags(keyFlags),
                      ModifiersFromFlags(keyFlags));
    QCoreApplication::sendEvent(window->client, &event);
    return true;
}

// The delta adds to the same remainder as real wheel turns, so a small one may send no message.
bool InjectWheel(WindowHandle window, Point client, int delta, uint32_t keyFlags) {
    if (!IsLiveWindow(window) || !window->client) return false;
    Point screen = client;
    ClientToScreen(window, &screen);
    QWheelEvent event(QPointF(client.x, client.y), QPointF(screen.x, screen.y), QPoint(),
                      QPoint(0, delta), ButtonsFromFlags(keyFlags), ModifiersFromFlags(keyFlags),
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->client, &event);
    return true;
}

// Answers false when no window has the focus or is active, or when Qt has no key for the code.
bool InjectKey(int virtualKey, bool down, uint32_t keyFlags) {
    WindowHandle target = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!target) return false;
    bool keypad = false;
    int key = QtKeyFromVirtualKey(virtualKey, &keypad);
    if (key == Qt::Key_unknown) return false;
    Qt::KeyboardModifiers modifiers = ModifiersFromFlags(keyFlags);
    if (keypad) modifiers |= Qt::KeypadModifier;
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers,
                    KeyText(virtualKey, keyFlags));
    // Without a focus window the event goes to the active window's frame, as system keys do.
    QWidget* widget = GetFocus() ? target->client : target->frame;
    QCoreApplication::sendEvent(widget, &event);
    return true;
}

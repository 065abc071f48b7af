/*
 * Connects Qt widgets with window messages for the standard controls. An event filter turns key
 * and wheel events into messages; when these reach a control's window procedure, CommonControlProc
 * replays them into the widget as fresh Qt events. g_ReplayRoot is set during most replays so that
 * the filter does not turn the same event into a message again. In the other direction, helpers
 * send notifications, colour questions and owner-draw requests to the parent window and apply its
 * answers. The rest converts text, colours, bitmaps and numbers between the two sides.
 */
#include "control_internal.h"
#include "dc_internal.h"
#include "draw_internal.h"
#include "keymap.h"
#include "surface_widget.h"

#include "platform/app.h"
#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cstring>

namespace {

// While a message is replayed into a widget, toolkit events that bubble back up to the
// control must not become messages again.
QWidget* g_ReplayRoot = nullptr;

// Climbs from the widget that got the event to the nearest control and reports its outer widget in
// root. The climb stops at a top-level window, so widgets inside a popup, such as a dropped list,
// belong to no control and keep Qt's own handling.
ControlBase* OwningControl(QObject* object, QWidget** root) {
    for (auto* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget()) {
        if (auto* base = dynamic_cast<ControlBase*>(w)) {
            *root = w;
            return base;
        }
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

// The position is converted to the child's coordinates. The copy passes the filter again, but with
// the child as its object, so it is not forwarded twice. A point over no child returns false and
// leaves the event to the outer widget.
bool ForwardMouseToChild(QWidget* root, QMouseEvent* event) {
    QWidget* child = root->childAt(event->position().toPoint());
    if (!child) return false;
    QPointF local = child->mapFrom(root, event->position());
    QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(child, &copy);
    return true;
}

void TakeFocusOnClick(ControlBase* base) {
    WindowHandle window = base->record;
    if (!base->takesFocusOnClick || !window->alive || GetFocus() == window) return;
    if (!IsWindowEnabled(window)) return;
    QtHandlerScope scope;
    SetFocus(window);
}

// The turn goes to the window with the focus, not to the one under the pointer, and is queued
// instead of handled at once. A purely horizontal turn has a y delta of 0 and is dropped.
void QueueWheel(ControlBase* base, QWheelEvent* event) {
    int delta = event->angleDelta().y();
    if (delta == 0) return;
    WindowHandle target = GetFocus() ? GetFocus() : base->record;
    QPoint screen = event->globalPosition().toPoint();
    uint32_t flags = 0;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    Message m{target,
              WM_MOUSEWHEEL,
              MakeWParam(int(flags), delta),
              MakeLParam(screen.x(), screen.y()),
              GetTickMilliseconds(),
              Point{screen.x(), screen.y()}};
    QueueInputMessage(m, 0);
}

void AskParentColours(ControlBase* base, QWidget* widget);

// Returning true swallows an event and returning false lets Qt deliver it as usual.
class ControlFilter : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        QWidget* root = nullptr;
        ControlBase* base = OwningControl(object, &root);
        if (!base || !base->record->alive) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // During a replay the inner widgets receive their events, while one that has bubbled
            // up to the outer widget is swallowed.
            if (g_ReplayRoot) return object == root;
            // The widget does not see the key now; it gets it when the resulting message is
            // replayed by CommonControlProc.
            TranslateKeyEvent(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::Wheel:
            if (g_ReplayRoot) return object == root;
            if (!base->usesWheel) return false;
            QueueWheel(base, static_cast<QWheelEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (object == root) TakeFocusOnClick(base);
            [[fallthrough]];
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Injected input reaches the control's outer widget; the toolkit's own goes
            // straight to the innermost one.
            return object == root && ForwardMouseToChild(root, static_cast<QMouseEvent*>(event));
        case QEvent::Paint:
            // Asked just before the widget paints, so the answer is in the palette in time.
            // Returning false then lets the paint go on.
            if (object == root && base->colourMessage) AskParentColours(base, root);
            return false;
        default:
            return false;
        }
    }
};

// One instance serves all controls, since it finds the control anew for each event, and it lives
// as long as the program.
ControlFilter* Filter() {
    static ControlFilter* filter = new ControlFilter;
    return filter;
}

void ApplyColours(QWidget* widget, ControlBase* base, QColor back, QColor text) {
    QPalette palette = widget->palette();
    // The Disabled group is left alone, so a disabled control keeps its usual greyed look.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(group, role, back);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, text);
    }
    // This runs from within a paint, and setPalette asks for another one. Without this test an
    // unchanged answer would repaint the control endlessly.
    if (base->hasColours && palette == widget->palette()) return;
    base->hasColours = true;
    widget->setPalette(palette);
    if (!base->seeThrough) widget->setAutoFillBackground(true);
}

void ResetColours(QWidget* widget, ControlBase* base) {
    if (!base->hasColours) return;
    base->hasColours = false;
    widget->setPalette(QPalette());
}

// The memory DC just carries the answer: the parent sets the text colour on it and returns a brush
// for the background. No brush, or one without a colour, brings back the default palette. The
// colour must be read before DeleteDc.
void AskParentColours(ControlBase* base, QWidget* widget) {
    DcHandle dc = CreateMemoryDc(nullptr);
    if (!dc) return;
    QtHandlerScope scope;
    auto brush = reinterpret_cast<BrushHandle>(
        SendToParent(base->record, base->colourMessage, WPARAM(dc), LPARAM(base->record)));
    QColor back;
    if (brush && BrushColour(brush, &back))
        ApplyColours(widget, base, back, QColorFromColour(GetTextColour(dc)));
    else
        ResetColours(widget, base);
    DeleteDc(dc);
}

void Register(const char* name, WindowProc proc, const ControlKind* kind) {
    // A class that is already known is kept, so registering again changes nothing.
    if (FindClassRecord(name)) return;
    WindowClass cls;
    cls.name = name;
    cls.style = CS_DBLCLKS;
    cls.proc = proc;
    cls.control = kind;
    RegisterWindowClass(cls);
}

void SetWidgetFont(WindowHandle window, ControlBase* base, FontHandle font) {
    // The handle is kept as given for WM_GETFONT, even if it names no live font; the widget then
    // falls back to the default QFont.
    base->font = font;
    auto* object = static_cast<FontObject*>(LiveObject(font, GdiKind::Font));
    window->client->setFont(object ? object->qfont : QFont());
}

// A scroll area handles the wheel through its viewport, so the event must go there.
QWidget* WheelTarget(QWidget* widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    return area ? area->viewport() : widget;
}

bool ReplayWheel(QWidget* widget, WPARAM wParam, LPARAM lParam) {
    QPoint screen(PointX(lParam), PointY(lParam));
    // The delta is signed: a high word of 0xFF88 means -120, a turn towards the user.
    int delta = int16_t(HighWord(wParam));
    QWidget* target = WheelTarget(widget);
    QWheelEvent event(target->mapFromGlobal(QPointF(screen)), QPointF(screen), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Saved and put back instead of cleared, so that a replay started inside another one does not
    // end the outer one's protection.
    QWidget* saved = g_ReplayRoot;
    g_ReplayRoot = widget;
    // Calling event() directly passes by the event filters, which would swallow the event at the
    // outer widget. A viewport needs sendEvent instead, because its scroll area listens through a
    // filter of its own.
    if (target == widget)
        static_cast<QObject*>(widget)->event(&event);
    else
        QCoreApplication::sendEvent(target, &event);
    g_ReplayRoot = saved;
    return true;
}

QWidget* InputOf(WindowHandle window, ControlBase* base) {
    QWidget* inner = base->InputWidget();
    return inner ? inner : window->client;
}

// Uses GetKeyState, where a negative value means that the key is down, so the modifiers match the
// message being handled.
Qt::KeyboardModifiers HeldModifiers() {
    Qt::KeyboardModifiers modifiers;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= Qt::ControlModifier;
    return modifiers;
}

} // namespace

void RegisterStandardControls() {
    Register(kButtonClass, ButtonProc, &kButtonKind);
    Register(kStaticClass, StaticProc, &kStaticKind);
    Register(kEditClass, EditProc, &kEditKind);
    Register(kListBoxClass, ListBoxProc, &kListBoxKind);
    Register(kComboBoxClass, ComboBoxProc, &kComboBoxKind);
    Register(kScrollBarClass, ScrollBarProc, &kScrollBarKind);
    Register(kTrackbarClass, TrackbarProc, &kTrackbarKind);
    Register(kUpDownClass, UpDownProc, &kUpDownKind);
    Register(kTabControlClass, TabProc, &kTabKind);
    Register(kToolbarClass, ToolbarProc, &kToolbarKind);
    // The tooltip is a popup window that paints itself, not a child control.
    Register(kTooltipClass, TooltipProc, nullptr);
}

// NoFocus keeps Qt from moving the focus on clicks or Tab; SetFocus decides instead, as in
// TakeFocusOnClick.
void PrepareControlWidget(QWidget* widget) {
    widget->setFocusPolicy(Qt::NoFocus);
    widget->installEventFilter(Filter());
}

// Reaches just the children that exist at the time of the call, so a control must create its inner
// widgets first.
void AdoptChildWidgets(QWidget* widget) {
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (child->window() != widget->window()) continue; // popups keep their own keys
        child->setFocusPolicy(Qt::NoFocus);
        child->installEventFilter(Filter());
    }
}

ControlBase* ControlOf(WindowHandle window) {
    if (!IsLiveWindow(window) || !window->client) return nullptr;
    return dynamic_cast<ControlBase*>(window->client);
}

// The result is 0 when the control or its parent is gone. AskParentColours then sees a null brush
// and RenderOwnerDrawn returns the bare background.
LRESULT SendToParent(WindowHandle control, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(control) || !IsLiveWindow(control->parent)) return 0;
    QtHandlerScope scope;
    return SendMessage(control->parent, message, wParam, lParam);
}

LRESULT NotifyParent(WindowHandle control, int code) {
    if (!IsLiveWindow(control)) return 0;
    return SendToParent(control, WM_COMMAND, MakeWParam(control->id, code), LPARAM(control));
}

// Fills in the common fields; the caller sets the others before the call and can read the parent's
// changes afterwards, as the parent gets the header's address.
LRESULT NotifyParentHeader(WindowHandle control, NotifyHeader* header, int code) {
    if (!IsLiveWindow(control)) return 0;
    header->from = control;
    header->id = uintptr_t(control->id);
    header->code = code;
    return SendToParent(control, WM_NOTIFY, WPARAM(control->id), LPARAM(header));
}

// A WM_KEYDOWN / WM_KEYUP / WM_CHAR given to the widget as the toolkit's key event.
static bool ReplayKey(QWidget* widget, uint32_t message, WPARAM wParam) {
    // One byte of window text becomes the event's text. Key_unknown leaves the widget nothing but
    // that text to act on.
    if (message == WM_CHAR) {
        char c = char(wParam);
        QString text = QStringFromWindowText(std::string(1, c).c_str());
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, HeldModifiers(), text);
        static_cast<QObject*>(widget)->event(&event);
        return true;
    }
    bool keypad = false;
    int key = QtKeyFromVirtualKey(int(wParam), &keypad);
    // Keys that have no Qt counterpart are not replayed.
    if (key == Qt::Key_unknown) return false;
    Qt::KeyboardModifiers modifiers = HeldModifiers();
    if (keypad) modifiers |= Qt::KeypadModifier;
    // The text comes with WM_CHAR, so that a translated key is not typed twice.
    QKeyEvent event(message == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress, key, modifiers,
                    QString());
    QWidget* saved = g_ReplayRoot;
    g_ReplayRoot = widget;
    // Called directly so that the filter on this widget does not turn the key into a message once
    // more.
    static_cast<QObject*>(widget)->event(&event);
    g_ReplayRoot = saved;
    return true;
}

// Handles what controls have in common; their own procedures pass on what they do not treat.
// Without a control widget everything goes to DefWindowProc.
LRESULT CommonControlProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    ControlBase* base = ControlOf(window);
    if (!base) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        SetWidgetFont(window, base, reinterpret_cast<FontHandle>(wParam));
        if (lParam) window->client->update();
        return 0;
    case WM_GETFONT:
        return LRESULT(base->font);
    case WM_GETDLGCODE:
        return base->dialogCode;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        ReplayKey(InputOf(window, base), message, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // A control that does not use the wheel leaves the turn to DefWindowProc.
        if (!base->usesWheel) break;
        ReplayWheel(InputOf(window, base), wParam, lParam);
        return 0;
    case WM_ENABLE:
        window->client->update();
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

QString TextParam(LPARAM lParam) {
    return QStringFromWindowText(lParam ? reinterpret_cast<const char*>(lParam) : "");
}

// The size includes the terminator: "Hello" with size 4 writes "Hel" and returns 3. A negative
// size sets no limit, and size 0 writes nothing, not even the terminator.
int CopyTextOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size == 0) return 0;
    int n = size < 0 ? int(text.size()) : std::min(int(text.size()), size - 1);
    std::memcpy(buffer, text.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

// Stores the text directly, without sending WM_SETTEXT back to the control.
void KeepWindowText(WindowHandle window, const QString& text) {
    if (IsLiveWindow(window)) window->text = WindowTextFromQString(text);
}

QImage RenderOwnerDrawn(WindowHandle control, DrawItemInfo info, QSize size, QColor background) {
    Surface surface;
    // At least one pixel each way, because a QImage without pixels cannot be painted on.
    surface.image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface.image.fill(background);
    DcHandle dc = CreateSurfaceDc(&surface, nullptr);
    if (!dc) return surface.image;
    info.control = control;
    info.controlId = control->id;
    info.dc = dc;
    // The parent draws before this call returns. The DC is destroyed right after and must not be
    // kept by the parent.
    SendToParent(control, WM_DRAWITEM, WPARAM(control->id), LPARAM(&info));
    DestroySurfaceDc(dc);
    return surface.image;
}

void SendMeasureItem(WindowHandle control, uint32_t type, int itemId, int* height) {
    MeasureItemInfo info;
    info.controlType = type;
    info.controlId = control->id;
    info.itemId = itemId;
    // The present height goes out as the default and is replaced just by a positive answer, so a
    // parent that ignores the message changes nothing.
    info.itemHeight = *height;
    info.itemWidth = control->rect.right - control->rect.left;
    SendToParent(control, WM_MEASUREITEM, WPARAM(control->id), LPARAM(&info));
    if (info.itemHeight > 0) *height = info.itemHeight;
}

// Reduces a brush to one flat colour: a pattern is represented by its top left pixel. A null brush
// or a dead handle gives false and leaves *colour untouched.
bool BrushColour(BrushHandle brush, QColor* colour) {
    auto* object = static_cast<BrushObject*>(LiveObject(brush, GdiKind::Brush));
    if (!object || object->style == BrushStyle::Null) return false;
    if (object->style == BrushStyle::Pattern && !object->pattern.isNull())
        *colour = object->pattern.pixelColor(0, 0);
    else
        *colour = QColorFromColour(object->colour);
    return true;
}

QColor QColorFromColour(Colour colour) {
    return QColor(ColourRed(colour), ColourGreen(colour), ColourBlue(colour));
}

QImage ImageOfBitmap(BitmapHandle bitmap) {
    auto* object = static_cast<BitmapObject*>(LiveObject(bitmap, GdiKind::Bitmap));
    if (!object) return QImage();
    BitmapInfo info;
    if (object->shadowed && GetBitmapInfo(bitmap, &info)) {
        QImage image(info.width, info.height, QImage::Format_RGB32);
        GetBitmapPixels(bitmap, 32, false, image.bits(), image.sizeInBytes());
        return image;
    }
    // Comes before the copy so that the image holds what was last drawn. The copy is deep, so
    // later drawing into the bitmap does not change it.
    SyncMirroredSurface(&object->surface);
    return object->surface.image.copy();
}

int GetControlInt(WindowHandle control, bool* ok, bool isSigned) {
    // Cleared first so that each early return reports a failure; a result of 0 alone does not tell
    // a failure from a real zero.
    if (ok) *ok = false;
    char buffer[64] = {};
    if (!IsLiveWindow(control)) return 0;
    GetWindowText(control, buffer, sizeof buffer);
    QString text = QString::fromLatin1(buffer).trimmed();
    bool valid = false;
    long long value = isSigned ? text.toLongLong(&valid) : text.toULongLong(&valid);
    // The result must fit an int in both modes. An unsigned 18446744073709551615 becomes -1 in the
    // signed variable and is refused by the lower bound.
    if (!valid || value > INT32_MAX || value < (isSigned ? INT32_MIN : 0)) return 0;
    if (ok) *ok = true;
    return int(value);
}

bool SetControlInt(WindowHandle control, int value, bool isSigned) {
    // As unsigned, the same bits are written differently: -1 becomes "4294967295".
    std::string text = isSigned ? std::to_string(value) : std::to_string(uint32_t(value));
    return SetWindowText(control, text.c_str());
}

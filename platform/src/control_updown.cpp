// Up-down controls ("msctls_updown32"): two arrow buttons that step a position, asking
// the parent first and telling it afterwards; optionally bound to a buddy window.
#include "control_internal.h"

#include "platform/bars.h"
#include "platform/dialog.h"
#include "platform/messages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace {

// A press held for less than this makes a single step; later steps follow at the shorter interval.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;

// Holds the range, the position and the press state of one control. The stepping itself lives in
// the free functions below, so that mouse, timer and keyboard share the same Step.
class UpDownWidget : public QWidget, public ControlBase {
  public:
    UpDownWidget(WindowRecord* window, QWidget* parent) : QWidget(parent), ControlBase(window) {}
    int lower = 100; // the customary default range runs backwards
    int upper = 0;
    int pos = 0;
    int base = 10;
    WindowHandle buddy = nullptr;
    // Doubles as the press flag: OnRepeat stops the timer once it is 0, and a release without a
    // press is ignored.
    int pressed = 0; // +1 towards upper, -1 towards lower, 0 none
    QTimer repeat;

    bool Horizontal() const { return record->style & UDS_HORZ; }
    int DirectionAt(QPoint p) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Qt delivers the second press of a fast pair as a double click; without this, quick clicking
    // would lose steps.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
};

// The up (or right) half moves towards the upper limit.
int UpDownWidget::DirectionAt(QPoint p) const {
    // The split must agree with the halves paintEvent draws. At width 21 the middle is 10, so x =
    // 9 is the left half and x = 10 the right one.
    if (Horizontal()) return p.x() >= width() / 2 ? 1 : -1;
    return p.y() < height() / 2 ? 1 : -1;
}

void UpDownWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect first =
        Horizontal() ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
    // Measured from the middle rather than given the same size, so that an odd pixel is not left
    // unpainted: height 17 splits into 8 and 9.
    QRect second = Horizontal() ? QRect(width() / 2, 0, width() - width() / 2, height())
                                : QRect(0, height() / 2, width(), height() - height() / 2);
    auto drawHalf = [&](QRect r, QStyle::PrimitiveElement arrow, bool down) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = r;
        option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        option.rect = r.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(arrow, &option, &painter, this);
    };
    // The first half is the top or the left one. Top means +1 but left means -1, the same rule as
    // in DirectionAt, so the sunken half is the one that was pressed.
    bool firstIsUpper = !Horizontal();
    drawHalf(first, Horizontal() ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp,
             pressed == (firstIsUpper ? 1 : -1));
    drawHalf(second, Horizontal() ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown,
             pressed == (firstIsUpper ? -1 : 1));
}

// The limits may be the wrong way round for std::clamp, which needs low before high. With lower
// 100 and upper 0, a value of 120 becomes 100.
int Clamp(const UpDownWidget* u, int value) {
    return std::clamp(value, std::min(u->lower, u->upper), std::max(u->lower, u->upper));
}

// Takes over what the user typed in the buddy. Separators are dropped, so "1,250" reads as 1250,
// and a number outside the range is clamped. Text that isn't a number leaves the last position as
// it was.
void ReadBuddy(UpDownWidget* u) {
    if (!(u->record->style & UDS_SETBUDDYINT) || !IsWindow(u->buddy)) return;
    char text[64] = {};
    GetWindowText(u->buddy, text, sizeof text);
    bool ok = false;
    int value = QString::fromLatin1(text).remove(',').trimmed().toInt(&ok, u->base);
    if (ok) u->pos = Clamp(u, value);
}

void WriteBuddy(UpDownWidget* u) {
    if (!(u->record->style & UDS_SETBUDDYINT) || !IsWindow(u->buddy)) return;
    QString text = QString::number(u->pos, u->base);
    // The prefix is added after the upper-casing so that its x stays small: 31 gives "0x1F".
    // ReadBuddy can parse it again because toInt accepts the prefix in base 16.
    if (u->base == 16) text = "0x" + text.toUpper();
    SetWindowText(u->buddy, text.toLatin1().constData());
}

// One step, from a click, a repeat or an arrow key: take the buddy's text, ask the parent, move,
// write the buddy, then tell the parent. The position stays unstepped until the parent has agreed.
void Step(UpDownWidget* u, int direction) {
    WindowHandle window = u->record;
    ReadBuddy(u);
    UpDownNotify notify;
    notify.pos = u->pos;
    // Direction is relative to the upper limit, delta to the number. In the default range of 100
    // down to 0, the up arrow sends delta -1 and takes 50 to 49.
    notify.delta = u->upper >= u->lower ? direction : -direction;
    // A nonzero answer cancels the step. The handler may also have destroyed the control, hence
    // the check of alive before going on.
    if (NotifyParentHeader(window, &notify.header, UDN_DELTAPOS) || !window->alive) return;
    // Delta is read back from the notification, so a parent that changed it there sets the size of
    // the step.
    int next = u->pos + notify.delta;
    int low = std::min(u->lower, u->upper), high = std::max(u->lower, u->upper);
    // Wrapping lands on the opposite limit however far the step overshot: in 0 to 10, both 10 + 1
    // and 10 + 5 give 0, and 0 - 1 gives 10.
    if (window->style & UDS_WRAP) next = next > high ? low : next < low ? high : next;
    u->pos = std::clamp(next, low, high);
    WriteBuddy(u);
    uint32_t message = u->Horizontal() ? WM_HSCROLL : WM_VSCROLL;
    SendToParent(window, message, MakeWParam(SB_THUMBPOSITION, u->pos), LPARAM(window));
}

void UpDownWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed = DirectionAt(event->position().toPoint());
    update();
    // State and timer are set before Step, which runs the parent's handlers; a release handled
    // meanwhile then finds a press to end.
    repeat.start(kFirstRepeatMs);
    Step(this, pressed);
}

void UpDownWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed) return;
    // Cleared before the parent hears of the end, so its handler already sees an idle control. No
    // step is made here; the message carries the final position.
    pressed = 0;
    repeat.stop();
    update();
    uint32_t message = Horizontal() ? WM_HSCROLL : WM_VSCROLL;
    SendToParent(record, message, MakeWParam(SB_ENDSCROLL, pos), LPARAM(record));
}

void OnRepeat(UpDownWidget* u) {
    if (!u->pressed || !u->record->alive) return u->repeat.stop();
    // Restarting replaces the long first interval by the short one. The direction stays that of
    // the press, even if the pointer has since moved to the other half.
    u->repeat.start(kRepeatMs);
    Step(u, u->pressed);
}

// The sibling created just before; it becomes narrower and the control sits at its edge.
void AttachBuddy(UpDownWidget* u, WindowHandle buddy) {
    // Stored before the style check, so a control without an alignment style still has a buddy for
    // its text.
    u->buddy = buddy;
    uint32_t style = u->record->style;
    if (!IsWindow(buddy) || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    // A copy, so both moves start from the buddy's old place. With a buddy from 10 to 110 and a
    // control 16 wide, right alignment leaves the buddy 10 to 94 and puts the control at 94.
    Rect b = buddy->rect;
    int width = u->record->rect.right - u->record->rect.left;
    int height = b.bottom - b.top;
    // A buddy narrower than the control shrinks to width 0, not to a negative one.
    int buddyWidth = std::max(0, b.right - b.left - width);
    if (style & UDS_ALIGNRIGHT) {
        MoveWindow(buddy, b.left, b.top, buddyWidth, height);
        MoveWindow(u->record, b.left + buddyWidth, b.top, width, height);
    } else {
        MoveWindow(buddy, b.left + width, b.top, buddyWidth, height);
        MoveWindow(u->record, b.left, b.top, width, height);
    }
}

WindowHandle PreviousSibling(WindowHandle window) {
    if (!IsLiveWindow(window->parent)) return nullptr;
    const std::vector<WindowHandle>& siblings = window->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    // Null for the first child, which has nothing before it, and for a window not in its parent's
    // list.
    return it == siblings.begin() || it == siblings.end() ? nullptr : *(it - 1);
}

QWidget* CreateUpDown(WindowRecord* window, QWidget* parent) {
    auto* u = new UpDownWidget(window, parent);
    PrepareControlWidget(u);
    if (window->style & UDS_ARROWKEYS) u->dialogCode = DLGC_WANTARROWS;
    // With the widget as context object, Qt drops the connection when the widget goes.
    QObject::connect(&u->repeat, &QTimer::timeout, u, [u] { OnRepeat(u); });
    return u;
}

// Returns the position stored before, without reading the buddy first, so text typed since then is
// not reflected. The parent isn't notified.
LRESULT SetPos(UpDownWidget* u, int value) {
    int previous = u->pos;
    u->pos = Clamp(u, value);
    WriteBuddy(u);
    return previous;
}

// The former buddy is returned but keeps the size and place that AttachBuddy gave it.
LRESULT SetBuddy(UpDownWidget* u, WPARAM wParam) {
    WindowHandle previous = u->buddy;
    AttachBuddy(u, reinterpret_cast<WindowHandle>(wParam));
    return LRESULT(previous);
}

LRESULT HandleKey(UpDownWidget* u, uint32_t message, WPARAM wParam, LPARAM lParam) {
    bool arrows = u->record->style & UDS_ARROWKEYS;
    int up = u->Horizontal() ? VK_RIGHT : VK_UP;
    int down = u->Horizontal() ? VK_LEFT : VK_DOWN;
    // Key releases, other keys and controls without the arrow-key style take the common path.
    if (message != WM_KEYDOWN || !arrows || (int(wParam) != up && int(wParam) != down))
        return CommonControlProc(u->record, message, wParam, lParam);
    Step(u, int(wParam) == up ? 1 : -1);
    return 0;
}

// The separate flag is needed because 0 is also a genuine answer to several of these messages.
LRESULT HandleUpDownMessage(UpDownWidget* u, uint32_t message, WPARAM wParam, LPARAM lParam,
                            bool* handled) {
    *handled = true;
    switch (message) {
    case UDM_SETRANGE:
        // Upper sits in the low word and lower in the high one. The cast to 16 signed bits
        // restores negative limits: 0xFFFB becomes -5.
        u->upper = int16_t(LowWord(uintptr_t(lParam)));
        u->lower = int16_t(HighWord(uintptr_t(lParam)));
        // A narrower range may leave the old position outside, so it is clamped at once; the
        // buddy's text is not rewritten here.
        u->pos = Clamp(u, u->pos);
        return 0;
    case UDM_GETRANGE:
        // Masked so that a negative lower limit in the high word doesn't spread its sign into a
        // 64-bit result.
        return LRESULT(MakeLParam(u->upper, u->lower)) & 0xFFFFFFFF;
    case UDM_SETRANGE32:
        u->lower = int(wParam);
        u->upper = int(lParam);
        u->pos = Clamp(u, u->pos);
        return 0;
    case UDM_GETRANGE32:
        // Either pointer may be null when the caller wants just one limit.
        if (wParam) *reinterpret_cast<int*>(wParam) = u->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = u->upper;
        return 0;
    case UDM_SETPOS:
        return SetPos(u, int16_t(LowWord(uintptr_t(lParam))));
    case UDM_GETPOS:
        ReadBuddy(u);
        // Just 16 bits go back, so -1 arrives as 65535; the 32-bit message keeps the sign.
        return LowWord(uintptr_t(u->pos));
    case UDM_SETPOS32:
        return SetPos(u, int(lParam));
    case UDM_GETPOS32:
        ReadBuddy(u);
        if (lParam) *reinterpret_cast<bool*>(lParam) = false;
        return u->pos;
    case UDM_SETBUDDY:
        return SetBuddy(u, wParam);
    case UDM_GETBUDDY:
        return LRESULT(u->buddy);
    case UDM_SETBASE: {
        int previous = u->base;
        // Other bases are refused with 0, which cannot be mistaken for a previous base.
        if (wParam != 10 && wParam != 16) return 0;
        u->base = int(wParam);
        // Shows the unchanged position in the new notation, such as 26 as "0x1A".
        WriteBuddy(u);
        return previous;
    }
    case UDM_GETBASE:
        return u->base;
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

const ControlKind kUpDownKind{CreateUpDown};

LRESULT UpDownProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* u = WidgetOf<UpDownWidget>(window);
    if (!u) return CommonControlProc(window, message, wParam, lParam);
    if (message == WM_CREATE) {
        // Pairing looks for the sibling listed just before this window, so the control must
        // already be among its parent's children when WM_CREATE arrives.
        if (window->style & UDS_AUTOBUDDY) AttachBuddy(u, PreviousSibling(window));
        return 0;
    }
    if (message == WM_KEYDOWN || message == WM_KEYUP) return HandleKey(u, message, wParam, lParam);
    bool handled = false;
    LRESULT result = HandleUpDownMessage(u, message, wParam, lParam, &handled);
    return handled ? result : CommonControlProc(window, message, wParam, lParam);
}

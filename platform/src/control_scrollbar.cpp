// Scroll-bar controls ("SCROLLBAR"). The position is the parent's: user actions become
// WM_HSCROLL / WM_VSCROLL requests and the thumb returns to the position the parent sets,
// except while it is dragged.
#include "control_internal.h"

#include "platform/dialog.h"
#include "platform/messages.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Wraps a QScrollBar as a window control around one ScrollInfo record, which decides where the
// thumb belongs, rather than Qt's own value. Setting messages meet in SetInfo, which clamps the
// fields and lets Sync copy them to Qt. In the other direction Qt's actionTriggered and
// sliderReleased signals reach OnAction and OnReleased, which send a request to the parent and
// afterwards restore the thumb from info. The parent may destroy the window while it handles a
// request, so record->alive is tested again before the bar is updated.
class ScrollBarWidget : public QScrollBar, public ControlBase {
  public:
    ScrollBarWidget(WindowRecord* window, Qt::Orientation orientation, QWidget* parent)
        : QScrollBar(orientation, parent), ControlBase(window) {}
    ScrollInfo info; // min, max, page, pos as set; trackPos while dragging
    // While this is set, Sync leaves the thumb under the user's pointer and GetInfo reports
    // trackPos in place of pos.
    bool dragging = false;

    // The page covers the last positions of the range: with min 0, max 99 and page 10 the result
    // is 99 - 9 = 90. Pages 0 and 1 both give max, and a page larger than the range gives min.
    int LargestPos() const { return std::max(info.min, info.max - std::max(info.page - 1, 0)); }
    void Sync();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

void ScrollBarWidget::Sync() {
    // Moving the slider from code would otherwise emit actionTriggered and come back through
    // OnAction as a request the user never made.
    const QSignalBlocker blocker(this);
    setRange(info.min, LargestPos());
    setPageStep(std::max(info.page, 1));
    setSingleStep(1);
    if (!dragging) setSliderPosition(info.pos);
}

uint32_t ScrollMessage(const ScrollBarWidget* bar) {
    return bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
}

void Request(ScrollBarWidget* bar, int code, int pos) {
    SendToParent(bar->record, ScrollMessage(bar), MakeWParam(code, pos), LPARAM(bar->record));
}

// Gives -1 for an action without a request code, which OnAction drops.
int CodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

void OnAction(ScrollBarWidget* bar, int action) {
    if (!bar->record->alive) return;
    if (action == QAbstractSlider::SliderMove) {
        // SliderMove can also arrive when the thumb is not held, so the flag follows the slider's
        // real state.
        bar->dragging = bar->isSliderDown();
        bar->info.trackPos = bar->sliderPosition();
        Request(bar, SB_THUMBTRACK, bar->info.trackPos);
        return;
    }
    int code = CodeOf(action);
    if (code < 0) return;
    Request(bar, code, 0);
    // Qt has already moved its slider position but takes it over as the value only after this
    // signal. Resetting it here undoes the step unless the parent changed info.pos during the
    // request.
    if (bar->record->alive) bar->setSliderPosition(bar->info.pos);
}

void OnReleased(ScrollBarWidget* bar) {
    int track = bar->info.trackPos;
    // Cleared before the request, so that a position the parent sets in reply moves the thumb at
    // once.
    bar->dragging = false;
    Request(bar, SB_THUMBPOSITION, track);
    if (bar->record->alive) bar->Sync();
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    // The base handler has by now emitted sliderReleased, so SB_THUMBPOSITION reaches the parent
    // before SB_ENDSCROLL.
    if (record->alive) Request(this, SB_ENDSCROLL, 0);
    if (record->alive) Sync();
}

QWidget* CreateScrollBar(WindowRecord* window, QWidget* parent) {
    auto orientation = (window->style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal;
    auto* bar = new ScrollBarWidget(window, orientation, parent);
    PrepareControlWidget(bar);
    bar->usesWheel = true;
    bar->dialogCode = DLGC_WANTARROWS;
    bar->colourMessage = WM_CTLCOLORSCROLLBAR;
    bar->info = ScrollInfo{SIF_ALL, 0, 0, 0, 0, 0};
    bar->Sync();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar,
                     [bar](int action) { OnAction(bar, action); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [bar] { OnReleased(bar); });
    return bar;
}

int SetInfo(ScrollBarWidget* bar, const ScrollInfo& in) {
    ScrollInfo& info = bar->info;
    // The order matters: the page is clamped against the new range, and the position against both.
    // With range 0 to 99 and page 10, a requested position of 95 is stored as 90.
    if (in.mask & SIF_RANGE) {
        info.min = in.min;
        // A maximum below the minimum collapses the range to one position, which keeps the bounds
        // of both clamps below in order.
        info.max = std::max(in.min, in.max);
    }
    if (in.mask & SIF_PAGE) info.page = std::clamp(in.page, 0, info.max - info.min + 1);
    if (in.mask & SIF_POS) info.pos = in.pos;
    // Done even without SIF_POS, since a smaller range or larger page can leave the old position
    // out of bounds.
    info.pos = std::clamp(info.pos, info.min, bar->LargestPos());
    bar->Sync();
    return info.pos;
}

bool GetInfo(ScrollBarWidget* bar, ScrollInfo* out) {
    if (!out) return false;
    // The caller's mask selects the fields to fill; the others keep what the caller had in them.
    uint32_t mask = out->mask;
    if (mask & SIF_RANGE) out->min = bar->info.min, out->max = bar->info.max;
    if (mask & SIF_PAGE) out->page = bar->info.page;
    if (mask & SIF_POS) out->pos = bar->info.pos;
    if (mask & SIF_TRACKPOS) out->trackPos = bar->dragging ? bar->info.trackPos : bar->info.pos;
    return true;
}

LRESULT SetPos(ScrollBarWidget* bar, int pos) {
    int previous = bar->info.pos;
    ScrollInfo in;
    in.mask = SIF_POS;
    in.pos = pos;
    SetInfo(bar, in);
    return previous;
}

LRESULT SetRange(ScrollBarWidget* bar, int min, int max) {
    int previous = bar->info.pos;
    ScrollInfo in;
    in.mask = SIF_RANGE;
    in.min = min;
    in.max = max;
    SetInfo(bar, in);
    return previous;
}

// Only SB_CTL names a control of its own. For other bar values the public functions below return 0
// or false without sending a message.
ScrollBarWidget* BarOf(WindowHandle window, int bar) {
    return bar == SB_CTL ? WidgetOf<ScrollBarWidget>(window) : nullptr;
}

} // namespace

const ControlKind kScrollBarKind{CreateScrollBar};

LRESULT ScrollBarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* bar = WidgetOf<ScrollBarWidget>(window);
    if (!bar) return CommonControlProc(window, message, wParam, lParam);
    switch (message) {
    case SBM_SETPOS:
        return SetPos(bar, int(wParam));
    case SBM_GETPOS:
        return bar->info.pos;
    case SBM_SETRANGE:
    // Both messages act alike, because Sync updates the widget in either case.
    case SBM_SETRANGEREDRAW:
        return SetRange(bar, int(wParam), int(lParam));
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = bar->info.min;
        if (lParam) *reinterpret_cast<int*>(lParam) = bar->info.max;
        return 0;
    case SBM_SETSCROLLINFO:
        return lParam ? SetInfo(bar, *reinterpret_cast<const ScrollInfo*>(lParam)) : 0;
    case SBM_GETSCROLLINFO:
        return GetInfo(bar, reinterpret_cast<ScrollInfo*>(lParam));
    default:
        return CommonControlProc(window, message, wParam, lParam);
    }
}

int SetScrollPos(WindowHandle window, int bar, int pos, bool redraw) {
    return BarOf(window, bar) ? int(SendMessage(window, SBM_SETPOS, WPARAM(pos), redraw)) : 0;
}

int GetScrollPos(WindowHandle window, int bar) {
    return BarOf(window, bar) ? int(SendMessage(window, SBM_GETPOS, 0, 0)) : 0;
}

bool SetScrollRange(WindowHandle window, int bar, int min, int max, bool redraw) {
    if (!BarOf(window, bar)) return false;
    SendMessage(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(min), LPARAM(max));
    return true;
}

bool GetScrollRange(WindowHandle window, int bar, int* min, int* max) {
    if (!BarOf(window, bar)) return false;
    SendMessage(window, SBM_GETRANGE, WPARAM(min), LPARAM(max));
    return true;
}

int SetScrollInfo(WindowHandle window, int bar, const ScrollInfo& info, bool redraw) {
    if (!BarOf(window, bar)) return 0;
    // The address of info goes into the message, so the structure is read during this call and not
    // kept.
    return int(SendMessage(window, SBM_SETSCROLLINFO, redraw, LPARAM(&info)));
}

bool GetScrollInfo(WindowHandle window, int bar, ScrollInfo* info) {
    return BarOf(window, bar) && SendMessage(window, SBM_GETSCROLLINFO, 0, LPARAM(info));
}

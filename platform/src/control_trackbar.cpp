// Trackbars ("msctls_trackbar32") over QSlider. The thumb moves itself and then reports;
// the parent may set another position while it handles the report.
#include "control_internal.h"

#include "platform/bars.h"
#include "platform/dialog.h"
#include "platform/messages.h"

#include <QMouseEvent>
#include <QSlider>
#include <QStyleOptionSlider>

namespace {

// Puts the trackbar messages on top of a QSlider, whose own range, steps and position hold the
// state; only the tick list and tick frequency are kept beside it. Mouse and key input ends in
// Qt's triggerAction, whose signal leads through OnAction to Report and so to the parent.
// Releasing the thumb adds TB_THUMBPOSITION, and the end of a mouse or key action adds
// TB_ENDTRACK. TrackbarProc handles keys first, then the trackbar messages, and hands on what is
// left.
class TrackbarWidget : public QSlider, public ControlBase {
  public:
    TrackbarWidget(WindowRecord* window, Qt::Orientation orientation, QWidget* parent)
        : QSlider(orientation, parent), ControlBase(window) {}
    std::vector<int> ticks; // set one by one (TBM_SETTIC)
    // Kept at 1 or more by TBM_SETTICFREQ; it matters only with TBS_AUTOTICKS.
    int ticFrequency = 1;

    Rect ThumbRect();
    Rect ChannelRect();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// QRect counts its right and bottom pixels as inside and Rect does not, hence the + 1.
Rect ToRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

Rect TrackbarWidget::ThumbRect() {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return ToRect(
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this));
}

// The groove, shortened by half a thumb at each end: the thumb's centre stays inside.
Rect TrackbarWidget::ChannelRect() {
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The two halves add up to the whole thumb even for odd sizes. With a thumb 11 wide, 5 pixels
    // go on the left and 6 on the right, so a groove of 100 leaves 89.
    if (orientation() == Qt::Horizontal)
        groove.adjust(handle.width() / 2, 0, -(handle.width() - handle.width() / 2), 0);
    else
        groove.adjust(0, handle.height() / 2, 0, -(handle.height() - handle.height() / 2));
    return ToRect(groove);
}

void Report(TrackbarWidget* bar, int code) {
    uint32_t message = bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    // Sends the slider position and not the value, which still holds the old number while an
    // action is being reported.
    SendToParent(bar->record, message, MakeWParam(code, bar->sliderPosition()),
                 LPARAM(bar->record));
}

int CodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return TB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return TB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return TB_THUMBTRACK;
    default:
        return -1;
    }
}

// The slider position is already the new one here; the value follows after the report,
// so a position the parent sets while it handles the report wins.
void OnAction(TrackbarWidget* bar, int action) {
    // The code is -1 for actions that have no report.
    int code = CodeOf(action);
    if (code < 0 || !bar->record->alive) return;
    Report(bar, code);
}

void OnReleased(TrackbarWidget* bar) {
    if (bar->record->alive) Report(bar, TB_THUMBPOSITION);
}

// Anywhere off the thumb pages towards the pointer, as customary, not only on the groove.
void TrackbarWidget::mousePressEvent(QMouseEvent* event) {
    Rect thumb = ThumbRect();
    QPoint p = event->position().toPoint();
    bool onThumb =
        p.x() >= thumb.left && p.x() < thumb.right && p.y() >= thumb.top && p.y() < thumb.bottom;
    // On the thumb, or with another button, QSlider's own handling applies, which includes
    // dragging.
    if (event->button() != Qt::LeftButton || onThumb) return QSlider::mousePressEvent(event);
    // Only the direction of travel counts. On a vertical bar, below the thumb means towards the
    // maximum, which depends on the inverted appearance set in CreateTrackbar.
    bool after = orientation() == Qt::Horizontal ? p.x() >= thumb.right : p.y() >= thumb.bottom;
    SliderAction action = after ? SliderPageStepAdd : SliderPageStepSub;
    event->accept();
    triggerAction(action);
    // Pages again while the button stays down, until mouseReleaseEvent stops it.
    setRepeatAction(action);
}

void TrackbarWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The paging was started by mousePressEvent here without QSlider's press handling, so it has
    // to be stopped here too.
    setRepeatAction(SliderNoAction);
    QSlider::mouseReleaseEvent(event);
    // The base handler comes first, so after a drag the parent gets TB_THUMBPOSITION before
    // TB_ENDTRACK.
    if (record->alive) Report(this, TB_ENDTRACK);
}

void ApplyTicks(TrackbarWidget* bar) {
    uint32_t style = bar->record->style;
    if (style & TBS_NOTICKS) return bar->setTickPosition(QSlider::NoTicks);
    bool above = style & TBS_TOP;
    // TBS_BOTH takes precedence over TBS_TOP, and ticks below are the default.
    QSlider::TickPosition position = (style & TBS_BOTH) ? QSlider::TicksBothSides
                                     : above            ? QSlider::TicksAbove
                                                        : QSlider::TicksBelow;
    bar->setTickPosition(position);
    // With an interval of 0 Qt picks the spacing itself from the single and page steps.
    bar->setTickInterval((style & TBS_AUTOTICKS) ? bar->ticFrequency : 0);
}

QWidget* CreateTrackbar(WindowRecord* window, QWidget* parent) {
    auto orientation = (window->style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal;
    auto* bar = new TrackbarWidget(window, orientation, parent);
    PrepareControlWidget(bar);
    bar->usesWheel = true;
    bar->dialogCode = DLGC_WANTARROWS;
    bar->colourMessage = WM_CTLCOLORSTATIC;
    // Vertical trackbars have their minimum at the top.
    bar->setInvertedAppearance(orientation == Qt::Vertical);
    bar->setInvertedControls(false);
    // The starting values until the parent sends its own: 0 to 100, with pages of 20 and lines of
    // 1.
    bar->setRange(0, 100);
    bar->setPageStep(20);
    bar->setSingleStep(1);
    ApplyTicks(bar);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar,
                     [bar](int action) { OnAction(bar, action); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [bar] { OnReleased(bar); });
    return bar;
}

void SetRange(TrackbarWidget* bar, int min, int max) {
    const QSignalBlocker blocker(bar);
    // A maximum below the minimum is raised to it: TBM_SETRANGEMIN with 150 on a range of 0 to 100
    // gives 150 to 150. Qt moves the position into the new range, and the blocker keeps that
    // silent.
    bar->setRange(min, std::max(min, max));
}

LRESULT SetSize(TrackbarWidget* bar, bool page, LPARAM size) {
    int previous = page ? bar->pageStep() : bar->singleStep();
    page ? bar->setPageStep(int(size)) : bar->setSingleStep(int(size));
    return previous;
}

LRESULT TickCount(TrackbarWidget* bar) {
    if (bar->record->style & TBS_NOTICKS) return 0;
    int freq = std::max(1, bar->ticFrequency);
    // Counts the start and each full interval after it: a range of 0 to 100 with frequency 30
    // gives 100 / 30 + 1 = 4, for 0, 30, 60 and 90.
    if (bar->record->style & TBS_AUTOTICKS) return (bar->maximum() - bar->minimum()) / freq + 1;
    // The two added are the ends of the range, which are not in the list. Three ticks set one by
    // one count as five.
    return LRESULT(bar->ticks.size()) + 2;
}

// The customary keys: up and left towards the minimum, page keys by the page size.
QAbstractSlider::SliderAction ActionOfKey(WPARAM key) {
    switch (int(key)) {
    case VK_LEFT:
    case VK_UP:
        return QAbstractSlider::SliderSingleStepSub;
    case VK_RIGHT:
    case VK_DOWN:
        return QAbstractSlider::SliderSingleStepAdd;
    case VK_PRIOR:
        return QAbstractSlider::SliderPageStepSub;
    case VK_NEXT:
        return QAbstractSlider::SliderPageStepAdd;
    case VK_HOME:
        return QAbstractSlider::SliderToMinimum;
    case VK_END:
        return QAbstractSlider::SliderToMaximum;
    default:
        return QAbstractSlider::SliderNoAction;
    }
}

LRESULT HandleKey(TrackbarWidget* bar, uint32_t message, WPARAM wParam, LPARAM lParam) {
    QAbstractSlider::SliderAction action = ActionOfKey(wParam);
    // Keys that do not move the slider go on to the common handling, both when pressed and when
    // released.
    if (action == QAbstractSlider::SliderNoAction)
        return CommonControlProc(bar->record, message, wParam, lParam);
    // This takes the same path as a mouse action, so OnAction reports it. A held key that repeats
    // reports each time, and TB_ENDTRACK follows once on release.
    if (message == WM_KEYDOWN) bar->triggerAction(action);
    if (message == WM_KEYUP && bar->record->alive) Report(bar, TB_ENDTRACK);
    return 0;
}

LRESULT HandleTrackbarMessage(TrackbarWidget* bar, uint32_t message, WPARAM wParam, LPARAM lParam,
                              bool* handled) {
    *handled = true;
    switch (message) {
    case TBM_GETPOS:
        // Matches the position that Report sends, so a parent that asks during a report gets the
        // new one.
        return bar->sliderPosition();
    case TBM_SETPOS: {
        const QSignalBlocker blocker(bar);
        // Sets the value and the slider position together, and Qt bounds the number to the range.
        // During a report this replaces the position Qt is about to take over.
        bar->setValue(int(lParam));
        return 0;
    }
    case TBM_SETRANGE:
        // The low word is the minimum and the high word the maximum, both signed: 0xFFF6 means
        // -10. Limits beyond 16 bits need the two separate messages below.
        SetRange(bar, int16_t(LowWord(uintptr_t(lParam))), int16_t(HighWord(uintptr_t(lParam))));
        return 0;
    case TBM_SETRANGEMIN:
        SetRange(bar, int(lParam), bar->maximum());
        return 0;
    case TBM_SETRANGEMAX:
        SetRange(bar, bar->minimum(), int(lParam));
        return 0;
    case TBM_GETRANGEMIN:
        return bar->minimum();
    case TBM_GETRANGEMAX:
        return bar->maximum();
    case TBM_SETPAGESIZE:
        return SetSize(bar, true, lParam);
    case TBM_GETPAGESIZE:
        return bar->pageStep();
    case TBM_SETLINESIZE:
        return SetSize(bar, false, lParam);
    case TBM_GETLINESIZE:
        return bar->singleStep();
    case TBM_SETTICFREQ:
        bar->ticFrequency = std::max(1, int(wParam));
        ApplyTicks(bar);
        return 0;
    case TBM_SETTIC:
        // A tick on either end of the range is accepted; one outside is refused with 0.
        if (lParam < bar->minimum() || lParam > bar->maximum()) return 0;
        bar->ticks.push_back(int(lParam));
        // Sorted so that TBM_GETTIC numbers the ticks by rising position, whatever the order they
        // came in. Equal ticks are kept and counted separately.
        std::sort(bar->ticks.begin(), bar->ticks.end());
        bar->update();
        return 1;
    case TBM_GETTIC:
        // The index covers only ticks set one by one, not the two ends that TickCount adds.
        return wParam < bar->ticks.size() ? bar->ticks[wParam] : -1;
    case TBM_CLEARTICS:
        bar->ticks.clear();
        bar->update();
        return 0;
    case TBM_GETNUMTICS:
        return TickCount(bar);
    case TBM_GETTHUMBRECT:
        if (lParam) *reinterpret_cast<Rect*>(lParam) = bar->ThumbRect();
        return 0;
    case TBM_GETCHANNELRECT:
        if (lParam) *reinterpret_cast<Rect*>(lParam) = bar->ChannelRect();
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

const ControlKind kTrackbarKind{CreateTrackbar};

// The handled flag decides whether the result counts, since 0 is also a proper answer to many
// trackbar messages.
LRESULT TrackbarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* bar = WidgetOf<TrackbarWidget>(window);
    if (!bar) return CommonControlProc(window, message, wParam, lParam);
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        return HandleKey(bar, message, wParam, lParam);
    bool handled = false;
    LRESULT result = HandleTrackbarMessage(bar, message, wParam, lParam, &handled);
    return handled ? result : CommonControlProc(window, message, wParam, lParam);
}

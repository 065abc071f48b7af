// The toolbar ("ToolbarWindow32"): a row of image-list buttons laid out here.
#include "control_internal.h"

#include "platform/bars.h"
#include "platform/imagelist.h"
#include "platform/messages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

constexpr int kMargin = 2;
constexpr int kSeparatorWidth = 8;

// Buttons are kept in display order and addressed two ways: by index in this vector, or by command
// through IndexOfCommand. No positions are stored; painting, hit testing and TB_GETITEMRECT all
// work them out through ButtonRect, so a change to the buttons needs only an update(). pressed is
// the index of the button held down by the mouse, or -1.
class ToolbarWidget : public QWidget, public ControlBase {
  public:
    ToolbarWidget(WindowRecord* window, QWidget* parent) : QWidget(parent), ControlBase(window) {}
    std::vector<ToolbarButton> buttons;
    ImageListHandle images = nullptr;
    QSize buttonSize{24, 22};
    int pressed = -1;

    QRect ButtonRect(int index) const;
    int ButtonAt(QPoint p) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

bool Hidden(const ToolbarButton& b) {
    return b.state & TBSTATE_HIDDEN;
}

// A separator has no picture, so its image field serves as its width when positive. A hidden
// button takes no room, which closes the gap it would leave.
int WidthOf(const ToolbarWidget* t, const ToolbarButton& b) {
    if (Hidden(b)) return 0;
    if (b.style & TBSTYLE_SEP) return b.image > 0 ? b.image : kSeparatorWidth;
    return t->buttonSize.width();
}

// The left edge is the margin plus the widths of all buttons before this one. With the default
// sizes, a button after one button and one plain separator starts at 2 + 24 + 8 = 34. The index
// must be valid, as it is not checked here.
QRect ToolbarWidget::ButtonRect(int index) const {
    int x = kMargin;
    for (int i = 0; i < index; ++i)
        x += WidthOf(this, buttons[size_t(i)]);
    return QRect(x, kMargin, WidthOf(this, buttons[size_t(index)]), buttonSize.height());
}

// Disabled buttons are found too; mousePressEvent turns them away itself. Separators and hidden
// buttons never match.
int ToolbarWidget::ButtonAt(QPoint p) const {
    for (int i = 0; i < int(buttons.size()); ++i) {
        const ToolbarButton& b = buttons[size_t(i)];
        if (!Hidden(b) && !(b.style & TBSTYLE_SEP) && ButtonRect(i).contains(p)) return i;
    }
    return -1;
}

void PaintButton(ToolbarWidget* t, QPainter& painter, int index) {
    const ToolbarButton& b = t->buttons[size_t(index)];
    QStyleOptionToolButton option;
    option.initFrom(t);
    option.rect = t->ButtonRect(index);
    option.state |= QStyle::State_AutoRaise;
    bool enabled = b.state & TBSTATE_ENABLED;
    // initFrom copied the state of the whole toolbar, so a single disabled button has to clear the
    // flag for itself.
    if (!enabled) option.state &= ~QStyle::State_Enabled;
    // The button under a held mouse is drawn sunken through pressed alone; its state bits change
    // only on release.
    if ((b.state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) || index == t->pressed)
        option.state |= QStyle::State_Sunken | QStyle::State_On;
    QImage image = ImageListPicture(t->images, b.image);
    if (!image.isNull()) {
        option.icon = QIcon(QPixmap::fromImage(image));
        option.iconSize = image.size();
    }
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    t->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, t);
}

void ToolbarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < int(buttons.size()); ++i) {
        const ToolbarButton& b = buttons[size_t(i)];
        if (!Hidden(b) && !(b.style & TBSTYLE_SEP)) PaintButton(this, painter, i);
    }
}

void ToolbarWidget::mousePressEvent(QMouseEvent* event) {
    int index = ButtonAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || index < 0) return;
    if (!(buttons[size_t(index)].state & TBSTATE_ENABLED)) return;
    pressed = index;
    update();
}

// Check buttons of a group behave as radio buttons; others toggle.
void Toggle(ToolbarWidget* t, int index) {
    ToolbarButton& b = t->buttons[size_t(index)];
    if (!(b.style & TBSTYLE_CHECK)) return;
    if (!(b.style & TBSTYLE_GROUP)) {
        b.state ^= TBSTATE_CHECKED;
        return;
    }
    // The group is the unbroken run of check-group buttons around the clicked one; a separator or
    // plain button ends it. If buttons 3 to 5 form a run and 4 is clicked, all three are cleared
    // and then 4 is set, so clicking the checked button leaves it checked.
    int first = index, last = index;
    auto inGroup = [&](int i) {
        return (t->buttons[size_t(i)].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
    };
    while (first > 0 && inGroup(first - 1))
        --first;
    while (last + 1 < int(t->buttons.size()) && inGroup(last + 1))
        ++last;
    for (int i = first; i <= last; ++i)
        t->buttons[size_t(i)].state &= ~TBSTATE_CHECKED;
    b.state |= TBSTATE_CHECKED;
}

// A click counts only if the mouse is released over the button it went down on; releasing
// elsewhere cancels it. pressed is reset before that test, so a cancelled click is also redrawn as
// raised.
void ToolbarWidget::mouseReleaseEvent(QMouseEvent* event) {
    int index = pressed;
    pressed = -1;
    update();
    if (index < 0 || ButtonAt(event->position().toPoint()) != index) return;
    Toggle(this, index);
    // The command is read before sending, and the widget is not touched afterwards, because the
    // parent's handler may add or delete buttons.
    int command = buttons[size_t(index)].command;
    SendToParent(record, WM_COMMAND, MakeWParam(command, BN_CLICKED), LPARAM(record));
}

QWidget* CreateToolbar(WindowRecord* window, QWidget* parent) {
    auto* t = new ToolbarWidget(window, parent);
    PrepareControlWidget(t);
    // A click on a button should not pull the keyboard focus away from the window being worked in.
    t->takesFocusOnClick = false;
    t->setAutoFillBackground(true);
    return t;
}

// The first button with the command wins; -1 if there is none, which is also the answer to
// TB_COMMANDTOINDEX.
int IndexOfCommand(const ToolbarWidget* t, WPARAM command) {
    for (int i = 0; i < int(t->buttons.size()); ++i)
        if (t->buttons[size_t(i)].command == int(command)) return i;
    return -1;
}

LRESULT SetStateBit(ToolbarWidget* t, WPARAM command, uint8_t bit, bool on) {
    int index = IndexOfCommand(t, command);
    if (index < 0) return 0;
    uint8_t& state = t->buttons[size_t(index)].state;
    state = on ? (state | bit) : (state & ~bit);
    t->update();
    return 1;
}

// An unknown command gives -1, so callers can tell it from a bit that is off, which gives 0.
// Testing the result just for non-zero would take a missing button for a set one.
LRESULT StateBit(ToolbarWidget* t, WPARAM command, uint8_t bit) {
    int index = IndexOfCommand(t, command);
    if (index < 0) return -1;
    return (t->buttons[size_t(index)].state & bit) != 0;
}

// Serves both appending and inserting; the buttons are copied from the caller's array, which need
// not outlive the call.
LRESULT AddButtons(ToolbarWidget* t, WPARAM count, LPARAM lParam, int at) {
    if (!lParam) return 0;
    auto* added = reinterpret_cast<const ToolbarButton*>(lParam);
    // An index past the end appends instead of forming an iterator outside the vector.
    at = std::clamp(at, 0, int(t->buttons.size()));
    t->buttons.insert(t->buttons.begin() + at, added, added + count);
    t->update();
    return 1;
}

LRESULT ButtonRectOf(ToolbarWidget* t, WPARAM index, LPARAM lParam) {
    if (index >= t->buttons.size() || !lParam) return 0;
    // QRect's right and bottom are the last pixels inside, while Rect's lie one beyond. A 24 wide
    // button at x 2 has right() 25 and is reported as 26; a hidden one comes out with no width.
    QRect r = t->ButtonRect(int(index));
    *reinterpret_cast<Rect*>(lParam) = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return 1;
}

// The replaced list is handed back to the caller and not freed here.
LRESULT SetImageList(ToolbarWidget* t, LPARAM lParam) {
    ImageListHandle previous = t->images;
    t->images = reinterpret_cast<ImageListHandle>(lParam);
    int w = 0, h = 0;
    // The extra pixels leave room for the button's frame: 16 x 15 pictures give 24 x 22, the
    // default button size. If the size cannot be had, the old one stays.
    if (GetImageSize(t->images, &w, &h)) t->buttonSize = QSize(w + 8, h + 7);
    t->update();
    return LRESULT(previous);
}

// Along the top of the parent, as tall as a button, unless told otherwise.
void AutoSize(ToolbarWidget* t) {
    WindowHandle window = t->record;
    if (window->style & (CCS_NORESIZE | CCS_NOPARENTALIGN)) return;
    Rect parent;
    if (!GetClientRect(window->parent, &parent)) return;
    // One button height and a margin above and below: 22 + 2 * 2 = 26 by default.
    MoveWindow(window, 0, 0, parent.right, t->buttonSize.height() + 2 * kMargin);
}

LRESULT HandleToolbarMessage(ToolbarWidget* t, uint32_t message, WPARAM wParam, LPARAM lParam,
                             bool* handled) {
    *handled = true;
    // Messages about a button's state name it by command in wParam, while delete, get, insert and
    // item rectangle take an index. Mixing the two reaches the wrong button without any error.
    switch (message) {
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_SETIMAGELIST:
        return SetImageList(t, lParam);
    case TB_GETIMAGELIST:
        return LRESULT(t->images);
    case TB_ADDBUTTONS:
        return AddButtons(t, wParam, lParam, int(t->buttons.size()));
    case TB_INSERTBUTTON:
        return AddButtons(t, 1, lParam, int(wParam));
    case TB_DELETEBUTTON:
        if (wParam >= t->buttons.size()) return 0;
        t->buttons.erase(t->buttons.begin() + int(wParam));
        t->update();
        return 1;
    case TB_GETBUTTON:
        if (wParam >= t->buttons.size() || !lParam) return 0;
        *reinterpret_cast<ToolbarButton*>(lParam) = t->buttons[wParam];
        return 1;
    case TB_BUTTONCOUNT:
        return LRESULT(t->buttons.size());
    case TB_COMMANDTOINDEX:
        return IndexOfCommand(t, wParam);
    // The switch for these four messages is in the low word of lParam, so the high word is
    // ignored.
    case TB_ENABLEBUTTON:
        return SetStateBit(t, wParam, TBSTATE_ENABLED, LowWord(uintptr_t(lParam)) != 0);
    case TB_CHECKBUTTON:
        return SetStateBit(t, wParam, TBSTATE_CHECKED, LowWord(uintptr_t(lParam)) != 0);
    case TB_PRESSBUTTON:
        return SetStateBit(t, wParam, TBSTATE_PRESSED, LowWord(uintptr_t(lParam)) != 0);
    case TB_HIDEBUTTON:
        return SetStateBit(t, wParam, TBSTATE_HIDDEN, LowWord(uintptr_t(lParam)) != 0);
    case TB_ISBUTTONENABLED:
        return StateBit(t, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
        return StateBit(t, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED:
        return StateBit(t, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN:
        return StateBit(t, wParam, TBSTATE_HIDDEN);
    // Replaces all state bits at once, unlike the messages above, which change one and keep the
    // rest.
    case TB_SETSTATE: {
        int index = IndexOfCommand(t, wParam);
        if (index < 0) return 0;
        t->buttons[size_t(index)].state = uint8_t(lParam);
        t->update();
        return 1;
    }
    case TB_GETSTATE: {
        int index = IndexOfCommand(t, wParam);
        return index < 0 ? -1 : t->buttons[size_t(index)].state;
    }
    case TB_GETITEMRECT:
        return ButtonRectOf(t, wParam, lParam);
    case TB_SETBUTTONSIZE:
        // The width is in the low word and the height in the high word; neither may fall below 1.
        t->buttonSize = QSize(std::max(1, int(LowWord(uintptr_t(lParam)))),
                              std::max(1, int(HighWord(uintptr_t(lParam)))));
        t->update();
        return 1;
    case TB_SETBITMAPSIZE:
        return 1; // the image list decides the picture size
    case TB_AUTOSIZE:
        AutoSize(t);
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

const ControlKind kToolbarKind{CreateToolbar};

LRESULT ToolbarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* t = WidgetOf<ToolbarWidget>(window);
    // Without its widget the window has no toolbar state to work on, so the message gets the
    // common handling.
    if (!t) return CommonControlProc(window, message, wParam, lParam);
    if (message == WM_CREATE) {
        AutoSize(t);
        return 0;
    }
    bool handled = false;
    LRESULT result = HandleToolbarMessage(t, message, wParam, lParam, &handled);
    return handled ? result : CommonControlProc(window, message, wParam, lParam);
}

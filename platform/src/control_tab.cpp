// Tab controls ("SysTabControl32"): one row of tabs laid out here, so that item
// rectangles, hit tests and owner drawing agree exactly.
#include "control_internal.h"

#include "platform/bars.h"
#include "platform/dialog.h"
#include "platform/messages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>

namespace {

// Keeps a row of tabs with one current index, where -1 means that none is selected. TabWidth and
// TabRect compute the layout afresh from the texts, font and sizes on each use, and painting, hit
// testing and the rectangle messages share them, so no cached geometry can go stale. Clicks and
// arrow keys go through Choose, which asks and then tells the parent, while messages change the
// tabs or the selection directly and send no notification. TabProc takes key presses first, then
// the tab messages, and passes the rest to CommonControlProc.
constexpr int kTextPadding = 12;
constexpr int kDefaultMinWidth = 42;
// The two margins equal the amount by which PaintTab enlarges the selected tab, so even the first
// tab stays inside the widget when it grows.
constexpr int kLeftMargin = 2;
constexpr int kTopMargin = 2;

struct Tab {
    QString text;
    int image = -1;
    intptr_t param = 0;
};

class TabWidget : public QWidget, public ControlBase {
  public:
    TabWidget(WindowRecord* window, QWidget* parent) : QWidget(parent), ControlBase(window) {}
    std::vector<Tab> tabs;
    int current = -1;
    QSize itemSize; // 0: from the text and font
    // A negative value stands for kDefaultMinWidth.
    int minWidth = -1;
    ImageListHandle images = nullptr;

    bool OwnerDrawn() const { return record->style & TCS_OWNERDRAWFIXED; }
    int TabHeight() const;
    QRect TabRect(int index) const;
    int HitTest(QPoint p) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
};

int TabWidget::TabHeight() const {
    // Without a set height the font decides: a font 16 pixels high gives tabs of 22.
    return itemSize.height() > 0 ? itemSize.height() : fontMetrics().height() + 6;
}

// The padding is the total for both sides. A text 20 pixels wide gives 20 + 12 = 32, which the
// default minimum raises to 42. The minimum also applies to fixed widths, and a set width counts
// only with TCS_FIXEDWIDTH. The index must be valid, as it is used unchecked.
int TabWidth(const TabWidget* t, int index) {
    bool fixed = t->record->style & TCS_FIXEDWIDTH;
    int width =
        fixed && t->itemSize.width() > 0
            ? t->itemSize.width()
            : t->fontMetrics().horizontalAdvance(t->tabs[size_t(index)].text) + kTextPadding;
    return std::max(width, t->minWidth >= 0 ? t->minWidth : kDefaultMinWidth);
}

// Adds up the widths of the tabs to the left: after tabs of 42 and 60 pixels, tab 2 starts at 2 +
// 42 + 60 = 104. The result leaves out the growth of the selected tab.
QRect TabWidget::TabRect(int index) const {
    int x = kLeftMargin;
    for (int i = 0; i < index; ++i)
        x += TabWidth(this, i);
    return QRect(x, kTopMargin, TabWidth(this, index), TabHeight());
}

int TabWidget::HitTest(QPoint p) const {
    for (int i = 0; i < int(tabs.size()); ++i)
        if (TabRect(i).contains(p)) return i;
    return -1;
}

void PaintTab(TabWidget* t, QPainter& painter, int index) {
    QRect r = t->TabRect(index);
    bool selected = index == t->current;
    // The selected tab grows by two pixels to the left, right and top. A first tab at x = 2 with
    // width 42 is drawn from 0 with width 46.
    if (selected) r.adjust(-2, -2, 2, 0);
    if (t->OwnerDrawn()) {
        DrawItemInfo info;
        info.controlType = ODT_TAB;
        info.itemId = index;
        info.itemState = selected ? ODS_SELECTED : 0;
        // The owner draws in coordinates of the tab's own image, which is then placed at the tab's
        // corner.
        info.rect = Rect{0, 0, r.width(), r.height()};
        info.itemData = t->tabs[size_t(index)].param;
        QImage image =
            RenderOwnerDrawn(t->record, info, r.size(), t->palette().color(QPalette::Window));
        painter.drawImage(r.topLeft(), image);
        return;
    }
    QStyleOptionTab option;
    option.initFrom(t);
    option.rect = r;
    option.text = t->tabs[size_t(index)].text;
    option.shape = QTabBar::RoundedNorth;
    if (selected) option.state |= QStyle::State_Selected;
    QImage icon = ImageListPicture(t->images, t->tabs[size_t(index)].image);
    if (!icon.isNull()) {
        option.icon = QIcon(QPixmap::fromImage(icon));
        option.iconSize = icon.size();
    }
    t->style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, t);
}

void TabWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts directly below the row of tabs.
    frame.rect = QRect(0, kTopMargin + TabHeight(), width(), height() - kTopMargin - TabHeight());
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    for (int i = 0; i < int(tabs.size()); ++i)
        if (i != current) PaintTab(this, painter, i);
    // Drawn last, so that the enlarged current tab covers the edges of its neighbours and of the
    // frame.
    if (current >= 0) PaintTab(this, painter, current);
}

// A user's choice: the parent may refuse it while it is asked.
void Choose(TabWidget* t, int index) {
    if (index < 0 || index == t->current) return;
    NotifyHeader header;
    // A nonzero answer refuses the change. The parent may also have destroyed the window while it
    // was asked.
    if (NotifyParentHeader(t->record, &header, TCN_SELCHANGING) || !t->record->alive) return;
    t->current = index;
    t->update();
    // Sent after the index has changed: a parent that asks for the selection sees the old tab
    // during TCN_SELCHANGING and the new one here.
    NotifyParentHeader(t->record, &header, TCN_SELCHANGE);
}

void TabWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Choose(this, HitTest(event->position().toPoint()));
}

QWidget* CreateTab(WindowRecord* window, QWidget* parent) {
    auto* t = new TabWidget(window, parent);
    PrepareControlWidget(t);
    t->takesFocusOnClick =
        (window->style & TCS_FOCUSONBUTTONDOWN) && !(window->style & TCS_FOCUSNEVER);
    t->setAutoFillBackground(true);
    return t;
    t->dialogCode = DLGC_WANTARROWS;
}

// WPARAM is unsigned, so an index of -1 arrives as a huge number and is refused as well.
bool ValidIndex(const TabWidget* t, WPARAM index) {
    return index < t->tabs.size();
}

// Copies only the fields named in the mask, so TCM_SETITEM can change one of them and leave the
// rest. A null text counts as empty.
void ApplyItem(Tab* tab, const TabItem& item) {
    if (item.mask & TCIF_TEXT) tab->text = QStringFromWindowText(item.text ? item.text : "");
    if (item.mask & TCIF_IMAGE) tab->image = item.image;
    if (item.mask & TCIF_PARAM) tab->param = item.param;
}

LRESULT InsertItem(TabWidget* t, WPARAM wParam, LPARAM lParam) {
    if (!lParam) return -1;
    // An index past the end appends: with three tabs, 9 becomes 3.
    int at = std::min(int(wParam), int(t->tabs.size()));
    if (at < 0) return -1;
    Tab tab;
    ApplyItem(&tab, *reinterpret_cast<const TabItem*>(lParam));
    t->tabs.insert(t->tabs.begin() + at, tab);
    // The first tab becomes current by itself. Otherwise the index moves along with its tab: with
    // current 1, an insertion at 1 makes it 2.
    if (t->current < 0)
        t->current = 0;
    else if (at <= t->current)
        ++t->current;
    t->update();
    return at;
}

LRESULT DeleteItem(TabWidget* t, WPARAM index) {
    if (!ValidIndex(t, index)) return 0;
    t->tabs.erase(t->tabs.begin() + int(index));
    // Deleting the current tab leaves none selected, and no neighbour takes over. Deleting an
    // earlier one shifts the index, so current 2 becomes 1 when tab 0 goes.
    if (t->current == int(index))
        t->current = -1;
    else if (t->current > int(index))
        --t->current;
    t->update();
    return 1;
}

LRESULT GetItem(TabWidget* t, WPARAM index, LPARAM lParam) {
    if (!ValidIndex(t, index) || !lParam) return 0;
    auto* item = reinterpret_cast<TabItem*>(lParam);
    const Tab& tab = t->tabs[index];
    // The caller supplies the mask, the text buffer and its size in the same structure that
    // receives the result.
    if (item->mask & TCIF_TEXT)
        CopyTextOut(WindowTextFromQString(tab.text), item->text, item->textMax);
    if (item->mask & TCIF_IMAGE) item->image = tab.image;
    if (item->mask & TCIF_PARAM) item->param = tab.param;
    return 1;
}

LRESULT ItemRect(TabWidget* t, WPARAM index, LPARAM lParam) {
    if (!ValidIndex(t, index) || !lParam) return 0;
    // QRect's right and bottom are the last pixels inside, while Rect holds the first ones
    // outside, hence the + 1 below. A tab at x = 2 with width 42 has right() 43 and is reported as
    // 44.
    QRect r = t->TabRect(int(index));
    *reinterpret_cast<Rect*>(lParam) = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return 1;
}

LRESULT HitTest(TabWidget* t, LPARAM lParam) {
    if (!lParam) return -1;
    auto* info = reinterpret_cast<TabHitTest*>(lParam);
    int index = t->HitTest(QPoint(info->pt.x, info->pt.y));
    info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
    return index;
}

LRESULT SetItemSize(TabWidget* t, LPARAM lParam) {
    // The old size must be worked out before itemSize is replaced. The first tab stands for the
    // width, as widths can differ from tab to tab.
    int width = t->tabs.empty() ? t->itemSize.width() : TabWidth(t, 0);
    LRESULT previous = LRESULT(MakeLParam(width, t->TabHeight())) & 0xFFFFFFFF;
    t->itemSize = QSize(LowWord(uintptr_t(lParam)), HighWord(uintptr_t(lParam)));
    t->update();
    return previous;
}

// Between the window's rectangle and the display area below the tabs.
LRESULT AdjustRect(TabWidget* t, WPARAM larger, LPARAM lParam) {
    if (!lParam) return 0;
    auto* r = reinterpret_cast<Rect*>(lParam);
    // With tabs 22 high this is 2 + 22 + 2 = 26. A window rectangle of 0, 0, 200, 100 then gives
    // the display area 2, 26, 198, 98, and a nonzero larger turns the calculation round.
    int top = kTopMargin + t->TabHeight() + 2;
    int sign = larger ? -1 : 1;
    r->left += sign * 2;
    r->right -= sign * 2;
    r->top += sign * top;
    r->bottom -= sign * 2;
    return 0;
}

LRESULT SetCurrent(TabWidget* t, WPARAM index) {
    int previous = t->current;
    // An invalid index returns -1 and leaves the selection as it was.
    if (!ValidIndex(t, index)) return -1;
    t->current = int(index);
    t->update();
    return previous;
}

LRESULT HandleKey(TabWidget* t, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && (wParam == WPARAM(VK_LEFT) || wParam == WPARAM(VK_RIGHT))) {
        int next = t->current + (wParam == WPARAM(VK_LEFT) ? -1 : 1);
        // The selection stops at either end instead of wrapping round, and the key counts as
        // handled even then.
        if (next >= 0 && next < int(t->tabs.size())) Choose(t, next);
        return 0;
    }
    return CommonControlProc(t->record, message, wParam, lParam);
}

// The handled flag tells a result of 0 from a message that is not for tabs; only the default case
// clears it.
LRESULT HandleTabMessage(TabWidget* t, uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool* handled) {
    *handled = true;
    switch (message) {
    case TCM_GETITEMCOUNT:
        return LRESULT(t->tabs.size());
    case TCM_INSERTITEM:
        return InsertItem(t, wParam, lParam);
    case TCM_DELETEITEM:
        return DeleteItem(t, wParam);
    case TCM_DELETEALLITEMS:
        t->tabs.clear();
        t->current = -1;
        t->update();
        return 1;
    case TCM_GETITEM:
        return GetItem(t, wParam, lParam);
    case TCM_SETITEM:
        if (!ValidIndex(t, wParam) || !lParam) return 0;
        ApplyItem(&t->tabs[wParam], *reinterpret_cast<const TabItem*>(lParam));
        t->update();
        return 1;
    // Focus and selection are one and the same index here, for reading and for setting.
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        return t->current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS:
        return SetCurrent(t, wParam);
    case TCM_GETITEMRECT:
        return ItemRect(t, wParam, lParam);
    case TCM_HITTEST:
        return HitTest(t, lParam);
    case TCM_SETITEMSIZE:
        return SetItemSize(t, lParam);
    case TCM_SETMINTABWIDTH: {
        int previous = t->minWidth >= 0 ? t->minWidth : kDefaultMinWidth;
        // A negative width brings back the default minimum.
        t->minWidth = int(lParam);
        t->update();
        return previous;
    }
    case TCM_ADJUSTRECT:
        return AdjustRect(t, wParam, lParam);
    case TCM_SETIMAGELIST: {
        ImageListHandle previous = t->images;
        t->images = reinterpret_cast<ImageListHandle>(lParam);
        t->update();
        return LRESULT(previous);
    }
    case TCM_GETIMAGELIST:
        return LRESULT(t->images);
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

const ControlKind kTabKind{CreateTab};

LRESULT TabProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* t = WidgetOf<TabWidget>(window);
    if (!t) return CommonControlProc(window, message, wParam, lParam);
    if (message == WM_KEYDOWN) return HandleKey(t, message, wParam, lParam);
    bool handled = false;
    LRESULT result = HandleTabMessage(t, message, wParam, lParam, &handled);
    return handled ? result : CommonControlProc(window, message, wParam, lParam);
}

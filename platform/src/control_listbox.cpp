// List boxes ("LISTBOX"). Sorted lists order strings without regard to letter case; a
// hidden list box is a plain string container. Owner-drawn lists paint their items
// through WM_DRAWITEM; without LBS_HASSTRINGS they keep only item data.
#include "control_internal.h"
#include "control_items.h"

#include "platform/dialog.h"
#include "platform/messages.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cstring>

namespace {

// Answers the list box messages over a QListWidget, whose items are the one store of strings and
// item data. ListBoxProc has owner-drawn items measured at WM_CREATE, turns focus messages into
// notifications and sends the LB_ range through HandleListMessage to the helpers. While such a
// message runs, a Programmatic scope holds the `programmatic` flag, so OnSelectionChanged reports
// the user's changes and not the program's. Owner-drawn lists get an OwnerDrawDelegate, which has
// the parent paint the items and takes their height from itemHeight. What is left goes to
// CommonControlProc.
class ListBoxWidget : public QListWidget, public ControlBase {
  public:
    ListBoxWidget(WindowRecord* window, QWidget* parent)
        : QListWidget(parent), ControlBase(window) {}
    bool programmatic = false; // selection changes from messages do not notify
    // A starting value: CreateListBox sets it from the font, and at WM_CREATE the parent of an
    // owner-drawn list may change it.
    int itemHeight = 16;

    bool OwnerDrawn() const { return record->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    // When false, an item's text stays empty and the value given at insertion lives under
    // kItemDataRole; LB_GETTEXT then hands out that value.
    bool KeepsStrings() const { return !OwnerDrawn() || (record->style & LBS_HASSTRINGS); }
    bool Multiple() const { return record->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
};

struct Programmatic {
    explicit Programmatic(ListBoxWidget* l) : list(l) { list->programmatic = true; }
    ~Programmatic() { list->programmatic = false; }
    ListBoxWidget* list;
};

class OwnerDrawDelegate : public QStyledItemDelegate {
  public:
    explicit OwnerDrawDelegate(ListBoxWidget* l) : QStyledItemDelegate(l), list(l) {}
    ListBoxWidget* list;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        DrawItemInfo info;
        info.controlType = ODT_LISTBOX;
        info.itemId = index.row();
        // The parent draws into an image of its own, so the rectangle starts at 0,0; drawImage
        // then puts the picture at the item's place.
        info.rect = Rect{0, 0, option.rect.width(), option.rect.height()};
        if (option.state & QStyle::State_Selected) info.itemState |= ODS_SELECTED;
        if (!(option.state & QStyle::State_Enabled)) info.itemState |= ODS_DISABLED;
        info.itemData = index.data(kItemDataRole).value<qlonglong>();
        QImage image = RenderOwnerDrawn(list->record, info, option.rect.size(),
                                        list->palette().color(QPalette::Base));
        painter->drawImage(option.rect.topLeft(), image);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(list->viewport()->width(), list->itemHeight);
    }
};

ListBoxWidget* ListOf(WindowHandle window) {
    return WidgetOf<ListBoxWidget>(window);
}

// The caller owns the item until insertItem gives it to the list, which is why InsertString checks
// its index first.
QListWidgetItem* NewItem(ListBoxWidget* list, LPARAM lParam) {
    auto* item = new QListWidgetItem;
    if (list->KeepsStrings())
        item->setText(TextParam(lParam));
    else
        item->setData(kItemDataRole, qlonglong(lParam));
    if (list->OwnerDrawn()) item->setSizeHint(QSize(0, list->itemHeight));
    return item;
}

LRESULT AddString(ListBoxWidget* list, LPARAM lParam) {
    QListWidgetItem* item = NewItem(list, lParam);
    int at = list->count();
    // Without strings there is nothing to compare, so such a list appends even with LBS_SORT.
    // Otherwise "b" added to "A", "B", "c" lands at 2, after its equal.
    if ((list->record->style & LBS_SORT) && list->KeepsStrings()) {
        std::vector<QString> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text());
        at = SortedInsertIndex(texts, item->text());
    }
    list->insertItem(at, item);
    return at;
}

LRESULT InsertString(ListBoxWidget* list, WPARAM wParam, LPARAM lParam) {
    int at = int(wParam);
    // -1 appends, and so does an index equal to the count, hence `>` and not `>=` below. LBS_SORT
    // plays no part here.
    if (at == -1) at = list->count();
    if (at < 0 || at > list->count()) return LB_ERR;
    list->insertItem(at, NewItem(list, lParam));
    return at;
}

// Doubles as the range check for other helpers: null for an index outside 0 to count - 1, a WPARAM
// of -1 included.
QListWidgetItem* ItemAt(ListBoxWidget* list, WPARAM index) {
    int i = int(index);
    return i >= 0 && i < list->count() ? list->item(i) : nullptr;
}

LRESULT GetText(ListBoxWidget* list, WPARAM index, LPARAM lParam) {
    QListWidgetItem* item = ItemAt(list, index);
    if (!item || !lParam) return LB_ERR;
    if (!list->KeepsStrings()) {
        auto data = LPARAM(item->data(kItemDataRole).value<qlonglong>());
        // The buffer gets the value itself, as many bytes as GetTextLength announces; memcpy asks
        // no alignment of it.
        std::memcpy(reinterpret_cast<void*>(lParam), &data, sizeof data);
        return sizeof data;
    }
    // The message carries no buffer size, so the caller must have made room; LB_GETTEXTLEN gives
    // the length.
    return CopyTextOut(WindowTextFromQString(item->text()), reinterpret_cast<char*>(lParam), -1);
}

LRESULT GetTextLength(ListBoxWidget* list, WPARAM index) {
    QListWidgetItem* item = ItemAt(list, index);
    if (!item) return LB_ERR;
    if (!list->KeepsStrings()) return sizeof(LPARAM);
    return LRESULT(WindowTextFromQString(item->text()).size());
}

std::vector<QString> Texts(ListBoxWidget* list) {
    std::vector<QString> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text());
    return texts;
}

LRESULT SetCurrent(ListBoxWidget* list, WPARAM index) {
    if (list->Multiple()) return LB_ERR;
    int i = int(index);
    // An index out of range still clears the selection: in a list of 3, both -1 and 7 do so, but
    // -1 answers 0 and 7 answers LB_ERR. Qt keeps the selection and the current row apart, so both
    // are reset.
    if (i < 0 || i >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return i == -1 ? 0 : LB_ERR;
    }
    list->setCurrentRow(i);
    list->scrollToItem(list->item(i));
    return i;
}

LRESULT GetCurrent(ListBoxWidget* list) {
    // A multiple-selection list answers its current row, selected or not. Otherwise the selection
    // is asked, since LB_SETCARETINDEX can move the current row without selecting it.
    if (list->Multiple()) return list->currentRow();
    QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? LB_ERR : list->row(selected.first());
}

LRESULT SetSelected(ListBoxWidget* list, WPARAM on, LPARAM index) {
    if (!list->Multiple()) return LB_ERR;
    // -1 addresses all items. The state comes in wParam and the index in lParam here.
    if (index == -1) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(on != 0);
        return 0;
    }
    QListWidgetItem* item = ItemAt(list, WPARAM(index));
    if (!item) return LB_ERR;
    item->setSelected(on != 0);
    return 0;
}

LRESULT SelectedItems(ListBoxWidget* list, WPARAM max, LPARAM lParam) {
    if (!list->Multiple() || !lParam) return LB_ERR;
    auto* out = reinterpret_cast<int*>(lParam);
    int n = 0;
    // Goes in ascending order and stops when the buffer is full: with 1, 3 and 4 selected and a
    // `max` of 2, it writes 1 and 3 and answers 2.
    for (int i = 0; i < list->count() && n < int(max); ++i)
        if (list->item(i)->isSelected()) out[n++] = i;
    return n;
}

LRESULT SelectedCount(ListBoxWidget* list) {
    if (!list->Multiple()) return LB_ERR;
    return LRESULT(list->selectedItems().size());
}

LRESULT SelectString(ListBoxWidget* list, WPARAM start, LPARAM lParam) {
    int found = FindPrefix(Texts(list), int(start), TextParam(lParam));
    if (found < 0) return LB_ERR;
    // A multiple-selection list adds the hit to what is already selected; otherwise SetCurrent
    // replaces the selection and scrolls to the hit.
    if (list->Multiple()) {
        list->item(found)->setSelected(true);
        return found;
    }
    return SetCurrent(list, WPARAM(found));
}

LRESULT ItemRect(ListBoxWidget* list, WPARAM index, LPARAM lParam) {
    QListWidgetItem* item = ItemAt(list, index);
    if (!item || !lParam) return LB_ERR;
    // visualItemRect counts from the viewport, the answer from the list widget with its frame.
    // QRect's right() and bottom() are the last pixels inside, so 1 is added: left 0 and width 10
    // have right() 9 and give 10.
    QRect r = list->visualItemRect(item).translated(list->viewport()->pos());
    *reinterpret_cast<Rect*>(lParam) = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return 0;
}

LRESULT SetItemHeight(ListBoxWidget* list, LPARAM height) {
    if (height <= 0 || height > 255) return LB_ERR;
    list->itemHeight = int(height);
    // Items painted by Qt's own delegate take their height from this hint; OwnerDrawDelegate reads
    // itemHeight instead.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(0, int(height)));
    return 0;
}

void OnSelectionChanged(ListBoxWidget* list) {
    if (list->programmatic || !(list->record->style & LBS_NOTIFY)) return;
    NotifyParent(list->record, LBN_SELCHANGE);
}

void OnDoubleClicked(ListBoxWidget* list) {
    if (list->record->style & LBS_NOTIFY) NotifyParent(list->record, LBN_DBLCLK);
}

QWidget* CreateListBox(WindowRecord* window, QWidget* parent) {
    auto* list = new ListBoxWidget(window, parent);
    PrepareControlWidget(list);
    list->usesWheel = true;
    list->dialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    list->colourMessage = WM_CTLCOLORLISTBOX;
    uint32_t style = window->style;
    // The last matching test wins: LBS_NOSEL over LBS_EXTENDEDSEL over LBS_MULTIPLESEL.
    if (style & LBS_MULTIPLESEL) list->setSelectionMode(QAbstractItemView::MultiSelection);
    if (style & LBS_EXTENDEDSEL) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (style & LBS_NOSEL) list->setSelectionMode(QAbstractItemView::NoSelection);
    if (!(style & WS_BORDER)) list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
    list->itemHeight = list->fontMetrics().height() + 2;
    // A view does not own its delegate; the list passed as parent deletes it.
    if (list->OwnerDrawn()) list->setItemDelegate(new OwnerDrawDelegate(list));
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [list] { OnSelectionChanged(list); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [list] { OnDoubleClicked(list); });
    AdoptChildWidgets(list);
    return list;
}

// `handled` tells a message nobody answered from one whose answer is 0.
LRESULT HandleListMessage(ListBoxWidget* list, uint32_t message, WPARAM wParam, LPARAM lParam,
                          bool* handled) {
    *handled = true;
    switch (message) {
    case LB_ADDSTRING:
        return AddString(list, lParam);
    case LB_INSERTSTRING:
        return InsertString(list, wParam, lParam);
    case LB_DELETESTRING:
        if (!ItemAt(list, wParam)) return LB_ERR;
        // takeItem releases the item from the list, so it has to be deleted here.
        delete list->takeItem(int(wParam));
        return list->count();
    case LB_RESETCONTENT:
        list->clear();
        return 0;
    case LB_GETCOUNT:
        return list->count();
    case LB_GETTEXT:
        return GetText(list, wParam, lParam);
    case LB_GETTEXTLEN:
        return GetTextLength(list, wParam);
    case LB_SETCURSEL:
        return SetCurrent(list, wParam);
    case LB_GETCURSEL:
        return GetCurrent(list);
    case LB_SETSEL:
        return SetSelected(list, wParam, lParam);
    case LB_GETSEL:
        return ItemAt(list, wParam) ? LRESULT(list->item(int(wParam))->isSelected()) : LB_ERR;
    case LB_GETSELCOUNT:
        return SelectedCount(list);
    case LB_GETSELITEMS:
        return SelectedItems(list, wParam, lParam);
    case LB_FINDSTRING:
        return FindPrefix(Texts(list), int(wParam), TextParam(lParam));
    case LB_FINDSTRINGEXACT:
        return FindExact(Texts(list), int(wParam), TextParam(lParam));
    case LB_SELECTSTRING:
        return SelectString(list, wParam, lParam);
    case LB_GETITEMDATA:
        return ItemAt(list, wParam)
                   ? LRESULT(list->item(int(wParam))->data(kItemDataRole).value<qlonglong>())
                   : LB_ERR;
    case LB_SETITEMDATA:
        if (!ItemAt(list, wParam)) return LB_ERR;
        list->item(int(wParam))->setData(kItemDataRole, qlonglong(lParam));
        return 0;
    case LB_GETTOPINDEX: {
        // The item at the viewport's top left corner; an empty list has none and answers 0.
        QListWidgetItem* top = list->itemAt(0, 0);
        return top ? list->row(top) : 0;
    }
    case LB_SETTOPINDEX:
        if (!ItemAt(list, wParam)) return LB_ERR;
        list->scrollToItem(list->item(int(wParam)), QAbstractItemView::PositionAtTop);
        return 0;
    case LB_GETITEMRECT:
        return ItemRect(list, wParam, lParam);
    case LB_SETITEMHEIGHT:
        return SetItemHeight(list, lParam);
    case LB_GETITEMHEIGHT:
        return list->itemHeight;
    case LB_SETCARETINDEX:
        if (!ItemAt(list, wParam)) return LB_ERR;
        list->setCurrentRow(int(wParam), QItemSelectionModel::NoUpdate);
        return 0;
    case LB_GETCARETINDEX:
        return list->currentRow();
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

const ControlKind kListBoxKind{CreateListBox};

LRESULT ListBoxProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    ListBoxWidget* list = ListOf(window);
    if (!list) return CommonControlProc(window, message, wParam, lParam);
    // Has to happen before the first item is added, as NewItem copies itemHeight into the item.
    // The one measurement, for item 0, serves the entire list.
    if (message == WM_CREATE && list->OwnerDrawn()) {
        SendMeasureItem(window, ODT_LISTBOX, 0, &list->itemHeight);
        return 0;
    }
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        NotifyParent(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    }
    if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) {
        // Deleting items or clearing the list can change the selection too, so the scope covers
        // the entire range of list messages. It ends before the CommonControlProc call below.
        Programmatic scope(list);
        bool handled = false;
        LRESULT result = HandleListMessage(list, message, wParam, lParam, &handled);
        if (handled) return result;
    }
    return CommonControlProc(window, message, wParam, lParam);
}

// Combo boxes ("COMBOBOX"): a drop-down list or an editable field over QComboBox. As
// customary, the height a combo box is given is its dropped list's: the window itself
// keeps the height of its selection field.
#include "control_internal.h"
#include "control_items.h"

#include "platform/dialog.h"
#include "platform/messages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <cstring>

namespace {

class InnerCombo;

// The window's outer widget. It adds the message-side settings, while the QComboBox child that
// fills it holds the items, the selection and the text; these have no second copy here, so queries
// read them from the child.
class ComboHost : public QWidget, public ControlBase {
  public:
    ComboHost(WindowRecord* window, QWidget* parent) : QWidget(parent), ControlBase(window) {}
    InnerCombo* combo = nullptr;
    int fieldHeight = 0; // 0: the combo box's own
    // Row height in the dropped list. KeepFieldHeight divides by it, so it must stay above zero;
    // SetItemHeight and SendMeasureItem both refuse smaller values.
    int itemHeight = 16;

    uint32_t Type() const { return record->style & 0x3; }
    bool OwnerDrawn() const { return record->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
    // An owner-drawn box without CBS_HASSTRINGS keeps the caller's lParam as item data and leaves
    // the item text empty.
    bool KeepsStrings() const { return !OwnerDrawn() || (record->style & CBS_HASSTRINGS); }
    // CommonControlProc replays keys and wheel turns into this widget instead of the host.
    QWidget* InputWidget() override;
    int FieldWindowHeight() const;
    void Place();

  protected:
    void resizeEvent(QResizeEvent*) override { Place(); }
};

class InnerCombo : public QComboBox {
  public:
    InnerCombo(ComboHost* h) : QComboBox(h), host(h) {}
    ComboHost* host;

    // The parent is told first, so that items it adds while handling CBN_DROPDOWN are in place
    // before the list is laid out.
    void showPopup() override {
        NotifyParent(host->record, CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        NotifyParent(host->record, CBN_CLOSEUP);
    }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

QWidget* ComboHost::InputWidget() {
    return combo;
}

// Six pixels are added to a height set by the program, so a field of 20 gives a window of 26.
// CB_GETITEMHEIGHT takes the same six off again; change both together.
int ComboHost::FieldWindowHeight() const {
    return fieldHeight > 0 ? fieldHeight + 6 : combo->sizeHint().height();
}

void ComboHost::Place() {
    combo->setGeometry(0, 0, width(), height());
}

// A height other than the field's is the dropped list's.
void KeepFieldHeight(ComboHost* host) {
    WindowHandle window = host->record;
    const Rect& r = window->rect;
    int wanted = host->FieldWindowHeight();
    // This also ends the cycle: a WM_SIZE that follows the MoveWindow below finds the heights
    // equal and leaves the visible row count alone.
    if (r.bottom - r.top == wanted) return;
    // With a height of 200, a field of 26 and rows of 16, (200 - 26) / 16 shows 10 rows. A height
    // below the field's gives zero or less, which is raised to one row.
    host->combo->setMaxVisibleItems(std::max(1, (r.bottom - r.top - wanted) / host->itemHeight));
    MoveWindow(window, r.left, r.top, r.right - r.left, wanted);
}

// Row -1 means that nothing is selected and leaves itemData at its default. The rectangle starts
// at 0,0 because the parent draws into a separate image, not into the widget.
DrawItemInfo ItemInfo(ComboHost* host, int row, uint32_t state, QSize size) {
    DrawItemInfo info;
    info.controlType = ODT_COMBOBOX;
    info.itemId = row;
    info.itemState = state;
    info.rect = Rect{0, 0, size.width(), size.height()};
    if (row >= 0) info.itemData = host->combo->itemData(row, kItemDataRole).value<qlonglong>();
    return info;
}

// The style draws the frame and the arrow; the parent then draws the current item into an image
// that is laid over the edit field's area.
void InnerCombo::paintEvent(QPaintEvent* event) {
    if (!host->OwnerDrawn()) return QComboBox::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    uint32_t state = ODS_COMBOBOXEDIT | (isEnabled() ? 0 : ODS_DISABLED);
    if (GetFocus() == host->record) state |= ODS_SELECTED | ODS_FOCUS;
    DrawItemInfo info = ItemInfo(host, currentIndex(), state, field.size());
    painter.drawImage(field.topLeft(), RenderOwnerDrawn(host->record, info, field.size(),
                                                        palette().color(QPalette::Base)));
}

class OwnerDrawDelegate : public QStyledItemDelegate {
  public:
    explicit OwnerDrawDelegate(ComboHost* h) : QStyledItemDelegate(h), host(h) {}
    ComboHost* host;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        uint32_t state = 0;
        // A row under the pointer counts as selected too, so the highlight that the parent paints
        // follows the mouse.
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            state |= ODS_SELECTED;
        DrawItemInfo info = ItemInfo(host, index.row(), state, option.rect.size());
        painter->drawImage(option.rect.topLeft(),
                           RenderOwnerDrawn(host->record, info, option.rect.size(),
                                            host->palette().color(QPalette::Base)));
    }
    // One height serves every row, with CBS_OWNERDRAWVARIABLE as well.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(host->width(), host->itemHeight);
    }
};

// Positions in the vector equal rows, so an index found in it can be used on the combo box
// directly. The whole list is copied for each search, which adds up when a long sorted list is
// filled.
std::vector<QString> Texts(QComboBox* combo) {
    std::vector<QString> texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.push_back(combo->itemText(i));
    return texts;
}

// The cast turns a WPARAM of -1 into a negative int, which is refused here.
bool ValidIndex(QComboBox* combo, WPARAM index) {
    return int(index) >= 0 && int(index) < combo->count();
}

void InsertItem(ComboHost* host, int at, LPARAM lParam) {
    QComboBox* combo = host->combo;
    // Read before the insertion, because QComboBox can select the first item put into an empty
    // list by itself. With row 2 current, inserting at 1 makes it row 3, while inserting at 3
    // leaves it at 2.
    int current = combo->currentIndex();
    if (host->KeepsStrings())
        combo->insertItem(at, TextParam(lParam));
    else
        combo->insertItem(at, QString(), QVariant());
    // Written for both kinds of item: CB_GETITEMDATA gives 0 for a new string and the caller's
    // lParam for an item without one.
    combo->setItemData(at, host->KeepsStrings() ? qlonglong(0) : qlonglong(lParam), kItemDataRole);
    // Inserting never selects, as customary.
    combo->setCurrentIndex(current >= at ? current + 1 : current);
    if (current < 0) combo->setCurrentIndex(-1);
}

LRESULT AddString(ComboHost* host, LPARAM lParam) {
    int at = host->combo->count();
    // Sorting compares texts, so without stored strings the item goes to the end.
    if ((host->record->style & CBS_SORT) && host->KeepsStrings())
        at = SortedInsertIndex(Texts(host->combo), TextParam(lParam));
    InsertItem(host, at, lParam);
    return at;
}

LRESULT InsertString(ComboHost* host, WPARAM wParam, LPARAM lParam) {
    // Both -1 and a row equal to the count append; a row beyond that is refused. CBS_SORT has no
    // effect on this path.
    int at = int(wParam) == -1 ? host->combo->count() : int(wParam);
    if (at < 0 || at > host->combo->count()) return CB_ERR;
    InsertItem(host, at, lParam);
    return at;
}

LRESULT SetCurrent(QComboBox* combo, WPARAM index) {
    // Passing -1 is how a program clears the selection. It yields CB_ERR as well, so that result
    // does not by itself mean a failure.
    if (!ValidIndex(combo, index)) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(int(index));
    return LRESULT(index);
}

LRESULT GetItemText(ComboHost* host, WPARAM index, LPARAM lParam) {
    QComboBox* combo = host->combo;
    if (!ValidIndex(combo, index) || !lParam) return CB_ERR;
    // Without strings the buffer receives the item's value, sizeof(LPARAM) bytes with no
    // terminator.
    if (!host->KeepsStrings()) {
        auto data = LPARAM(combo->itemData(int(index), kItemDataRole).value<qlonglong>());
        std::memcpy(reinterpret_cast<void*>(lParam), &data, sizeof data);
        return sizeof data;
    }
    // Size -1 copies the whole text and its terminator, so the caller's buffer must hold the
    // CB_GETLBTEXTLEN result plus one.
    return CopyTextOut(WindowTextFromQString(combo->itemText(int(index))),
                       reinterpret_cast<char*>(lParam), -1);
}

LRESULT SelectString(QComboBox* combo, WPARAM start, LPARAM lParam) {
    int found = FindPrefix(Texts(combo), int(start), TextParam(lParam));
    // Without a match the present selection stays.
    if (found < 0) return CB_ERR;
    combo->setCurrentIndex(found);
    return found;
}

// Heights from 1 to 255 are accepted. A row of -1 means the selection field, whose height decides
// that of the window; any other value sets the height shared by all rows.
LRESULT SetItemHeight(ComboHost* host, WPARAM which, LPARAM height) {
    if (height <= 0 || height > 255) return CB_ERR;
    if (int(which) == -1) {
        host->fieldHeight = int(height);
        KeepFieldHeight(host);
    } else {
        host->itemHeight = int(height);
    }
    return 0;
}

LRESULT EditSelection(QComboBox* combo, WPARAM wParam, LPARAM lParam) {
    QLineEdit* edit = combo->lineEdit();
    int start = edit && edit->hasSelectedText() ? edit->selectionStart() : 0;
    int end = edit && edit->hasSelectedText() ? edit->selectionEnd() : start;
    if (wParam) *reinterpret_cast<int*>(wParam) = start;
    if (lParam) *reinterpret_cast<int*>(lParam) = end;
    // The start is in the low word and the end in the high one: 2 and 5 give 0x00050002. The mask
    // keeps a large end from coming back as a negative number where LRESULT has 64 bits.
    return LRESULT(MakeLParam(start, end)) & 0xFFFFFFFF;
}

LRESULT SetEditSelection(QComboBox* combo, LPARAM lParam) {
    QLineEdit* edit = combo->lineEdit();
    if (!edit) return CB_ERR;
    // The halves are signed, so 0xFFFF reads as -1. Start 0 with end -1 selects the whole text; a
    // start of -1 removes the selection.
    int start = int16_t(LowWord(uintptr_t(lParam)));
    int end = int16_t(HighWord(uintptr_t(lParam)));
    int length = int(edit->text().size());
    if (start < 0) return edit->deselect(), 1;
    if (end < 0 || end > length) end = length;
    edit->setSelection(start, end - start);
    return 1;
}

void SetText(ComboHost* host, LPARAM lParam) {
    QComboBox* combo = host->combo;
    QString text = TextParam(lParam);
    if (combo->isEditable()) return combo->setEditText(text);
    // A drop-down list can show no text but that of its rows, so the text picks a row instead of
    // being stored.
    combo->setCurrentIndex(FindExact(Texts(combo), -1, text));
}

// Must run after setEditable, since the line edit does not exist before. Qt emits activated and
// textEdited for the user's actions alone, so CB_SETCURSEL and WM_SETTEXT send the parent no
// change notices.
void ConnectSignals(ComboHost* host) {
    WindowHandle window = host->record;
    InnerCombo* combo = host->combo;
    QObject::connect(combo, &QComboBox::activated, host,
                     [window] { NotifyParent(window, CBN_SELCHANGE); });
    if (!combo->lineEdit()) return;
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, host, [window] {
        NotifyParent(window, CBN_EDITUPDATE);
        NotifyParent(window, CBN_EDITCHANGE);
    });
}

QWidget* CreateComboBox(WindowRecord* window, QWidget* parent) {
    auto* host = new ComboHost(window, parent);
    host->combo = new InnerCombo(host);
    PrepareControlWidget(host);
    host->setFocusProxy(host->combo);
    host->usesWheel = true;
    host->dialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    bool editable = host->Type() != CBS_DROPDOWNLIST;
    host->combo->setEditable(editable);
    // Decides which colour question AskParentColours sends to the parent before a paint.
    host->colourMessage = editable ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX;
    if (host->OwnerDrawn()) host->combo->setItemDelegate(new OwnerDrawDelegate(host));
    // A default from the font; WM_CREATE lets the parent of an owner-drawn box replace it.
    host->itemHeight = host->fontMetrics().height() + 2;
    ConnectSignals(host);
    // Comes after setEditable so that the line edit is among the children found and gets the event
    // filter too.
    AdoptChildWidgets(host);
    return host;
}

// Clears *handled just for messages it does not know, because 0 is also a valid result, such as
// row 0 from CB_GETCURSEL.
LRESULT HandleComboMessage(ComboHost* host, uint32_t message, WPARAM wParam, LPARAM lParam,
                           bool* handled) {
    QComboBox* combo = host->combo;
    *handled = true;
    switch (message) {
    case CB_ADDSTRING:
        return AddString(host, lParam);
    case CB_INSERTSTRING:
        return InsertString(host, wParam, lParam);
    case CB_DELETESTRING:
        if (!ValidIndex(combo, wParam)) return CB_ERR;
        combo->removeItem(int(wParam));
        return combo->count();
    case CB_RESETCONTENT:
        combo->clear();
        return CB_OKAY;
    case CB_GETCOUNT:
        return combo->count();
    case CB_GETCURSEL:
        return combo->currentIndex();
    case CB_SETCURSEL:
        return SetCurrent(combo, wParam);
    case CB_GETLBTEXT:
        return GetItemText(host, wParam, lParam);
    case CB_GETLBTEXTLEN:
        if (!ValidIndex(combo, wParam)) return CB_ERR;
        if (!host->KeepsStrings()) return sizeof(LPARAM);
        // Counts the bytes of the converted window text, which can differ from the number of
        // QString characters.
        return LRESULT(WindowTextFromQString(combo->itemText(int(wParam))).size());
    case CB_FINDSTRING:
        return FindPrefix(Texts(combo), int(wParam), TextParam(lParam));
    case CB_FINDSTRINGEXACT:
        return FindExact(Texts(combo), int(wParam), TextParam(lParam));
    case CB_SELECTSTRING:
        return SelectString(combo, wParam, lParam);
    case CB_GETITEMDATA:
        if (!ValidIndex(combo, wParam)) return CB_ERR;
        return LRESULT(combo->itemData(int(wParam), kItemDataRole).value<qlonglong>());
    case CB_SETITEMDATA:
        if (!ValidIndex(combo, wParam)) return CB_ERR;
        combo->setItemData(int(wParam), qlonglong(lParam), kItemDataRole);
        return CB_OKAY;
    case CB_SETITEMHEIGHT:
        return SetItemHeight(host, wParam, lParam);
    case CB_GETITEMHEIGHT:
        return int(wParam) == -1 ? combo->height() - 6 : host->itemHeight;
    case CB_SHOWDROPDOWN:
        wParam ? combo->showPopup() : combo->hidePopup();
        return 1;
    case CB_GETDROPPEDSTATE:
        return combo->view()->isVisible();
    case CB_LIMITTEXT:
        if (!combo->lineEdit()) return 0;
        // A limit of 0 asks for the largest one, not for an empty field.
        combo->lineEdit()->setMaxLength(wParam ? int(wParam) : kEditLargestLimit);
        return 1;
    case CB_GETEDITSEL:
        return EditSelection(combo, wParam, lParam);
    case CB_SETEDITSEL:
        return SetEditSelection(combo, lParam);
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

const ControlKind kComboBoxKind{CreateComboBox};

// Combo box messages are tried first, then the window messages that need special care here; the
// rest go to CommonControlProc.
LRESULT ComboBoxProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* host = WidgetOf<ComboHost>(window);
    if (!host) return CommonControlProc(window, message, wParam, lParam);
    bool handled = false;
    LRESULT result = HandleComboMessage(host, message, wParam, lParam, &handled);
    if (handled) return result;
    switch (message) {
    case WM_CREATE:
        if (host->OwnerDrawn()) {
            // Item -1 measures the selection field and item 0 the rows. Both must be known before
            // KeepFieldHeight, which uses them to split the given height.
            SendMeasureItem(window, ODT_COMBOBOX, -1, &host->fieldHeight);
            SendMeasureItem(window, ODT_COMBOBOX, 0, &host->itemHeight);
        }
        KeepFieldHeight(host);
        return 0;
    case WM_SIZE:
        KeepFieldHeight(host);
        return 0;
    case WM_SETTEXT:
        SetText(host, lParam);
        return DefWindowProc(window, message, wParam, lParam);
    // Answered from the widget, because typing or choosing a row changes the text without a
    // WM_SETTEXT.
    case WM_GETTEXT:
        return CopyTextOut(WindowTextFromQString(host->combo->currentText()),
                           reinterpret_cast<char*>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
        return LRESULT(WindowTextFromQString(host->combo->currentText()).size());
    case WM_SETFOCUS:
        NotifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, CBN_KILLFOCUS);
        return 0;
    default:
        return CommonControlProc(window, message, wParam, lParam);
    }
}

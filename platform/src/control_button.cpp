// Push buttons, check boxes, radio buttons and group boxes ("BUTTON"). The layer keeps
// the check state itself, so that automatic buttons change as customary and
// BM_SETCHECK never notifies.
#include "control_internal.h"

#include "platform/dialog.h"
#include "platform/messages.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace {

// The widget behind every button type. The type is read from the window's style at each use, so a
// style changed by BM_SETSTYLE takes effect at the next paint or click.
class ButtonWidget : public QAbstractButton, public ControlBase {
  public:
    ButtonWidget(WindowRecord* window, QWidget* parent)
        : QAbstractButton(parent), ControlBase(window) {}

    // The only check state there is: Qt's own checked flag stays unused, so a click changes
    // nothing until OnClicked runs.
    uint32_t check = BST_UNCHECKED;
    // The handle is kept just to be handed back by BM_GETIMAGE and BM_SETIMAGE; painting uses
    // bitmapImage, which SetImage renews along with it.
    BitmapHandle bitmap = nullptr;
    QImage bitmapImage;

    uint32_t Type() const { return record->style & BS_TYPEMASK; }
    bool IsCheckType() const;
    bool PushLook() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    void PaintOwnerDrawn(QPainter& painter);
    void PaintGroupBox(QStylePainter& painter);
    void InitOption(QStyleOptionButton* option) const;
};

bool ButtonWidget::IsCheckType() const {
    switch (Type()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

// Also true for owner-drawn buttons and group boxes, which is why paintEvent deals with those two
// before asking.
bool ButtonWidget::PushLook() const {
    return !IsCheckType() || (record->style & BS_PUSHLIKE);
}

bool IsRadio(uint32_t type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void ButtonWidget::InitOption(QStyleOptionButton* option) const {
    option->initFrom(this);
    option->text = KeepSpacedAmpersands(text());
    if (!bitmapImage.isNull()) {
        option->icon = QIcon(QPixmap::fromImage(bitmapImage));
        option->iconSize = bitmapImage.size();
        // Without BS_BITMAP the picture is drawn beside the text instead of replacing it.
        if (record->style & BS_BITMAP) option->text.clear();
    }
    if (isDown()) option->state |= QStyle::State_Sunken;
    if (check == BST_CHECKED) option->state |= QStyle::State_On;
    if (check == BST_INDETERMINATE) option->state |= QStyle::State_NoChange;
    if (check == BST_UNCHECKED) option->state |= QStyle::State_Off;
    // A checked box or radio button with BS_PUSHLIKE looks held down; a plain push button gets
    // here only if its check was set under an earlier style.
    if (PushLook() && check == BST_CHECKED) option->state |= QStyle::State_Sunken;
    if (Type() == BS_DEFPUSHBUTTON) option->features |= QStyleOptionButton::DefaultButton;
    if (record->style & BS_FLAT) option->features |= QStyleOptionButton::Flat;
    if (GetFocus() == record) option->state |= QStyle::State_HasFocus;
}

void ButtonWidget::PaintOwnerDrawn(QPainter& painter) {
    DrawItemInfo info;
    info.controlType = ODT_BUTTON;
    info.itemId = 0;
    info.rect = Rect{0, 0, width(), height()};
    if (isDown()) info.itemState |= ODS_SELECTED;
    if (!isEnabled()) info.itemState |= ODS_DISABLED;
    if (GetFocus() == record) info.itemState |= ODS_FOCUS;
    // The drawing is rendered into an image of the widget's size, starting from the palette's
    // button colour, and then painted in one go.
    QImage image = RenderOwnerDrawn(record, info, size(), palette().color(QPalette::Button));
    painter.drawImage(0, 0, image);
}

void ButtonWidget::PaintGroupBox(QStylePainter& painter) {
    QStyleOptionGroupBox option;
    option.initFrom(this);
    option.text = KeepSpacedAmpersands(text());
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!option.text.isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    option.textAlignment = Qt::AlignLeft;
    option.textColor = palette().color(QPalette::WindowText);
    option.lineWidth = 1;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

void ButtonWidget::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    if (Type() == BS_OWNERDRAW) return PaintOwnerDrawn(painter);
    if (Type() == BS_GROUPBOX) return PaintGroupBox(painter);
    QStyleOptionButton option;
    InitOption(&option);
    if (PushLook()) return painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawControl(IsRadio(Type()) ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);
}

void ButtonWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // These types report the second press as BN_DOUBLECLICKED and don't go down for it, so its
    // release makes no further click. For the others Qt treats it as an ordinary press, and a
    // check box clicked twice quickly toggles twice.
    bool reports = Type() == BS_OWNERDRAW || IsRadio(Type()) || (record->style & BS_NOTIFY);
    if (!reports) return QAbstractButton::mouseDoubleClickEvent(event);
    event->accept();
    NotifyParent(record, BN_DOUBLECLICKED);
}

// Auto radio buttons of one group: from the sibling with WS_GROUP at or before this one
// up to the next sibling with WS_GROUP.
void UncheckGroupRadios(WindowHandle window) {
    WindowHandle parent = window->parent;
    if (!IsLiveWindow(parent)) return;
    const std::vector<WindowHandle> siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), window);
    if (self == siblings.end()) return;
    auto first = self;
    // With siblings A (WS_GROUP), B, C, D (WS_GROUP) and C clicked, the walk back stops at A, and
    // the loop below then visits A, B and C and breaks at D. If no sibling before has WS_GROUP,
    // the group starts at the first child.
    while (first != siblings.begin() && !((*first)->style & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && ((*it)->style & WS_GROUP)) break;
        auto* other = WidgetOf<ButtonWidget>(*it);
        if (!other || *it == window || other->Type() != BS_AUTORADIOBUTTON) continue;
        if (other->check == BST_UNCHECKED) continue;
        other->check = BST_UNCHECKED;
        other->update();
    }
}

// Only the automatic types change here. For the rest the check stays as it is until BM_SETCHECK
// sets it, though the parent still hears of the click.
void ApplyAutomaticCheck(ButtonWidget* button) {
    switch (button->Type()) {
    case BS_AUTOCHECKBOX:
        button->check = button->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked, checked, indeterminate and back: 0, 1, 2, 0.
        button->check = (button->check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        button->check = BST_CHECKED;
        UncheckGroupRadios(button->record);
        break;
    default:
        return;
    }
    button->update();
}

// The check changes before the parent is notified, so a handler that asks for it gets the new
// state. The button isn't touched after NotifyParent, whose handler may destroy the window. The
// mouse never reaches a group box, but BM_CLICK does, hence the test.
void OnClicked(ButtonWidget* button) {
    if (!button->record->alive || button->Type() == BS_GROUPBOX) return;
    ApplyAutomaticCheck(button);
    NotifyParent(button->record, BN_CLICKED);
}

QWidget* CreateButton(WindowRecord* window, QWidget* parent) {
    auto* button = new ButtonWidget(window, parent);
    PrepareControlWidget(button);
    button->setText(QStringFromWindowText(window->text.c_str()));
    uint32_t type = window->style & BS_TYPEMASK;
    button->colourMessage =
        type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW
            ? WM_CTLCOLORBTN
            : WM_CTLCOLORSTATIC;
    button->takesFocusOnClick = type != BS_GROUPBOX;
    button->seeThrough = type == BS_GROUPBOX;
    if (type == BS_GROUPBOX) button->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Passing the button as context ends the connection when it is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { OnClicked(button); });
    return button;
}

// Sets the state without notifying the parent and, unlike a click, without unchecking the other
// radio buttons of the group.
LRESULT SetCheck(ButtonWidget* button, WPARAM state) {
    if (!button->IsCheckType()) return 0;
    uint32_t type = button->Type();
    bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
    // A two-state button takes indeterminate as checked. Other values are reduced to 0 to 2, so 4
    // becomes 1 (checked).
    button->check = state == BST_INDETERMINATE && !threeState ? BST_CHECKED : uint32_t(state) % 3;
    button->update();
    return 0;
}

// Answers the handle set before, which is not released here: that is left to the sender.
LRESULT SetImage(ButtonWidget* button, WPARAM type, LPARAM lParam) {
    if (type != IMAGE_BITMAP) return 0;
    BitmapHandle previous = button->bitmap;
    button->bitmap = reinterpret_cast<BitmapHandle>(lParam);
    button->bitmapImage = ImageOfBitmap(button->bitmap);
    button->update();
    return LRESULT(previous);
}

// Tells the dialog code how to treat the button, for instance which one is the default. Check
// boxes take the plain DLGC_BUTTON of the last case.
uint32_t DialogCode(const ButtonWidget* button) {
    switch (button->Type()) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

// The check state sits in the low bits with the flags above it: checked and focused gives 1 | 8 =
// 9.
uint32_t ButtonState(ButtonWidget* button) {
    uint32_t state = button->IsCheckType() ? button->check : 0;
    if (button->isDown()) state |= BST_PUSHED;
    if (GetFocus() == button->record) state |= BST_FOCUS;
    return state;
}

void NotifyFocus(WindowHandle window, int code) {
    if (window->style & BS_NOTIFY) NotifyParent(window, code);
}

} // namespace

const ControlKind kButtonKind{CreateButton};

LRESULT ButtonProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Without a widget of this kind there is no button state to answer from, so the common
    // procedure takes every message.
    auto* button = WidgetOf<ButtonWidget>(window);
    if (!button) return CommonControlProc(window, message, wParam, lParam);
    switch (message) {
    case BM_GETCHECK:
        return button->IsCheckType() ? button->check : 0;
    case BM_SETCHECK:
        return SetCheck(button, wParam);
    case BM_GETSTATE:
        return ButtonState(button);
    case WM_GETDLGCODE:
        return DialogCode(button);
    case BM_SETSTATE:
        // Changes the pressed look only: neither the check state nor the parent is involved.
        button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // The low 16 bits hold the button's own styles, the high ones the general window styles,
        // which must survive: 0x50010003 with wParam 9 becomes 0x50010009.
        window->style = (window->style & ~0xFFFFu) | (uint32_t(wParam) & 0xFFFF);
        if (lParam) button->update();
        return 0;
    case BM_CLICK:
        // Emits clicked like a real click, so OnClicked runs with its check change and
        // notification; a disabled button ignores it.
        button->click();
        return 0;
    case BM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? LRESULT(button->bitmap) : 0;
    case BM_SETIMAGE:
        return SetImage(button, wParam, lParam);
    case WM_SETTEXT:
        // The widget needs its own copy of the text for painting; the message still goes on to the
        // default handling.
        button->setText(TextParam(lParam));
        return DefWindowProc(window, message, wParam, lParam);
    case WM_SETFOCUS:
        // The focus mark is part of the painting, so gaining or losing focus needs a repaint even
        // when BS_NOTIFY is absent and the parent isn't told.
        button->update();
        NotifyFocus(window, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        button->update();
        NotifyFocus(window, BN_KILLFOCUS);
        return 0;
    default:
        return CommonControlProc(window, message, wParam, lParam);
    }
}

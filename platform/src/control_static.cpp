// Static text, pictures, rectangles and frames ("STATIC").
#include "control_internal.h"

#include "platform/dialog.h"
#include "platform/messages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

// Paints one static control according to the type bits of its window style: text, a filled or
// outlined shape, a bitmap, or a picture drawn by the owner. CreateStatic sets up the widget and
// copies the initial text, and StaticProc later changes the text or bitmap and asks for a repaint.
// paintEvent reads the style from the record each time and picks the matching painter. Mouse
// presses become notifications to the parent only with SS_NOTIFY.
class StaticWidget : public QWidget, public ControlBase {
  public:
    StaticWidget(WindowRecord* window, QWidget* parent) : QWidget(parent), ControlBase(window) {}

    QString text;
    BitmapHandle bitmap = nullptr;
    // The picture taken from the bitmap handle when it was set; painting uses this and not the
    // handle.
    QImage bitmapImage;

    uint32_t Type() const { return record->style & SS_TYPEMASK; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void PaintText(QPainter& painter);
    void PaintShape(QPainter& painter);
    void PaintBitmap(QPainter& painter);
};

int TextFlags(uint32_t style) {
    int flags = Qt::AlignTop;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        flags |= Qt::AlignHCenter | Qt::TextWordWrap;
        break;
    case SS_RIGHT:
        flags |= Qt::AlignRight | Qt::TextWordWrap;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        flags |= Qt::AlignLeft;
        break;
    // Types not named above, plain left-aligned text among them, wrap at word boundaries.
    default:
        flags |= Qt::AlignLeft | Qt::TextWordWrap;
        break;
    }
    flags |= (style & SS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    // The top flag has to go before the centre flag is added, since the two are rival vertical
    // alignments.
    if (style & SS_CENTERIMAGE) flags = (flags & ~Qt::AlignTop) | Qt::AlignVCenter;
    return flags;
}

void StaticWidget::PaintText(QPainter& painter) {
    painter.setPen(palette().color(QPalette::WindowText));
    int flags = TextFlags(record->style);
    painter.drawText(rect(), flags,
                     flags & Qt::TextShowMnemonic ? KeepSpacedAmpersands(text) : text);
}

void StaticWidget::PaintShape(QPainter& painter) {
    QColor colour = Qt::black;
    uint32_t type = Type();
    if (type == SS_GRAYRECT || type == SS_GRAYFRAME) colour = palette().color(QPalette::Mid);
    if (type == SS_WHITERECT || type == SS_WHITEFRAME) colour = Qt::white;
    // The comparisons here rely on the numeric order of the types: filled rectangles, then frames,
    // then etched styles. A text type must not get this far, as a low value would be filled as a
    // rectangle; paintEvent sees to that.
    if (type <= SS_WHITERECT) return painter.fillRect(rect(), colour);
    if (type >= SS_ETCHEDHORZ) {
        painter.setPen(palette().color(QPalette::Mid));
        if (type == SS_ETCHEDHORZ) return painter.drawLine(0, 0, width() - 1, 0);
        if (type == SS_ETCHEDVERT) return painter.drawLine(0, 0, 0, height() - 1);
        return painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setPen(colour);
    // A one-pixel pen draws on the right and bottom edges too, so a 10-pixel-wide label needs a
    // rectangle of width 9 to keep its outline inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void StaticWidget::PaintBitmap(QPainter& painter) {
    if (bitmapImage.isNull()) return;
    QPoint at(0, 0);
    // In a label 100 wide, a bitmap of width 40 starts at x = 30. One of width 140 starts at -20
    // and is cropped equally on both sides.
    if (record->style & SS_CENTERIMAGE)
        at = QPoint((width() - bitmapImage.width()) / 2, (height() - bitmapImage.height()) / 2);
    painter.drawImage(at, bitmapImage);
}

void StaticWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    uint32_t type = Type();
    if (type == SS_OWNERDRAW) {
        DrawItemInfo info;
        info.controlType = ODT_STATIC;
        info.itemId = 0;
        // The owner draws into an image of the label's size, so its rectangle starts at 0, 0.
        info.rect = Rect{0, 0, width(), height()};
        if (!isEnabled()) info.itemState |= ODS_DISABLED;
        painter.drawImage(
            0, 0, RenderOwnerDrawn(record, info, size(), palette().color(QPalette::Window)));
        return;
    }
    if (type == SS_BITMAP) return PaintBitmap(painter);
    // Types outside these two ranges that were not handled above are painted as text.
    if ((type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type >= SS_ETCHEDHORZ)
        return PaintShape(painter);
    PaintText(painter);
}

void StaticWidget::mousePressEvent(QMouseEvent* event) {
    // An ignored event is passed on by Qt to the parent widget.
    if (!(record->style & SS_NOTIFY)) return event->ignore();
    NotifyParent(record, STN_CLICKED);
}

void StaticWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!(record->style & SS_NOTIFY)) return event->ignore();
    NotifyParent(record, STN_DBLCLK);
}

QWidget* CreateStatic(WindowRecord* window, QWidget* parent) {
    auto* label = new StaticWidget(window, parent);
    PrepareControlWidget(label);
    label->text = QStringFromWindowText(window->text.c_str());
    label->colourMessage = WM_CTLCOLORSTATIC;
    label->takesFocusOnClick = false;
    label->dialogCode = DLGC_STATIC;
    // Without SS_NOTIFY a static lets clicks through to its parent, as customary.
    if (!(window->style & SS_NOTIFY)) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    uint32_t type = window->style & SS_TYPEMASK;
    // Bitmaps and frames get no background fill, so what lies behind them shows around the picture
    // or inside the outline.
    bool filled = type != SS_BITMAP && !(type >= SS_BLACKFRAME && type <= SS_WHITEFRAME);
    label->setAutoFillBackground(filled);
    return label;
}

LRESULT SetImage(StaticWidget* label, WPARAM type, LPARAM lParam) {
    if (type != IMAGE_BITMAP) return 0;
    // The old handle goes back to the caller and is not released here.
    BitmapHandle previous = label->bitmap;
    label->bitmap = reinterpret_cast<BitmapHandle>(lParam);
    label->bitmapImage = ImageOfBitmap(label->bitmap);
    label->update();
    return LRESULT(previous);
}

} // namespace

const ControlKind kStaticKind{CreateStatic};

LRESULT StaticProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* label = WidgetOf<StaticWidget>(window);
    if (!label) return CommonControlProc(window, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
        label->text = TextParam(lParam);
        label->update();
        // The label's copy serves painting; the message still goes on to DefWindowProc, whose
        // result is returned.
        return DefWindowProc(window, message, wParam, lParam);
    case STM_SETIMAGE:
        return SetImage(label, wParam, lParam);
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? LRESULT(label->bitmap) : 0;
    default:
        return CommonControlProc(window, message, wParam, lParam);
    }
}

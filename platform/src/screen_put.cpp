// A window's surface reaches the screen by a copy of its drawn rectangles into the backing
// store: the toolkit's own repaint of a small rectangle costs several times the copy (paint
// event, painter, region clips) for what is the same copy.
#include "screen_put.h"

#include <QBackingStore>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace {

// Later children are stacked above earlier ones.
void SubtractSiblingsAbove(const QWidget* widget, QPoint origin, QRegion* shown) {
    const QObjectList& siblings = widget->parentWidget()->children();
    bool above = false;
    for (const QObject* o : siblings) {
        if (o == widget) {
            above = true;
            continue;
        }
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (above && sibling && !sibling->isWindow() && sibling->isVisible())
            *shown -= sibling->geometry().translated(-origin);
    }
}

// Formats whose pixels are the surface's own 32-bit words.
bool TakesSurfaceWords(const QImage& image) {
    QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

void CopyArea(const QImage& from, QImage& to, const QRegion& area, QPoint offset) {
    const uchar* source = from.constBits();
    uchar* target = to.bits();
    qsizetype fromStride = from.bytesPerLine(), toStride = to.bytesPerLine();
    for (const QRect& r : area) {
        size_t bytes = size_t(r.width()) * 4;
        const uchar* s = source + r.top() * fromStride + r.left() * 4;
        uchar* t = target + (r.top() + offset.y()) * toStride + (r.left() + offset.x()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y, s += fromStride, t += toStride)
            std::memcpy(t, s, bytes);
    }
}

bool PutDirectly(QWidget* widget, const QImage& surface, const QRegion& area) {
    QWidget* top = widget->window();
    QBackingStore* store = top->backingStore();
    QWindow* window = top->windowHandle();
    if (!store || !window || !window->isExposed() || store->size() != top->size() ||
        !widget->updatesEnabled())
        return false;
    if (!surface.rect().contains(area.boundingRect()) ||
        !(area - UncoveredRegion(widget)).isEmpty())
        return false;
    QPoint offset = widget->mapTo(top, QPoint(0, 0));
    QRegion target = area.translated(offset);
    // The device is valid only while painting.
    store->beginPaint(target);
    QPaintDevice* device = store->paintDevice();
    auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // An image of the window's own size: one device pixel a window pixel.
    bool fits = image && TakesSurfaceWords(*image) && image->size() == top->size();
    if (fits) CopyArea(surface, *image, area, offset);
    store->endPaint();
    if (fits) store->flush(target, window);
    return fits;
}

} // namespace

QRegion UncoveredRegion(const QWidget* widget) {
    QRegion shown = widget->rect();
    for (const QObject* o : widget->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        if (child && !child->isWindow() && child->isVisible()) shown -= child->geometry();
    }
    QPoint origin(0, 0);
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        if (!w->mask().isEmpty()) return QRegion();
        origin += w->pos();
        shown &= w->parentWidget()->rect().translated(-origin);
        SubtractSiblingsAbove(w, origin, &shown);
    }
    return widget->window()->mask().isEmpty() ? shown : QRegion();
}

void PutSurfaceOnScreen(QWidget* widget, const QImage& surface, const QRegion& area) {
    if (area.isEmpty() || !widget->isVisible()) return;
    if (!PutDirectly(widget, surface, area)) widget->repaint(area);
}

#include "surface_widget.h"

#include "platform/loop.h"
#include "platform/messages.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

void WatchTabletEvents(); // tablet.cpp

SurfaceWidget::SurfaceWidget(WindowRecord* window, SurfaceRole role, QWidget* parent)
    : QWidget(parent), window(window), role(role) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // The application moves the focus itself; clicks must not.
    setFocusPolicy(Qt::NoFocus);
    WatchTabletEvents();
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    const Surface* surface = role == SurfaceRole::Client    ? &window->surface
                             : role == SurfaceRole::Caption ? &window->captionSurface
                                                            : nullptr;
    if (!surface || surface->image.isNull()) return;
    QPainter painter(this);
    // Clipped to each rectangle, the copy is a plain row copy; under the region's own clip the
    // toolkit blends span by span and starts a thread pool for it.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawImage(r.topLeft(), surface->image, r);
    }
}

bool SurfaceWidget::event(QEvent* event) {
    // The window system may give the keys to a window that a modal loop disabled (without a
    // window manager they follow the pointer); the toolkit drops keys to a disabled widget,
    // but they belong to the focus window, which the modal loop keeps.
    bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && !isEnabled()) {
        TranslateKeyEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
    TranslateMouseEvent(this, event);
}
void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event) {
    TranslateMouseEvent(this, event);
}
void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    TranslateMouseEvent(this, event);
}
void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) {
    TranslateMouseEvent(this, event);
}
void SurfaceWidget::wheelEvent(QWheelEvent* event) {
    TranslateWheelEvent(this, event);
}
void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
    TranslateKeyEvent(event);
}
void SurfaceWidget::keyReleaseEvent(QKeyEvent* event) {
    TranslateKeyEvent(event);
}

void SurfaceWidget::closeEvent(QCloseEvent* event) {
    // The window manager asks; the procedure decides through WM_CLOSE.
    event->ignore();
    // A disabled window (under a modal dialog) cannot be closed, as its close box is dead.
    if (window->alive && !(window->style & WS_DISABLED)) PostMessage(window, WM_CLOSE, 0, 0);
}

void SurfaceWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isWindow() && window->alive)
        NoteActivation(window, isActiveWindow());
    QWidget::changeEvent(event);
}

void SurfaceWidget::moveEvent(QMoveEvent*) {
    if (isWindow() && window->alive) NoteExternalGeometry(window, geometry());
}

void SurfaceWidget::resizeEvent(QResizeEvent*) {
    if (isWindow() && window->alive) NoteExternalGeometry(window, geometry());
}

// Tab and Shift+Tab are keys for the application (dialog navigation), not Qt's focus chain.
bool SurfaceWidget::focusNextPrevChild(bool) {
    return false;
}

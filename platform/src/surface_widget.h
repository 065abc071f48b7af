// Internal: the widget behind a custom-drawn window. Its paint event only copies the
// window's surface to the screen; its input events become queued messages.
#pragma once

#include "window_internal.h"

#include <QWidget>

enum class SurfaceRole { Client, Caption, Frame };

class SurfaceWidget : public QWidget {
  public:
    SurfaceWidget(WindowRecord* window, SurfaceRole role, QWidget* parent);

    WindowRecord* window;
    SurfaceRole role;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// input.cpp: Qt events to queued messages. `local` is in the receiving widget.
void TranslateMouseEvent(SurfaceWidget* widget, QMouseEvent* event);
void TranslateWheelEvent(SurfaceWidget* widget, QWheelEvent* event);
void TranslateKeyEvent(QKeyEvent* event);
// window.cpp: the window manager moved or resized a top-level window.
void NoteExternalGeometry(WindowRecord* window, const QRect& geometry);

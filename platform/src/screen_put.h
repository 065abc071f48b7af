// Internal to the layer: a surface widget's drawn areas put on the screen at once.
#pragma once

#include <QImage>
#include <QRegion>

class QWidget;

// Copies `area` (widget pixels) of `surface` into the top-level window's backing store and
// flushes it, where nothing else shows there; elsewhere the toolkit repaints the area now.
void PutSurfaceOnScreen(QWidget* widget, const QImage& surface, const QRegion& area);
// The part of the widget's rectangle that no child, later sibling or ancestor's edge hides,
// in widget coordinates; empty where a mask shapes the widget or an ancestor.
QRegion UncoveredRegion(const QWidget* widget);

// Internal to the layer: the caption buttons of top-level windows, the default hit test
// and the system commands the buttons give.
#pragma once

#include "platform/types.h"

#include <QRegion>
#include <Qt>

class QPainter;

// The buttons are squares of the caption-button size against the caption strip's right
// end: close, then maximise and minimise. The left edge of the leftmost one (the window's
// width when there are none).
int CaptionButtonsLeft(const WindowRecord* window);
void PaintCaptionButtons(QPainter& painter, const WindowRecord* window);

// The default answers and actions of WM_NCHITTEST, WM_NCLBUTTONDOWN / UP, WM_SYSCOMMAND.
LRESULT HitTestWindow(WindowRecord* window, Point screen);
// The edges a sizing-border hit code drags; none for any other code.
Qt::Edges SizingEdges(int hitCode);
void PressCaptionButton(WindowRecord* window, int hitCode);
void ReleaseCaptionButton(WindowRecord* window, int hitCode, LPARAM screenPoint);
void RunSystemCommand(WindowRecord* window, WPARAM command);

// A mouse message in a caption strip, taken from the queue, gets the window's own hit code.
void AskHitCode(Message* message);
// The region a WM_NCPAINT names in its wParam; null for the whole area or a bad handle.
const QRegion* NonClientPaintRegion(WPARAM wParam);

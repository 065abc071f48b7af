// The size read-outs of the Circle, Ellipse and Rectangle tools (and of Vector Mode's circle
// and ellipse), and the panel procedures that hand them to the panel area.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The measured points the read-outs show, written by the tools.
extern Point g_CircleCentre;
extern Point g_CircleRadiusPoint;
extern Point g_RectFirstCorner;
extern Point g_RectSecondCorner;

// A read-out panel procedure: hands `painter` to the panel area when it opens and repaints on
// updates. The read-out panels differ only in their painter.
LRESULT ReadoutPanel(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     PanelPainter painter);
LRESULT CircleReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT EllipseReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
LRESULT RectangleReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);

void PaintCircleReadout(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
void PaintEllipseReadout(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
void PaintRectangleReadout(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);
// Vector Mode's: the size of the box from g_CircleCentre to g_CircleRadiusPoint.
void PaintVectorCircleReadout(WindowHandle window, DcHandle dc, int left, int top, int right,
                              int bottom);
void PaintVectorEllipseReadout(WindowHandle window, DcHandle dc, int left, int top, int right,
                               int bottom);

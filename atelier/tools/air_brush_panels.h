// The Air Brush's three settings panels in the FunctionStatusArea: a box per value with a pair
// of held arrows; the boxes are read on Enter and rewritten on Esc.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Shown and stepped by the Circular Brush panel only; no painting reads it.
extern int32_t g_CircularBrushDotSize;
// The arrow held down (1 up and 2 down for the first value, 3 and 4 for the second, ...), or 0.
extern int32_t g_BrushPanelArrowPressed;

LRESULT SprayBrushPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT LinearBrushPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT CircularBrushPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintSprayBrushPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                          int bottom);
void PaintLinearBrushPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);
void PaintCircularBrushPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                             int bottom);

// A typed percentage: a decimal number, greater than `above` and at most 99, else 0.
int ParseBrushPercent(const char* text, double above, double* value);

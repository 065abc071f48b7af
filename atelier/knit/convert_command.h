// The "Convert To Bitmap" command of both knit modes: its panel with the scale field and
// "Start Converting", and the tool that places the converted picture in the normal drawing.
#pragma once

#include "platform/types.h"

LRESULT ConvertKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ConvertKnitPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintConvertPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
LRESULT PlaceConvertedBitmapProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
// "Start Converting": converts into the floating image; on success the knit mode is left and
// the placement tool runs, otherwise the command ends.
void StartConverting();

// The panel of Define Rectangular Frame: the band's size in pixels and in the measurement unit.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT FrameSizeReadoutWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
void PaintFrameSizeReadout(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);
// The four texts last painted: pixel width, pixel height, unit width, unit height.
void FrameSizeReadoutTexts(char out[4][32]);

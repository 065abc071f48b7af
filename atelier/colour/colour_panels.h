// The strip panels of the colour tools: a spaced title over one or two sunken colour boxes.
#pragma once

#include "platform/types.h"

#include <cstdint>

// A box with a sunken edge, its inside one pixel in filled with the COLORREF, or with the
// panel colour while it is -1.
void DrawColourBox(DcHandle dc, const Rect& box, uint32_t colour);
// UI text `title` centred on cx with its baseline at `baseline`, in the panels' title font.
void DrawPanelTitle(DcHandle dc, int cx, int baseline, int title);
// A text centred on cx with its baseline at `baseline`, in the title font without underline.
void DrawPanelText(DcHandle dc, int cx, int baseline, const char* text);
// The title and two boxes (cx -/+ 70 .. 10 wide, top + 30 .. 90); labels under them unless 0.
// The strip is then excluded from clipping.
void PaintTwoColourPanel(DcHandle dc, const Rect& strip, int title, int leftLabel, int rightLabel,
                         uint32_t leftColour, uint32_t rightColour);
// The title and one box (cx -/+ 30, top + 30 .. 90); the strip is excluded from clipping.
void PaintOneColourPanel(DcHandle dc, const Rect& strip, int title, uint32_t colour);
// The panel procedures' common part: the painter on UM_PANEL_OPEN, a repaint on
// UM_PANEL_UPDATE, the default procedure for the rest.
LRESULT ColourPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                        void (*painter)(WindowHandle, DcHandle, int, int, int, int));

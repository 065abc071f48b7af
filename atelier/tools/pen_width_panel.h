// The Pencil's panel: four pen-width presets, each a radio button, a box and a pair of held
// arrows. The checked preset is the pen width of every pen tool.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The arrow held down: 1 up and 2 down for preset 1, 3 and 4 for preset 2, ... 0 when none.
extern int32_t g_PenWidthArrowPressed;

LRESULT PenWidthPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DrawPenWidthArrows(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
// The preset of g_PenType (preset 1 when out of range) becomes the pen width through the
// Colour Box Area, which shows it.
void ApplyPenWidthPreset();
// The text of a preset box as a pen width: 1 to 99 written in decimal, else 0.
int32_t ParsePenWidthText(const char* text);
// WM_CTLCOLOREDIT of the tool panels: a sunken bevel round the box, black on the UI background.
LRESULT ColourToolPanelEdit(WindowHandle panel, WPARAM wParam, LPARAM lParam);

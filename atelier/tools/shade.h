// Shade: fills a one-colour region with a gradation between two picked colours, along a drawn
// line or outwards from a clicked centre, each pixel taking one of the two nearest gradient
// steps at random in proportion to its place between them. Each fill is one undo level.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"
#include "tools/brush_ramp.h"

#include <cstdint>

extern SubCommandTable<2> ShadeSubCommands;
// COLORREF values (red in the low byte); -1 while not chosen.
extern int32_t g_ShadeFirstColour;
extern int32_t g_ShadeSecondColour;

// Entries 0 .. steps in use, each Blue, Green, Red.
struct ShadeGradient {
    uint8_t colours[256][3];
    int32_t steps;
};
extern ShadeGradient g_ShadeGradient;
extern BrushRamp g_ShadeRamp;

LRESULT ShadeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ShadePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintShadePanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
void FillShadeSubCommands(CommandRecord* table);
void LinearShadeCmd();
void CircularShadeCmd();

void BuildShadeGradient();
// The gradient entry for a place t (0 .. 1) on the ramp, with one draw of the generator.
const uint8_t* ShadeColourAtPlace(double t);
// The fills from image points (y from the top); `region` gets the image rectangle to redraw
// (left -1 for none). 0 when Esc stopped them.
int ApplyLinearShade(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rect* region);
int ApplyCircularShade(int32_t x, int32_t y, Rect* region);

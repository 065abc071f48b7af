// Air Brush: sprays random dots along the pen's path (Spray Brush), or fills a one-colour region
// with dots whose density ramps along a drawn line (Linear Brush) or outwards from a clicked
// centre (Circular Brush). Every dot takes the next colour of the brush colour set.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"
#include "tools/brush_ramp.h"

#include <cstdint>

constexpr int32_t kMaxBrushColours = 200;

extern SubCommandTable<3> AirBrushSubCommands;

// Percentages; set only by the panels, kept for the run.
extern double g_SprayIntensity;
extern double g_LinearBrushStart;
extern double g_LinearBrushEnd;
extern double g_CircularBrushStart;
extern double g_CircularBrushEnd;

// COLORREF values (red in the low byte); g_BrushColourPos is the one handed out last.
extern int32_t g_BrushColours[kMaxBrushColours];
extern int32_t g_BrushColourCount;
extern int32_t g_BrushColourPos;
// The set the brush colour window's Undo exchanges with; the last command's set at a start.
extern int32_t g_PrevBrushColours[kMaxBrushColours];
extern int32_t g_PrevBrushColourCount;
extern WindowHandle g_hBrushColourWindow;
extern BrushRamp g_BrushRamp;

LRESULT AirBrushProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void FillAirBrushSubCommands(CommandRecord* table);
void BrushSCmd();
void BrushLCmd();
void BrushCCmd();

// The colour after the one handed out last, wrapping round the set.
int32_t NextSprayColour();
// Writes the colour's Blue, Green, Red bytes into a pixel.
inline void PutBrushColour(uint8_t* pixel, int32_t colour) {
    pixel[0] = uint8_t(colour >> 16);
    pixel[1] = uint8_t(colour >> 8);
    pixel[2] = uint8_t(colour);
}
// One piece of a spray stroke between two image points, at g_AirBrushWidth, redrawn.
void SprayStroke(WindowHandle window, Point p0, Point p1);
// One draw per pixel of image row y, columns left .. right (inside the image).
void SprayRowSpan(int32_t left, int32_t right, int32_t y);

// The region fills from image points (y from the top); `region` gets the image rectangle to
// redraw (left -1 for none). 0 when Esc stopped them or the brush set is empty.
int ApplyLinearBrush(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rect* region);
int ApplyCircularBrush(int32_t x, int32_t y, Rect* region);
// One draw each: 1 when the pixel (x, Y bottom-up) gets a dot on g_BrushRamp.
int LinearBrushDotTest(double x, double y);
int CircularBrushDotTest(double x, double y);

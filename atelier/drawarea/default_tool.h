// The tool in force when no command runs, the crosshair cursor and the colour of one image pixel.
#pragma once

#include "platform/draw.h"
#include "platform/types.h"

#include <cstdint>

// The window point the crosshair was last drawn at; (-1, -1) before the first.
extern Point g_CrossHairPos;

LRESULT DefaultToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Window point p moved to where the crosshair marks it at the current level and view.
Point SnapCrossHairPoint(WindowHandle window, Point p);
// The crosshair at the snapped point of (x, y); saveUnder first copies what lies under its
// lines into the back buffer (while a pan runs the back buffer is not in step).
void DrawCrossHair(WindowHandle window, int32_t x, int32_t y, int saveUnder);
void EraseCrossHair(WindowHandle window);
// Before the window's contents or the pointer change.
void HideCrossHair(WindowHandle window);
// After a mouse message at client point (x, y): the crosshair in style 2, then the image point
// to the Status Area.
void TrackCursor(WindowHandle window, int32_t x, int32_t y, int saveUnder);

// Windows colour value (red in the low byte) of image point (x, y), y from the top;
// kInvalidColour for a point outside the image.
uint32_t GetImagePixelColour(int32_t x, int32_t y);

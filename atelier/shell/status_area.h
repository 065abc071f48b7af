// The Status Area: the strip under the Drawing Area showing the image point under the
// cursor, the current colour's values, the progress of a long operation and a notice.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

struct ColourEntry;

extern WindowHandle g_hStatusArea;
// Written by long operations; the Status Area only shows them.
extern double g_ProgressFraction;
extern char g_ProgressText[256];

WindowHandle CreateStatusArea(WindowHandle parent, int left, int top, int right, int bottom);
LRESULT StatusAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The position text for an image point packed as MAKELONG(x, y); rows count from the bottom.
void FormatCursorPosText(char* out, size_t size, LPARAM imagePoint, int32_t imageHeight);
// One triple when the screen and printer colours agree, else both with their prefixes.
void FormatColourText(char* out, size_t size, const ColourEntry& entry);
// Pixels of the bar in a box `width` wide.
int32_t ProgressBarWidth(int32_t width, double fraction);

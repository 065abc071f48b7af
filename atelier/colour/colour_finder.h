// Color Finder: a ladder of chips around a start colour, darker before it and lighter
// after it, for matching a printed sample.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kFinderFullPage = 153; // 9 x 17
constexpr int kFinderHalfPage = 81;  // 9 x 9

extern uint8_t g_FinderStartColour[4]; // Blue, Green, Red, spare
extern int32_t g_FinderSpread;         // 1 .. 255
extern int32_t g_FinderChipCount;
extern uint8_t g_FinderChips[kFinderFullPage][4];
extern int32_t g_FinderRepeat; // 1 the spread grows, 2 it shrinks
extern WindowHandle g_hColourFinder;

LRESULT ColourFinderProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle CreateColourFinderWindow(WindowHandle owner);
LRESULT ColourFinderWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void BuildColourFinderChips(const uint8_t start[4], int32_t spread, int32_t count);
// 1 and the colour of the chip under the client point.
int HitTestColourFinderChip(int x, int y, uint8_t colour[4]);

// The print dialog, then one job per copy; stops at the first failed page.
void PrintColourFinderPages();
// Renders and prints one page; answers PrintBitmapPage's result.
int PrintColourFinderPage();

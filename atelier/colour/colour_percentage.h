// Color Percentage: the share of the frame rectangle's pixels each of its colours (256 at most)
// covers, listed page by page over the Drawing Area, to estimate yarn consumption.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kMaxPercentColours = 256;
constexpr int32_t kPercentScreenPage = 32;

// COLORREF values in order of first appearance, and their pixel counts.
extern uint32_t* g_PercentColours;
extern int32_t* g_PercentCounts;
extern int32_t g_PercentColourCount;
extern int64_t g_PercentPixelTotal;
extern int32_t g_PercentPage;
extern WindowHandle g_hColourPercentage;

LRESULT ColourPercentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Null when the window is refused (more than 256 colours).
WindowHandle CreateColourPercentageWindow(WindowHandle mainWindow);
LRESULT ColourPercentageWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
// Fills the tables from the frame rectangle, every pixel; 0 (with UI text 87) past 256 colours.
int CountPercentColours();
// Index of the colour, appended when new; -1 when new and the table is full.
int32_t FindOrAddPercentColour(uint32_t* table, uint32_t colour, int32_t* counter);
void PaintColourPercentagePage(DcHandle dc, int32_t page);
// One printed page of 128 colours on the 1200 x 1700 sheet; PrintBitmapPage's result.
int PrintColourPercentagePage(int32_t page);
// The print dialog, then each page of the list as its own job, for every copy.
void PrintColourPercentage();

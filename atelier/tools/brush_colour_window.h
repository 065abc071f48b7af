// The brush colour window in the Command Area's lower area while the Air Brush runs: the brush
// colour set as a grid of swatches (a click deletes one), Delete All, Undo (an exchange with the
// second set) and Colors Within Frame; colours picked in the Colour Box Area join the set.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kBrushDeleteAllButton = 108;
constexpr int kBrushFrameColoursButton = 109;
constexpr int kBrushUndoButton = 111;

// Registers "BrushColorDlg" and has the main window create it over the lower area; null on
// failure.
WindowHandle RegisterBrushColorDlgClass(WindowHandle mainWindow);
LRESULT BrushColorDlgWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Cell `cell` (0 .. 199, ten a row) of the grid in a client rectangle; right and bottom
// exclusive.
Rect BrushColourSwatchRect(const Rect& client, int32_t cell);
// The first used cell holding the point, or -1.
int32_t HitTestBrushColourSwatch(const Rect& client, Point p);
// Appends a colour the set does not hold; 0 when the set is full.
int AddBrushColour(int32_t colour);
// The colours of the frame rectangle, bottom row first and left to right, until the set is full.
void AddFrameColoursToBrushSet();

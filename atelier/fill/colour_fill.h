// Color Fill: a click fills the connected area of one colour under it with the current colour
// as one undo step, 4- or 8-connected by the "Active for Thin Lines" toggle; its panel shows
// the colour a click would replace.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The head record and two sub-commands of the "CFill" button.
extern SubCommandTable<2> CFillSubCommands;
constexpr int kCFillMultiToSingleRecord = 1;
constexpr int kCFillDiagonalsRecord = 2;
void FillCFillSubCommands(CommandRecord* table);

// COLORREF (red in the low byte) of the pixel under the cursor as the panel shows it; -1 none.
extern int64_t g_ColourUnderCursor;

LRESULT CFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Swaps the running tool for the multi-single fill or back.
void CFillMultiToSingleCmd();
void CFillDiagonalsOnCmd();
// The DiagonalsOn state the fills copy into g_FillDiagonals.
int32_t ColourFillDiagonalsOn();

LRESULT FillColourReadoutProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void FillColourReadoutPainter(WindowHandle window, DcHandle dc, int left, int top, int right,
                              int bottom);

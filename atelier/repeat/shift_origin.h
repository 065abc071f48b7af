// Shift Origin: the registered tile's content moved cyclically through the repeat so that a
// clicked point lands on the tile's centre.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

void ShiftOriginToPoint(int32_t x, int32_t y);
// The tile's content moved by (dx, dy) as one undo step, wrapping through the neighbour table
// (built for this tile): what leaves one side comes back on the other.
void MoveTileContent(Rect tile, int32_t dx, int32_t dy);
// From the undo copy to the same-sized target in the image, bottom row first.
void CopyRectFromUndo(Rect source, Rect target);
// Every row of the rectangle saved for undo, bottom row first.
void SaveRectRowsForUndo(int32_t left, int32_t top, int32_t right, int32_t bottom);

LRESULT ShiftOriginProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The second strip, which no command reaches: the kind toggles, Last Frame and Register.
constexpr int kOriginShift = 1;
constexpr int kOriginDrop = 2;
constexpr int kOriginLastFrame = 3;
constexpr int kOriginRegister = 4;

extern SubCommandTable<4> ShiftOriginSubCommands;
extern double g_ShiftOriginShownPercent;
extern int32_t g_ShiftOriginDropShiftValue;
void FillShiftOriginSubCommands(CommandRecord* table);

LRESULT ShiftOriginPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DrawShiftOriginPercent(WindowHandle window, DcHandle dc, int left, int top, int right,
                            int bottom);

void ShiftOriginHorizontalShiftCmd();
void ShiftOriginHalfDropCmd();
void ShiftOriginLastFrameCmd();
void ShiftOriginRegisterCmd();

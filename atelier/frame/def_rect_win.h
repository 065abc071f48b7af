// Define Rectangular Frame: two clicks frame a rectangle; its sub-commands set the first corner
// again, frame the whole drawing, change the unit or the frame colour, and drag the frame's
// sides, corners or the whole frame.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// Opposite corner pixels of the band, inclusive, in any order; second x -1 = no band.
extern Point g_DefRectFirstCorner;
extern Point g_DefRectSecondCorner;
// HitTestFrameBorder's part: 0 left, 1 right, 2 top, 3 bottom side, 4 top-left, 5 top-right,
// 6 bottom-left, 7 bottom-right corner, 8 inside, 9 outside.
extern int32_t g_DefRectDragPart;
extern Point g_DefRectDragAnchor;

// The head record and six sub-commands of the "DefRectWin" button.
extern SubCommandTable<6> DefRectWinSubCommands;
void FillDefRectWinSubCommands(CommandRecord* table);

LRESULT DefRectWinProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
int32_t HitTestFrameBorder(int32_t x, int32_t y);
// The frame-change sequence for the rectangle of two corners, clamped to the image.
void CommitFrameCorners(Point a, Point b);

void DefRectWinRedefineFirstCornerCmd();
void FullRWCmd();
void DefRectWinChangeUnitCmd();
void DefRectWinFrameColourCmd();
void DragSidesCmd();

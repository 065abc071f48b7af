// "Float/Color Check": finds the frame's rows with more colours than the machine feeds, or
// with a yarn floating further than the limit, counts them and makes them blink one by one
// while the designer corrects them free-hand.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

extern SubCommandTable<2> FloatColourCheckSubCommands;
void FillFloatColourCheckSubCommands(CommandRecord* table);

// One mark per frame row (0 = top), 1 = a problem row; while the command runs.
extern int32_t* g_CheckRowMarks;
extern int32_t g_CheckDirection; // 0 from the top, 1 from the bottom
extern int32_t g_CheckRowIndex;  // the frame row shown
extern int32_t g_CheckBlinkOn;
extern uint8_t* g_CheckBlinkRow; // the blinking row as it was, frame left to right
extern WindowHandle g_hCheckDialog;

// Marks the problem rows of g_FrameRect for the pressed check kind; marks are only set.
void ScanCheckRows();
// Puts a blinking row back and makes an open check window check again.
void StopColourBlink();
void SaveFloatColourCheckSettings();

LRESULT FloatColourCheckProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void ColourCheckProc();
void FloatCheckProc();
intptr_t FloatColourCheckDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
LRESULT FloatColourCheckPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
void PaintFloatColourCheckPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                                int bottom);

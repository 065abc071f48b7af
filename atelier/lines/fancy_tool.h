// The Fancy Lines and Ribbons commands: their line and frame tools, sub-commands and option
// panel.
#pragma once

#include "lines/fancy_state.h"

// Writes records 1 to 4 and leaves record 0 alone, so the table needs room for five.
void FillFancyLinesSubCommands(CommandRecord* table);
void FillRibbonsSubCommands(CommandRecord* table);

// On a fresh start with type 3 stored, the two line procedures hand over to their command's frame
// procedure.
LRESULT FancyLinesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT RibbonsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT FancyLineFrameProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT RibbonFrameProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT FancyLineOptionsPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
LRESULT RibbonOptionsPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void ReadInFancyLineCmd();
// Choosing the direction already selected drops the line in progress; choosing the other one
// continues it.
void DrawVerticalFancyLineCmd();
void DrawHorizontalFancyLineCmd();
void DrawRectangularFancyLineFrameCmd();
void ReadInRibbonCmd();
void VerticalRibbonCmd();
void HorizontalRibbonCmd();
void DrawRectangularRibbonFrameCmd();

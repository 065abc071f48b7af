// The Remove Scattered Dots command: three options on the strip, Number Of Dots in the panel,
// and Go, which cleans the frame rectangle once as one undo step and ends the command.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The strip: Ignore Diagonally Touching Pixels, Clean Horizontally Only, Clean Vertically
// Only; each record's state is its option (1 on).
constexpr int kIgnoreDiagonalsRecord = 1;
constexpr int kHorizontalCleanRecord = 2;
constexpr int kVerticalCleanRecord = 3;
extern SubCommandTable<3> RemoveDotsSubCommands;
void FillRemoveDotsSubCommands(CommandRecord* table);

LRESULT RemoveDotsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT RemoveDotsPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintRemoveDotsPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                          int bottom);

void IgnoreDiagonalsCmd();
void HorizontalCleanCmd();
void VerticalCleanCmd();

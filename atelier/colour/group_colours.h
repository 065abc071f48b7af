// Group Colors: the frame rectangle reduced to a number of colours chosen for it, or mapped to
// the nearest of up to 60 colours clicked in the image.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

constexpr int32_t kMaxGroupColours = 60;
constexpr int kGroupByNumber = 1, kGroupBySelected = 0;

// The typed target number in Group by number; the number of selected colours otherwise.
extern int32_t g_GroupColourCount;
// Blue, Green, Red, 0.
extern uint8_t g_GroupColours[kMaxGroupColours][4];
extern uint8_t g_GroupUndoColours[kMaxGroupColours][4];
extern int32_t g_GroupUndoCount;
// The colours of the last grouping done; count -1 until one was done.
extern uint8_t g_GroupLastColours[kMaxGroupColours][4];
extern int32_t g_GroupLastCount;

extern SubCommandTable<3> ClrGPSubCommands;
void FillClrGPSubCommands(CommandRecord* table);

LRESULT ClrGPProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void GroupByNumberCmd();
void GroupByColourCmd();
void GroupSmoothCmd();
LRESULT GroupNumberPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintGroupNumberPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);
LRESULT GroupColoursPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintGroupColoursPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                            int bottom);
// Index of the selected colour whose cell holds (x, y), else -1.
int32_t HitTestGroupColour(int left, int top, int right, int bottom, int x, int y);
// kGroupByNumber or kGroupBySelected over the whole frame rectangle, as one undo step; 0 when
// refused (a beep) or when the kit failed (a message, the rectangle as it was).
int GroupFrameColours(int method);

// The Pattern Fill command: the pattern at the pointer, a click filling the area under it, the
// position mode that slides the last fill, its panel with the resize percent, and the toggles
// that swap in the variant procedures.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The head record and five sub-commands of the "PFill" button.
extern SubCommandTable<5> PFillSubCommands;
constexpr int kPFillMultiToSingleRecord = 1;
constexpr int kPFillHorizontalShiftRecord = 2;
constexpr int kPFillHalfDropRecord = 3;
constexpr int kPFillDiagonalsRecord = 4;
constexpr int kPFillSetPositionRecord = 5;
void FillPFillSubCommands(CommandRecord* table);
// The DiagonalsOn state the pattern fills copy into g_FillDiagonals.
int32_t PatternFillDiagonalsOn();

// Which arrow of the panel is held: 0 none, 1 up, 2 down.
extern int32_t g_ResizeArrowState;

LRESULT PFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PFillMultiToSingleCmd();
void PFillHorizontalShiftCmd();
void PFillHalfDropCmd();
void PFillDiagonalsOnCmd();
void PFillSetPositionCmd();

// The pattern rebuilt at the current percent, its preview placed at the pointer again.
void RebuildPatternPreview();
// Sets the resize percent when its pattern fits the image; 0 (with a beep) when it does not.
int SetPatternResizePercent(int32_t percent);

LRESULT PFillPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintPFillPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);

// The variants (frame-size pattern read from the undo copy).
LRESULT HalfDropPFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT MultiSinglePFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT MultiSingleHalfDropPFillProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam);

// The "Half Drop Pattern Fill" strip, which no card holds: its record starts HalfDropPFillProc,
// and its one toggle swaps in the multi-single shift/drop procedure and back.
constexpr int kHalfDropPFillMultiToSingleRecord = 1;
extern SubCommandTable<1> HalfDropPFillSubCommands;
extern CommandRecord g_HalfDropPFillRecord;
void FillHalfDropPFillSubCommands(CommandRecord* table);
void HalfDropPFillMultiToSingleCmd();

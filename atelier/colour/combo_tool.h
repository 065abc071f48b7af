// The Color Combo tool: the base pattern shown through the overlay picture while it runs,
// the arrow keys browsing the combos, and the current combo pasted as a floating picture.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

// "CLRCOM" with its four sub-commands, for the knit command sets; no normal card holds it.
extern SubCommandTable<4> ClrComSubCommands;
extern CommandRecord g_ClrComRecord;
void FillClrComSubCommands(CommandRecord* table);
// Every sub-command releases its own button when it returns.
struct ComboButtonRelease {
    int record;
    ~ComboButtonRelease() { ClrComSubCommands[record].state = 0; }
};

LRESULT ClrComProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The Combo Store panel and the two windows of the command.
LRESULT ComboPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DrawComboStorePanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
WindowHandle RegisterComboColourSelectionClass(WindowHandle ownerWindow);
LRESULT ComboColourSelectionWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam);
WindowHandle CreatePreviousOrNextComboWindow(WindowHandle ownerWindow);
LRESULT PreviousOrNextComboWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);

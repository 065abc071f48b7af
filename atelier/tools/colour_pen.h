// Colour Pen: recolours under the pen only the pixels of chosen colours. Single mode changes one
// picked colour into another; multi-to-single mode changes every colour collected in the colour
// selection window into one target colour.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern SubCommandTable<2> ChgCBPSubCommands;
// COLORREF values (red in the low byte); -1 while not chosen.
extern int32_t g_ColourPenFrom;
extern int32_t g_ColourPenTo;

LRESULT ChgCBPProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT MultiToSingleColourPenProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);
void FillChgCBPSubCommands(CommandRecord* table);
// "BACKSTEP": one step back.
void ChgCBPRedefineColourCmd();
// "MultiToSingle": ends the running mode and starts the other; the command stays current.
void ChgCBPMultiToSingleCmd();

LRESULT ColourPenPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintColourPenPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);

// Row y, columns left .. right (inside the image): the from-colour's pixels get the to-colour.
void ColourPenRowSpan(int32_t left, int32_t right, int32_t y);
// The same for the pixels marked as of the collected colours: they get the target colour.
void MultiColourPenRowSpan(int32_t left, int32_t right, int32_t y);

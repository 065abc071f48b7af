// Swap Color: two colours of the frame exchange places in one step.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// COLORREF values 0x00BBGGRR, -1 not chosen.
extern uint32_t g_SwapColourA;
extern uint32_t g_SwapColourB;

extern SubCommandTable<1> SwpClrSubCommands;
void FillSwpClrSubCommands(CommandRecord* table);

LRESULT SwpClrProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void SwpClrRedefineColourCmd();
LRESULT SwapColourPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintSwapColourPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                          int bottom);
// Framed pixels of A become B and those of B become A; rows saved in `spans` first.
void SwapColoursInFrame(RowSpanPair* spans);

// Change Color: one colour of the frame into another with a live preview, or a collected group
// of colours into one (multi-to-single, with the colour selection window).
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern WindowHandle g_hColourSetDialog;
extern Point g_SelAnchor;
extern Point g_SelCorner;

extern SubCommandTable<2> ChgClrSubCommands;
void FillChgClrSubCommands(CommandRecord* table);

LRESULT ChgClrProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT MultiToSingleChangeProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
void ChgClrBackLastStepCmd();
void ChgClrMultiToSingleCmd();

LRESULT ChangeColourPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Shared with the Colour Pen's multi-to-single mode.
LRESULT ColourToChangeToPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
void PaintChangeColourPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                            int bottom);
void PaintColourToChangeToPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                                int bottom);

// The COLORREF of the image pixel under Drawing Area point lParam; -1 outside the image.
uint32_t ColourUnderCursor(WindowHandle window, LPARAM lParam);

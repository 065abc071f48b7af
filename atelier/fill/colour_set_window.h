// The multi-single fills' colour-set window: the selection window's swatches, Undo, Last Set
// and reduction buttons over a reduced preview of the sample rectangle; "Enough" turns the
// collected preview colours into the set of unreduced colours that the fills test.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Every unreduced colour (the undo copy's) of a sample pixel whose preview colour is in the
// set; allocated by the window, freed when it closes.
extern uint8_t* g_ColourSetSourceBits;

// Registers "MultiToSingleColourFillDialog" and has the main window create it over the sample
// rectangle g_BackupRect, which the running tool has backed up; null on failure.
WindowHandle RegisterMultiToSingleColourFillDialog(WindowHandle ownerWindow);
LRESULT MultiToSingleColourFillDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                             LPARAM lParam);
void MapColourSetToSourceColours();

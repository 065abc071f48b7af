// The Colour Information dialog: the name, screen and printer colours, printer name and
// PANTONE code of one chip or of the Current Color, edited in place.
#pragma once

#include "colour/colour_cards.h"

#include "platform/types.h"

#include <cstdint>

constexpr int kColourInformationTemplate = 105;

// The open dialog (null while closed), the entry it edits, and the card and chip index of
// that entry (null and -1 for the Current Color).
extern WindowHandle g_hColourInfoDialog;
extern ColourEntry* g_ColourInfoEntry;
extern ColourCard* g_ColourInfoCard;
extern int g_ColourInfoChip;

// Opens the dialog on the entry, or shows the entry in the open one; typed changes not yet
// stored are dropped.
void ShowColourInformation(ColourEntry* entry, ColourCard* card, int chip);
// Closes the dialog without storing; whatever frees or unlinks a resident card calls it first.
void CloseColourInformation();
intptr_t ColourInformationDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);

// The colour selection window over the Command Area's lower area: the collected colours as
// swatches, swatch removal, Undo, Last Set, the precision buttons and "Enough"/"Add". The
// tonal twin shares everything but its control numbers and its "Enough".
#pragma once

#include "platform/types.h"

#include <cstdint>

// 1 collecting ("Enough"), 2 finished ("Add").
extern int32_t g_ColourSetDialogState;

// Control numbers of one kind of selection window.
struct SelectionControls {
    int enough, lastSet, undo, precision1, precision2, precision3;
};
constexpr SelectionControls kMultiToSingleControls = {101, 102, 107, 106, 105, 104};
constexpr SelectionControls kTonalControls = {113, 114, 118, 117, 116, 115};
constexpr int kSelectionScrollBar = 103;
// Swatches a scroll step moves by.
constexpr int32_t kSwatchPage = 32;

// Registers a selection window class (once) and has the owner create a window of it over the
// Command Area's lower area; null on failure.
WindowHandle CreateSelectionWindow(WindowHandle ownerWindow, const char* className,
                                   WindowProc proc);
// Registers "MultiToSingleColourChangeDialog" and has the main window create it; null on
// failure.
WindowHandle RegisterMultiToSingleClass(WindowHandle ownerWindow);
LRESULT MultiToSingleColourChangeDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                               LPARAM lParam);
LRESULT PrecisionButtonHintProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);

// The messages and clicks both windows answer alike; `handled` says whether this one did.
LRESULT SelectionWindowCommon(WindowHandle window, const SelectionControls& ids, uint32_t message,
                              WPARAM wParam, int* handled);
// A click on a swatch removes its colour.
void ClickSelectionSwatch(WindowHandle window, LPARAM lParam);
// The colour's swatch (a set key), if listed, goes as by a click on it.
void RemoveColourFromSelection(WindowHandle window, uint32_t key);
// The window's controls and a fresh, empty set (the old one becomes the previous set).
void CreateSelectionControls(WindowHandle window, const SelectionControls& ids);
// Frees the list, the previous set and the undo copy; the current set outlives the window.
void FreeSelectionWindowSets();
// The colours of the image rectangle spanned by two points (both inclusive, clipped to the
// image) join the set, as one 1044 per pixel would add them; the window is told.
void AddImageRectToColourSet(WindowHandle selectionWindow, Point a, Point b);

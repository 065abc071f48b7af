// The Edit Color Cards dialog: the resident cards beside the cards of a file opened for
// viewing, with deleting, copying in, dragging and clearing chips, loading, saving and one
// level of undo.
#pragma once

#include "colour/colour_entry.h"

#include "platform/types.h"

#include <cstdint>

constexpr int kEditColourCardsTemplate = 108;
inline constexpr char kEditColourDragClass[] = "EditColourDrag";
constexpr int kEditCardsFileNameSize = 300;

extern WindowHandle g_hEditColorCardsDlg;
extern int g_EditUndoFirstRow; // -1 when there is nothing to undo
extern char g_EditColorCardsFileName[kEditCardsFileNameSize];
extern const ColourEntry* g_DraggedColourEntry;

// Runs the modal dialog over the main window.
void RunEditColourCards();
intptr_t EditColorCardsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// A chip of the card box, centred on the pointer, carrying the entry until the next click.
WindowHandle CreateEditColourDragWindow(WindowHandle owner, const Rect& cardBox,
                                        const ColourEntry* entry);
LRESULT EditColourDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

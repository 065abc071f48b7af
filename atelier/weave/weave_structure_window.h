// Structure Library: the list of applied structures and library files over the Command Area's
// lower area, with the preview square of the selected one; picking an item changes the cloth.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kStructureListId = 107;

LRESULT YarnLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Has the Command Area create the "WeaveStructure" window; null when it cannot.
WindowHandle CreateWeaveStructureWindow(WindowHandle owner);
LRESULT WeaveStructureWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Empties the list and takes each applied structure's name, its index as item data; answers the
// number of nodes. The names reach the list, sorted, once the library files are taken too.
int ListSessionWeaveStructures(WindowHandle list);
// Takes each library file's name with item data -1.
void ListWeaveStructureFiles(WindowHandle list);
// The preview square of the list's selected item, or of applied structure `index`.
void DrawWeaveStructurePreview(WindowHandle window, DcHandle dc);
void DrawSessionStructurePreview(WindowHandle window, DcHandle dc, int32_t index);

// Read and Save of the Weaving card: weave pattern files through file dialogs that remember
// their folders.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The last weave file read or saved, for the dialogs' name box.
extern char g_WeaveFileName[300];

LRESULT YarnReadProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT YarnSaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The hook of a dialog whose request's hookData points at a folder buffer of 260 bytes: the
// folder browsed to is stored there.
intptr_t FolderChangeHookProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

// 1 when the file was read into the design (after an undo snapshot); a refused file shows
// "Invalid input !" and changes nothing.
int ReadWeavePatternFile(const char* path);
// Writes the full form through a temporary file in the target's folder; a failure shows the
// write-error message and leaves an old file as it was.
int SaveWeavePatternFile(const char* path);
// The path with its extension replaced by ".wve".
void ForceWeaveExtension(char* path, size_t size);

// The two dialogs of the Knit S1 stitch library on template 116 "Knit Stitch Structure":
// Load Stitch Library picks a stitch of a page and makes it the current stitch; Add Stitch To
// Library writes the frame (or three picture files) as a new stitch file of a page and manages
// the page folders. Template 128 asks for a new page's name.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kStitchStructureTemplate = 116;
constexpr int kStitchPageNameTemplate = 128;
constexpr int kStitchSourceFrame = 1;
constexpr int kStitchSourceFiles = 2;

// The "Load Stitch Library" sub-command of "Stitch Library".
void StitchStructureProc();
// The tool of "Add Stitch To Library": the dialog runs on its start and the command ends.
LRESULT StitchLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t LoadStitchDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t AddStitchDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// Creation parameter: a 200-byte buffer that receives the typed name on OK.
intptr_t PageNameDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

// The page shown by the dialog that runs, and its source mode.
int StitchDialogPage();
int StitchDialogSourceMode();
// Loads the stitch file `name` of `page` into the table and makes it current; 0 when nothing
// was loaded (no such file, a full table, an unreadable file).
int LoadStitchFromPage(const char* page, const char* name);

// Color Libraries: the System Colours window, pages of 128 labelled swatches from the
// system colour library.
#pragma once

#include "platform/types.h"

#include <cstdint>

extern int32_t g_SystemColourPage;
extern int32_t g_SystemColourFirstTab;
extern int32_t g_SystemColourRepeat; // 1 page down, 2 page up, 3 tabs left, 4 tabs right
extern WindowHandle g_hLibraryWindow;

LRESULT ClrCardStoreProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void SystemLibraryCmd();
// Releases the pressed state of the Color Libraries sub-command buttons.
void ClearLibrarySubCommands();
// Null after UI text 108 when the library has no complete entry.
WindowHandle CreateSystemColourLibraryWindow(WindowHandle owner);
LRESULT SystemColourLibraryWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);

// The print dialog with the page range, then each chosen page as a job of its own, copy by
// copy; stops at the first failed page.
void PrintSystemColourPages();
// One page on the printer; answers PrintBitmapPage's result.
int PrintSystemColourPage(int32_t page);

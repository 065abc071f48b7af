// The disk clipboard: a folder of the user's that keeps framed images across sessions, one
// BMP a copy named after the local time of the copy, browsed as thumbnails newest first.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <ctime>
#include <string>

LRESULT SaveDiskClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Knit S2's Copy to Disk Clipboard: the item also carries the frame's Knit Information block.
LRESULT SaveDiskClipKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ReadDiskClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The browser: the hook of the file dialog on template 110.
intptr_t DiskClipboardDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// Runs the browser for one item to read; 1 with its path in the buffer, 0 when cancelled.
int ChooseDiskClipFile(char* path, int pathSize);
// The browser while it is open.
extern WindowHandle g_hDiskClipDialog;

// <program folder>Users/<user>/dskclip.brd/; "" for a user name that names no folder.
std::string DiskClipboardFolder();
// HHMMSS_DDMMYY.bmp for a copy at that local time.
std::string DiskClipName(const std::tm& when);
// The frame saved as the item of that time, replacing (to the trash) an item of the same
// second; 1 when it was written. withKnit 1 appends the Knit Information block.
int SaveFrameToDiskClip(const std::tm& when, int withKnit = 0);
// Sends the item and its side-car thumbnail file to the trash; 1 when the item went.
int DeleteDiskClipEntry(const std::string& folder, const std::string& name);

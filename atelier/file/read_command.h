// The Read command and the image named on the command line: a file chosen in the open dialog
// with thumbnails goes through the floating image; a picture smaller than the drawing floats
// under the mouse until a click puts it down, a larger one is put down at once.
#pragma once

#include "platform/file_dialog.h"
#include "platform/types.h"

#include <cstdint>

constexpr int kReadFilterCount = 33;
extern const FileFilter kReadFilters[kReadFilterCount];

// The 1-based entry whose pattern is `pattern` (letter case ignored); 2 (BMP) when none is.
int ReadFilterIndex(const char* pattern);

LRESULT ReadProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Start-up with a non-empty command line: the text is the path of the picture to open.
void OpenCommandLineFile(const char* path);

// "Save Knit Pattern" and "Read Knit Pattern" of both knit modes: the framed area saved as an
// image with its Knit Information block, and a knit pattern read into the floating image.
#pragma once

#include "platform/file_dialog.h"
#include "platform/types.h"

constexpr int kKnitSaveTypeCount = 15;
// The Save command's types but the metafile, in its order.
const FileFilter* KnitSaveTypes();

LRESULT SaveKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ReadKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Saves the frame under the path (the type's extension added when it has none) with the block;
// 1 when both were written, which makes the image saved and names the document.
int SaveKnitPattern(const char* path, int typeIndex);
// Loads the file with its knit part; 1 when the placement tool now runs.
int ReadKnitPattern(const char* path);

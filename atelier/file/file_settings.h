// Stored settings of image files and printing.
#pragma once

#include <cstdint>

// 1: each page goes through the strip printing path; 0: through the page's own bands.
extern int32_t g_PrintInStrips;
// 1: device-independent page bitmaps; 0: the path for printers with a raster image processor.
extern int32_t g_PrintDibPages;
// "*." and the extension last used for reading and for saving.
extern char g_ReadFilePattern[260];
extern char g_SaveFilePattern[260];
extern char g_ReadDirectory[260];
extern char g_SaveDirectory[260];
// 1 while reading and saving share one folder.
extern int32_t g_SameReadSaveDirectory;
// The page guide line last chosen, without its orientation field.
extern char g_PageGuideLastUsed[260];

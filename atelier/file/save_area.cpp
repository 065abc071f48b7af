/*
 * Holds the shared description of the pixels to save, empty until a caller fills it.
 */
#include "file/save_area.h"

const uint8_t* g_SaveBits = nullptr;
int32_t g_SaveBytesPerPixel = 3;
int32_t g_SaveWidth = 0;
int32_t g_SaveHeight = 0;
int32_t g_SaveStride = 0;
const uint8_t* g_SaveSourcePalette = nullptr;
int32_t g_SavePaletteCount = 0;
int32_t g_SaveWholePicture = 0;

// Stored settings of Knit S2 mode.
#pragma once

#include <cstdint>

// Size name, width and height of the Knit S2 image.
extern char g_KnitS2SizeName[52];
extern int32_t g_KnitS2Width;
extern int32_t g_KnitS2Height;

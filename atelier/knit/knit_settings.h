// Stored settings of Knit mode.
#pragma once

#include <cstdint>

// Size name, width in stitches and height in rows of the Knit S1 image.
extern char g_KnitS1SizeName[52];
extern int32_t g_KnitS1Width;
extern int32_t g_KnitS1Height;
// 0 tensions per 1 inch, 1 to 10 per that many cm.
extern int32_t g_TensionUnit;
// Knit graph printing.
extern int32_t g_GraphHandKnit;
extern int32_t g_GraphReversed;
extern int32_t g_GraphFilledSquares;
// Blue, Green, Red bytes.
extern uint8_t g_GraphGridColour[3];
extern char g_LastUsedKnitStitchName[52];
// Limits of the float and colour check.
extern int32_t g_MaxNumberOfColours;
extern int32_t g_MaxFloatNumber;
extern char g_KnitReadDirectory[260];
extern char g_KnitSaveDirectory[260];

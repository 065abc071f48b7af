// The Draping fill data that the pattern fetch and blend helpers read.
#pragma once

#include <cstdint>

// The fill pattern: 24-bit rows bottom-up without padding.
extern uint8_t* g_DrapePatternBits;
extern int32_t g_DrapePatternWidth;
extern int32_t g_DrapePatternHeight;
// 4 bytes per part, Blue, Green, Red first.
extern uint8_t* g_DrapePartColours;
extern int32_t g_DrapeCurrentPart;
// 0 .. 100: percent of the garment picture that shows through the pattern.
extern int32_t g_DrapeTransparency;
extern int32_t g_DrapeDropOn;
extern double g_DrapeDropPercent;
extern int32_t g_DrapeShiftOn;
extern double g_DrapeShiftPercent;
// "Smoothen After Re-Size".
extern int32_t g_DrapeSmoothen;

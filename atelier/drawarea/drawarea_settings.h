// Stored settings of the Drawing Area besides the image size: the size name and the rulers.
#pragma once

#include <cstdint>

// A preset name of the System Settings window or "User-defined".
extern char g_DrawingAreaSizeName[52];
// Ruler unit outside the knit modes: 1 centimetres, 2 inches, 3 stitches and rows.
extern int32_t g_RulerUnit;
// 1: the stitch count starts with 0 at the image's left edge; 0: 0 is centred.
extern int32_t g_RulerHandKnit;
// The ruler unit in work modes 2 and 3.
extern int32_t g_KnitRulerUnit;

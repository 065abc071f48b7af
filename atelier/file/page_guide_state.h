// The page guide shown over the image.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Image pixels, right and bottom exclusive; left -1 = no page guide.
extern Rect g_PageGuideRect;
// The page guide display switch.
extern int32_t g_PageGuideDisplayOn;

// 1 when a page guide exists and its display is on.
int IsPageGuideShown();

#include "frame/guide_mask.h"

uint8_t* g_GuideMask = nullptr;
Rect g_GuideMaskBounds = {-1, 0, 0, 0};

// The captions over the two boxes of a size read-out: "P i x e l s" and the measurement unit.
#pragma once

#include "platform/types.h"

#include <cstdint>

// In the underlined UI font, navy, transparent, each caption's bottom centre at (left + x
// g_UiScaleX, top + y2 g_UiScaleY): the pixels caption at x1, the unit's at x2.
void DrawReadoutUnitCaptions(DcHandle dc, int left, int top, int right, int bottom, int x1, int y1,
                             int x2, int y2);

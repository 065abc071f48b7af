// The alignment lines: whether they show, and the snapping to them. The flags of their columns
// and rows (g_AlignColumnFlags, g_AlignRowFlags; 1 = a line) live with the line-grid mask
// file that keeps them.
#pragma once

#include "platform/types.h"
#include "shell/line_grid_mask.h"

#include <cstdint>

// 1 when the lines are switched on and the work mode is 0.
int AlignmentLinesVisible();
// Per axis the signed distance from the point to the nearest line (the lower one on a tie),
// or to coordinate 0 when the axis has none: (x - dx, y - dy) lies on the lines. A point
// outside the image comes back unchanged.
Point FindNearestAlignmentLines(int32_t x, int32_t y);

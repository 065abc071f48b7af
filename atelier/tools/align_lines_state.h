// The alignment lines: whether they show. The flags of their columns and rows
// (g_AlignColumnFlags, g_AlignRowFlags; 1 = a line, any other value none) live with the
// line-grid mask file that keeps them.
#pragma once

#include "shell/line_grid_mask.h"

// 1 when the lines are switched on and the work mode is 0.
int AlignmentLinesVisible();

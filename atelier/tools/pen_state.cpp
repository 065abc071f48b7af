/*
 * Both widths start at 1, and no tool hands over a point.
 */
#include "tools/pen_state.h"

int32_t g_PenWidth = 1;
int32_t g_AirBrushWidth = 1;
int32_t g_LineOrCurveActive = 0;
int32_t g_ContinueFromLastPoint = 0;
Point g_CurveStartPoint = {0, 0};

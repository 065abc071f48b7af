/*
 * Defines the registered repeat's shared state, starting with no tile and both percents at 50.
 */
#include "repeat/repeat_state.h"

Rect g_RepeatPosition = {-1, 0, 0, 0};
int32_t g_RepeatKind = REPEAT_KIND_NORMAL;
double g_RegisteredShiftPercent = 50.0;
double g_RegisteredDropPercent = 50.0;
int32_t g_RepeatPositionDisplayOn = 0;
Rect g_RepeatNeighbourTable[kRepeatNeighbourCount] = {};
int32_t g_RepeatDropOn = 0;

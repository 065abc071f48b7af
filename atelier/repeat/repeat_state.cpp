#include "repeat/repeat_state.h"

RepeatRegistration g_RepeatPosition = {{-1, 0, 0, 0}, 0, 0};
Rect g_RepeatNeighbourTable[kRepeatNeighbourCount] = {{-1, 0, 0, 0}};
int32_t g_RepeatDropOn = 0;

// The band Copy and Delete Band(s) commands' state as the rulers read it, and the calls the
// rulers route their mouse to while one of them runs. The delete calls live with Delete
// Band(s); the copy calls do nothing until the band Copy comes.
#pragma once

#include "platform/types.h"

#include <cstdint>

extern int32_t g_WeaveCopyMode;   // the band Copy command runs
extern int32_t g_WeaveDeleteMode; // Delete Band(s) runs
extern int32_t g_WeaveRangeSide;  // list of the chosen range: -1 none, 0 warp, 1 weft
extern int32_t g_WeaveMarkSide;   // drag ruler showing the marks while no side is chosen
extern int32_t g_WeaveCopyState;  // 0 nothing chosen, 1 range start chosen, 2 source taken
extern int32_t g_WeaveRangeStart; // band indices of the range, either order; -1 none
extern int32_t g_WeaveRangeEnd;

// Side 0 the warp (horizontal rulers), 1 the weft; `p` is the ruler's client point.
void ChooseCopyRangeClick(int side, WindowHandle ruler, Point p);
void HoverCopyRange(int side, WindowHandle ruler, Point p);
void DeleteBandClick(int side, WindowHandle ruler, Point p);
void HoverDeleteRange(int side, WindowHandle ruler, Point p);
// UM_WEAVE_DROP: 1 when the copied bands were pasted at p.
int PasteCopyAtCursor(int side, WindowHandle ruler, Point p);

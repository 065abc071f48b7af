#include "weave/weave_band_copy.h"

int32_t g_WeaveCopyMode = 0;
int32_t g_WeaveDeleteMode = 0;
int32_t g_WeaveRangeSide = -1;
int32_t g_WeaveMarkSide = 0;
int32_t g_WeaveCopyState = 0;
int32_t g_WeaveRangeStart = -1;
int32_t g_WeaveRangeEnd = -1;

// Weaving III: choosing the copy range, StoreBandsInCopyBuffer and the copy window.
void ChooseCopyRangeClick(int, WindowHandle, Point) {}

// Weaving III: the range start or end marked under the cursor, cursors 117 and 118.
void HoverCopyRange(int, WindowHandle, Point) {}

// Weaving III: PasteWarpCopyAtCursor / PasteWeftCopyAtCursor.
int PasteCopyAtCursor(int, WindowHandle, Point) {
    return 0;
}

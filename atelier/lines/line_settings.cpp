/*
 * Defines the line settings with their starting values: one stitch track, both line types at 1,
 * and four empty texts.
 */
#include "lines/line_settings.h"

int32_t g_StitchStyle = 0;
int32_t g_StitchTracks = 1;
int32_t g_StitchLength = 6;
int32_t g_SkipLength = 4;
int32_t g_StitchSpacing = 5;
int32_t g_ZigZagSegmentWidth = 5;
int32_t g_ZigZagSegmentHeight = 5;
char g_RibbonInUse[260] = "";
int32_t g_RibbonType = 1;
char g_RibbonsPageLastUsed[260] = "";
char g_FancyLineInUse[260] = "";
int32_t g_FancyLineType = 1;
char g_FancyLinesPageLastUsed[260] = "";

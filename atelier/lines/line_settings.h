// Stored settings of stitch, fancy and ribbon lines.
#pragma once

#include <cstdint>

// The stitch style (0 Dotted line to 11 Picot Edge); never saved, 0 at every start.
extern int32_t g_StitchStyle;
// Dotted stitch style: tracks 1 to 5; lengths in image pixels, 1 to 99.
extern int32_t g_StitchTracks;
extern int32_t g_StitchLength;
extern int32_t g_SkipLength;
extern int32_t g_StitchSpacing;
// Every other stitch style, 1 to 99.
extern int32_t g_ZigZagSegmentWidth;
extern int32_t g_ZigZagSegmentHeight;
extern char g_RibbonInUse[260];
extern int32_t g_RibbonType;
extern char g_RibbonsPageLastUsed[260];
extern char g_FancyLineInUse[260];
extern int32_t g_FancyLineType;
extern char g_FancyLinesPageLastUsed[260];

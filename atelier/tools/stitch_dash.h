// Stitch dashes along a curve: the stitch-line drivers meter the curve's dots into stitches
// and gaps, record each stitch's parameter range, and replay the recorded stitches.
#pragma once

#include "lines/line_settings.h"

#include <cstdint>

struct StitchRange {
    double first, last;
};

extern int32_t g_StitchDashOn;
// 0 measure only; 1, 2 meter (shown by rubber band, by preview); 3, 4 replay (the same).
extern int32_t g_StitchDashMode;
// 1 or 2: the segment of a three-point curve; 2 adds 1 to the dot parameter.
extern int32_t g_StitchDashSegment;
extern double g_StitchDotCount;
extern double g_StitchGapCount;
// The stitch and gap lengths in dots are g_StitchLength and g_SkipLength.
extern StitchRange* g_StitchRanges;
extern int32_t g_StitchRangeLast;
extern int32_t g_StitchReplayIndex;
extern int32_t g_StitchReplayInGap;

// Around each quadratic piece: the replay reads a copy of the recorded stitches.
void BeginStitchDashPiece();
void EndStitchDashPiece();
// 1 when the dot of parameter u is to be stamped; advances the dash state.
int MeterStitchDot(double u);

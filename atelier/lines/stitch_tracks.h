// Parallel tracks of a stitch line: the centre line P1 -> P2 moved sideways along its unit
// normal (-dy, dx) / L, spaced by g_StitchSpacing.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct StitchTrackSegment {
    Point first, second;
};

// Five slots; a routine writes only the slots of its track count, the others keep what an
// earlier call left. Readers take slots in band order 1, 0, 3, 2, 4.
extern StitchTrackSegment g_StitchTrackSegments[5];

// 0 when P1 equals P2 (the table is left alone), 1 otherwise.
int ComputeTwoStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int ComputeThreeStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int ComputeFourStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int ComputeFiveStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The routine of `tracks` (2 to 5); 0 for any other count.
int ComputeStitchTracks(int32_t tracks, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

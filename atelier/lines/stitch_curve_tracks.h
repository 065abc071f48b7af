// Two to five dotted tracks along a three-point curve: each track is a three-point curve of its
// own, built from the parallel tracks of the two chords S to M and E to M.
#pragma once

#include "lines/stitch_curve_track.h"
#include "platform/types.h"

#include <cstdint>

struct CurveTrack {
    Point start, end, middle;
};

// Tracks 1 to n, from the + side of chord S to M to its - side; 0 when n is outside 2 to 5 or M
// lies on S or E. Where a track's two lines do not meet (or meet farther away than the chords
// reach), its middle is the track's offset of M, so the straight fallback draws along the line.
int BuildCurveTracks(int32_t n, Point s, Point e, Point m, CurveTrack* tracks);
// Track 1 walks and records the stitches, the others follow them.
void RunDottedCurveTracks(WindowHandle window, CurvePass pass, int32_t n, Point s, Point e,
                          Point m);

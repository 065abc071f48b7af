// One dotted track along the three-point curve from S through M to E: the stitch walk meters the
// curve's samples into stitches and gaps; a first track records its stitches, a following track
// stamps only where the first one had a stitch, so the stitches of all tracks line up.
#pragma once

#include "platform/types.h"

#include <cstdint>

enum class CurvePass { Preview, Erase, Commit, Restore, Repaint };

constexpr int32_t kFirstTrack = 0, kFollowingTrack = 1;

// Preview and Erase work on the window through g_CurveStrokeSpans clipped to g_VisibleRect;
// Commit paints into the image saving undo spans; Restore copies the stitches back from the undo
// image; Repaint paints without undo spans. A track whose points lie on one line is drawn as the
// two straight dotted lines S to E and E to M.
void RunDottedCurveTrack(WindowHandle window, CurvePass pass, Point s, Point e, Point m,
                         int32_t role);
// 0 when the track's points lie on one line, so that it is drawn as the straight dotted lines.
int DottedCurveTrackWalks(Point s, Point e, Point m);

// Kept repaints of committed curves: Re-Define Last Point paints every earlier curve of the chain
// again each time it takes one back. A repaint writes the same pixels whenever the record and
// the image size are the same, so the commit or first repaint of a record keeps the runs it
// wrote, and the later repaints and the restore write them again without walking the curve.
#pragma once

#include "lines/stitch_curve_passes.h"
#include "lines/stitch_tracks.h"

#include <cstdint>

// 1 when the record's runs were kept and are now painted in the current colour, or with
// fromUndo copied back from the undo image, the dots' bounds and the walk's state left as the
// record's pass leaves them; 0 changes nothing.
int ReplayDottedCurve(const DotCurveRecord& record, int fromUndo);
// Around a direct pass of the record with its values current: keeps what it writes when every
// track walks the curve (s, e, m after the drag mode's swap). painted: the pass ran.
void BeginDottedCurveCapture(const DotCurveRecord& record, Point s, Point e, Point m);
void EndDottedCurveCapture(const DotCurveRecord& record, int painted);
void FreeDottedCurveReplays();

// What the walks of a pass leave in the stitch state; the rest they always leave alike. Only
// following tracks replay stitches.
struct DottedCurveWalkEnd {
    int32_t dashMode, replayIndex, replayInGap, curvePointCount;
    double dotCount, gapCount;
    StitchTrackSegment segments[5];
};
DottedCurveWalkEnd CurrentDottedCurveWalkEnd(int32_t tracks);
// The state as a pass of that many tracks that ended in w leaves it, its surface closed and its
// stitch table freed.
void LeaveDottedCurveWalkEnd(const DottedCurveWalkEnd& w, int32_t tracks);

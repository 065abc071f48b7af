// The passes of a dotted stitch curve with 1 to 5 tracks: a rubber band on the window, its
// erase, the commit into the image, and for committed curves taking one back out of the image
// and painting it again.
#pragma once

#include "platform/types.h"

#include <cstdint>

// A committed curve with the values it was drawn with. The stitch spacing travels with the
// others: a curve taken back with another spacing would leave its tracks on the image.
struct DotCurveRecord {
    int32_t x1, y1; // start
    int32_t x2, y2; // second click
    int32_t x3, y3; // third click, never swapped
    int32_t penWidth;
    int32_t colour; // 0x00BBGGRR
    int32_t middle; // 1 drawn with Drag Middle Point, 0 with Drag End Point
    int32_t stitchLength;
    int32_t skipLength;
    int32_t tracks;
    int32_t spacing;
};

// Points as the tool holds them; with Drag End Point on, points 2 and 3 change roles. The curve
// runs from point 1 through point 3 to point 2. A track count outside 1 to 5 draws nothing.
void PreviewDottedCurve(WindowHandle window, Point p1, Point p2, Point p3);
void EraseDottedCurvePreview(WindowHandle window, Point p1, Point p2, Point p3);
// The caller has opened the undo level; the visible image is redrawn once after all tracks.
void CommitDottedCurve(WindowHandle window, Point p1, Point p2, Point p3);
// With the record's own values and drag mode; neither redraws the window. The restore answers
// the image rectangle it took back (right and bottom exclusive; left -1 when none).
Rect RestoreDottedCurve(WindowHandle window, const DotCurveRecord& record);
void RepaintDottedCurve(WindowHandle window, const DotCurveRecord& record);
// The record of the curve with the current values and drag mode.
DotCurveRecord DotCurveRecordOf(Point p1, Point p2, Point p3);

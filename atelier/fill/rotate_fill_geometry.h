// Rotate Pattern Fill's geometry: one record shared by the tool, its previews, the fill and the
// renderers' position view; the angle from the pointer, the inverse maps from a target point
// back into the frame, the rotated bounds, their placing by drag point and the rotated tiling.
// Image points are top-down; rectangles here are inclusive unless they are the frame's.
#pragma once

#include "drawarea/geometry_helpers.h"
#include "platform/types.h"

#include <cmath>
#include <cstdint>

struct PatternSource;

struct RotateFillParams {
    double sinAngle, cosAngle = 1.0;
    Rect defineRect;    // the upright copy when the centre was picked
    Point defineCentre; // centre of defineRect (inclusive)
    Point sourceCentre; // centre of the frame (exclusive right and bottom)
    // The turned corners of defineRect: (left, bottom), (left, top), (right, top), (right,
    // bottom).
    Point rotatedCorners[4];
    Rect rotatedBounds;
    Rect fixedRotatedBounds; // rotatedBounds when the angle was fixed
    int32_t dragPoint;       // 0 centre, 1 to 4 a turned corner
    Point placeCentre;
    Point lastSource;
    Rect previewRect; // left -1 = no preview
    Point fillPosition;
    double lastSin, lastCos = 1.0; // the last completed fill's rotation, kept between uses
    double angleDegrees;
    Point pointerPoint;
};
extern RotateFillParams g_RotateFillParams;

// Sets the angle from straight up round defineCentre towards image point (x, y), snapped to
// 30 degrees in step mode; on the centre itself the angle stays as it was.
void SetRotateFillAngle(int32_t x, int32_t y, int stepMode);

// The source point of target (x, y) turned back about centre c into the frame round `origin`,
// rounded to the nearest pixel with halves up.
inline Point RotateFillInverse(Point c, Point origin, int32_t x, int32_t y) {
    const RotateFillParams& p = g_RotateFillParams;
    double dx = double(x - c.x), dy = double(y - c.y);
    return {origin.x + int32_t(FloorToInt(p.cosAngle * dx + p.sinAngle * dy + 0.5)),
            origin.y + int32_t(FloorToInt(p.cosAngle * dy - p.sinAngle * dx + 0.5))};
}

// lastSource gets the frame point of target (x, y) about defineCentre (or placeCentre); 1
// when it lies inside g_FrameRect.
int RotateFillSourcePoint(int32_t x, int32_t y);
int RotateFillSourcePointPlaced(int32_t x, int32_t y);

// The bounds of r (always defineRect) turned about defineCentre, cut to the image; (0, 0, 0,
// 0) when nothing is left. Sets rotatedCorners and rotatedBounds.
Rect RotatedFillBounds(const Rect& r);
// The rectangle of fixedRotatedBounds' size hung at image point (x, y) by dragPoint and kept
// inside the image; sets placeCentre.
Rect PlaceRotatedFillRect(int32_t x, int32_t y);

// The storage index of the pattern pixel that target column x, storage row r takes from the
// pattern P (the frame) tiled on the grid of T (defineRect) and turned about placeCentre,
// with the shift mode of Pattern Fill. P and T in storage rows (top the lower row).
int64_t RotatedPatternPixelIndex(int32_t x, int32_t r, const Rect& p, const Rect& t);
// The same lookup as a (column, storage row) point.
Point RotatedPatternSourcePoint(int32_t x, int32_t r, const Rect& p, const Rect& t);

// RotatedPatternPixelIndex of columns first .. last of storage row r into out, the turn stepped
// along the row in fixed point and the tiling's wrap stepped with it: the walk that
// PaintRotatedPatternRow paints by.
void RotatedPatternRowIndices(int32_t first, int32_t last, int32_t r, const Rect& p, const Rect& t,
                              int64_t* out);

// Columns first .. last of storage row r painted into dst from the source's pixels that
// RotatedPatternRowIndices gives, dst pixel k taking under's where the source leaves it.
void PaintRotatedPatternRow(int32_t first, int32_t last, int32_t r, const Rect& p, const Rect& t,
                            const PatternSource& source, uint8_t* dst, const uint8_t* under);

// P (the frame) and T (defineRect) in storage rows, as every caller builds them.
Rect RotateFillPatternRect();
Rect RotateFillTileRect();

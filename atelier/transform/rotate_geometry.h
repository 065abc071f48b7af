// The Rotate tool's geometry: one record of globals shared by the tool, its previews, the write
// and the knit twins; the angle from the pointer, the forward rotation of the corners, the
// placed rectangle and the inverse mapping from a target pixel back to its source pixel. Image
// points are top-down; rectangles here are inclusive unless they are the frame's.
#pragma once

#include "drawarea/turned_row_walk.h"
#include "platform/types.h"

#include <cmath>
#include <cstdint>

// 180 / 3.1415926535 and its reverse: the tool's own value of pi, not M_PI.
constexpr double kRotateDegreesPerRadian = 57.29577951471995;
constexpr double kRotateRadiansPerDegree = 0.017453292519444445;

struct RotationParams {
    Rect previewRect; // the preview drawn last; left -1 = none
    Point lastPoint;  // image point of the last mouse move
    Rect sourceRect;  // the frame-sized rectangle fixed by click 1
    Point definingCentre;
    double sin; // of the angle clockwise on the screen
    Point sourceCentre;
    double angleDegrees; // the pointer's angle, 0 to 360
    Point placedTopLeft; // of the placed rectangle before clipping
    int32_t dragPoint;   // 0 centre, 1 to 4 a rotated corner
    // The rotated corners of sourceRect: (left, bottom), (left, top), (right, top), (right,
    // bottom).
    Point corners[4];
    Rect clippedBounds;
    Rect bounds;
    Point placingCentre;
    Point lastSource;
    double cos;
    double panelAngle;
    double lastSin; // the last completed rotation
    double lastCos;
};
extern RotationParams g_RotationParams;

// Sets sin, cos and angleDegrees from the pointer at image point (x, y) round definingCentre,
// snapped to 15 degrees in step mode. On the centre itself nothing changes.
void ComputeRotationAngle(int32_t x, int32_t y);

// The rotation of rectangle s about definingCentre: sets corners, bounds and clippedBounds and
// answers clippedBounds (left -1 when nothing of it lies in the image).
Rect ComputeRotatedBounds(const Rect& s);
// The rectangle of bounds' size hung at image point (x, y) by dragPoint; sets placedTopLeft and
// placingCentre and answers the rectangle cut to the image (left -1 when nothing is left).
Rect PlaceRotatedRectAtDragPoint(int32_t x, int32_t y);

// A rectangle cut to the image, both inclusive; left -1 when nothing of it is inside.
Rect ClipInclusiveToImage(const Rect& r);

// The source point of target (x, y) under the current angle about centre c: nearest pixel,
// halves rounded up. Every mapping of the tool goes through here, so the previews and the
// write agree pixel for pixel.
inline Point MapRotatedPoint(Point c, int32_t x, int32_t y) {
    const RotationParams& p = g_RotationParams;
    double dx = double(x - c.x), dy = double(y - c.y);
    return {int32_t(std::floor(p.cos * dx + p.sin * dy + 0.5)) + p.sourceCentre.x,
            int32_t(std::floor(p.cos * dy - p.sin * dx + 0.5)) + p.sourceCentre.y};
}
// MapRotatedPoint along a row, x = left, left + 1, ...
class RotatedRowWalk : public TurnedRowWalk {
  public:
    RotatedRowWalk(Point c, int32_t left, int32_t y)
        : TurnedRowWalk({g_RotationParams.sin, g_RotationParams.cos, g_RotationParams.sourceCentre},
                        c, left, y) {}
};

// The inverse rotation about definingCentre (angle phase) and placingCentre (placing and
// writing): lastSource gets the source point; 1 when it lies inside g_FrameRect.
int RotateSourcePoint(int32_t x, int32_t y);
int RotateSourcePointPlaced(int32_t x, int32_t y);

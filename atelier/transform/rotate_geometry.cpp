/*
 * Turns mouse positions into a rotation about a centre and works out where the rotated frame lands
 * and which source point a target point shows. The steps build on each other through
 * g_RotationParams: ComputeRotationAngle sets the sine and cosine, ComputeRotatedBounds uses them
 * to fill the corners and bounds, and PlaceRotatedRectAtDragPoint moves those bounds and sets the
 * placing centre. RotateSourcePoint and its placed variant differ only in which of the two centres
 * they map around.
 */
#include "transform/rotate_geometry.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "transform/rotate_tool.h"

#include <algorithm>

namespace {

RotationParams MakeInitialRotation() {
    RotationParams p = {};
    p.previewRect = {-1, 0, 0, 0};
    // A zeroed cosine beside a zero sine would collapse every corner onto the centre; 1 leaves
    // points where they are.
    p.cos = 1.0;
    p.lastCos = 1.0;
    return p;
}

int InsideFrame(Point s) {
    const Rect& f = g_FrameRect;
    return s.x >= f.left && s.x < f.right && s.y >= f.top && s.y < f.bottom;
}

Point RotateCorner(Point c, int32_t x, int32_t y) {
    const RotationParams& p = g_RotationParams;
    double dx = double(x - c.x), dy = double(y - c.y);
    // Adding 0.5 and taking the floor rounds to the nearest pixel on both sides of zero: -2.7
    // gives -3, where a bare cast of -2.2 would give -2.
    return {int32_t(std::floor(p.cos * dx - p.sin * dy + c.x + 0.5)),
            int32_t(std::floor(p.sin * dx + p.cos * dy + c.y + 0.5))};
}

} // namespace

// No preview yet and no rotation: the angle 0 and the last angle 0.
RotationParams g_RotationParams = MakeInitialRotation();

void ComputeRotationAngle(int32_t x, int32_t y) {
    RotationParams& p = g_RotationParams;
    int64_t dx = x - p.definingCentre.x, dy = y - p.definingCentre.y;
    // On the centre there is no direction: the previous angle stays.
    if (dx == 0 && dy == 0) return;
    double r = std::sqrt(double(dx * dx + dy * dy));
    // Angle 0 points straight up and grows clockwise, as y runs downwards: a point 10 to the right
    // of the centre gives sine 1, cosine 0 and 90 degrees.
    p.sin = double(dx) / r;
    p.cos = double(-dy) / r;
    double a = std::atan2(p.sin, p.cos) * kRotateDegreesPerRadian;
    p.angleDegrees = a;
    // With stepping on, the angle goes to a multiple of 15, so 52 becomes 45. The sine and cosine
    // are computed again because RotateCorner reads them and not angleDegrees.
    if (RotateCmdSubCommands[kRotateStepRecord].state) {
        p.angleDegrees = std::floor(a / 15 + 0.5) * 15;
        double snapped = std::floor(std::fabs(a) / 15 + 0.5) * 15 * kRotateRadiansPerDegree;
        if (a < 0) snapped = -snapped;
        p.sin = std::sin(snapped);
        p.cos = std::cos(snapped);
    }
    // atan2 gives negative angles left of the centre; -45 is stored as 315.
    if (p.angleDegrees < 0) p.angleDegrees += 360;
}

Rect ClipInclusiveToImage(const Rect& r) {
    Rect c = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth - 1),
              std::min(r.bottom, g_ImageHeight - 1)};
    // No overlap with the image is reported as left -1, which a real result cannot have, since
    // left is at least 0 after clipping.
    if (c.left > c.right || c.top > c.bottom) return {-1, 0, 0, 0};
    return c;
}

Rect ComputeRotatedBounds(const Rect& s) {
    RotationParams& p = g_RotationParams;
    const Point c = p.definingCentre;
    // The order bottom-left, top-left, top-right, bottom-right is what the drag point table in
    // PlaceRotatedRectAtDragPoint indexes.
    p.corners[0] = RotateCorner(c, s.left, s.bottom);
    p.corners[1] = RotateCorner(c, s.left, s.top);
    p.corners[2] = RotateCorner(c, s.right, s.top);
    p.corners[3] = RotateCorner(c, s.right, s.bottom);
    Rect b = {p.corners[0].x, p.corners[0].y, p.corners[0].x, p.corners[0].y};
    for (const Point& k : p.corners) {
        b.left = std::min(b.left, k.x);
        b.top = std::min(b.top, k.y);
        b.right = std::max(b.right, k.x);
        b.bottom = std::max(b.bottom, k.y);
    }
    p.bounds = b;
    p.clippedBounds = ClipInclusiveToImage(b);
    return p.clippedBounds;
}

Rect PlaceRotatedRectAtDragPoint(int32_t x, int32_t y) {
    RotationParams& p = g_RotationParams;
    int32_t w = p.bounds.right - p.bounds.left + 1, h = p.bounds.bottom - p.bounds.top + 1;
    int32_t left = x - w / 2, top = y - h / 2;
    if (p.dragPoint >= 1 && p.dragPoint <= 4) {
        // Drag points 1 to 4: bottom-left, bottom-right, top-right, top-left of the frame.
        constexpr int kCornerOfDragPoint[5] = {0, 0, 3, 2, 1};
        // The table turns a drag point into its corner index, so drag point 2, bottom-right, takes
        // corner 3. Any drag point outside 1 to 4 keeps the rectangle centred on the mouse.
        const Point k = p.corners[kCornerOfDragPoint[p.dragPoint]];
        left = x + (p.clippedBounds.left - k.x);
        top = y + (p.clippedBounds.top - k.y);
    }
    Rect placed = {left, top, left + w - 1, top + h - 1};
    p.placedTopLeft = {left, top};
    // Taken before clipping, so a rectangle partly outside the image keeps its true centre for
    // RotateSourcePointPlaced.
    p.placingCentre = {(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    return ClipInclusiveToImage(placed);
}

int RotateSourcePoint(int32_t x, int32_t y) {
    RotationParams& p = g_RotationParams;
    // lastSource is stored even when the point lies outside the frame and the result is 0.
    p.lastSource = MapRotatedPoint(p.definingCentre, x, y);
    return InsideFrame(p.lastSource);
}

int RotateSourcePointPlaced(int32_t x, int32_t y) {
    RotationParams& p = g_RotationParams;
    p.lastSource = MapRotatedPoint(p.placingCentre, x, y);
    return InsideFrame(p.lastSource);
}

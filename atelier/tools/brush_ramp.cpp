/*
 * Lays a linear or circular ramp over a marked region and turns a pixel's position into its place
 * on that ramp. For a line, SetupRampLine comes first and ComputeRampLineEnds next, as the places
 * are measured from the start and length found there; a circle needs only SetupRampCircle. The
 * remaining functions mark the region before painting and tidy up after it, including after a
 * stop.
 */
#include "tools/brush_ramp.h"

#include "drawarea/image_backup.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(RampPoint a, RampPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// With an image height of 100, (10, 90) to (30, 50) has Y 9 and 49, so the slope is 40 / 20 = 2
// and the intercept 9 - 20 = -11.
int SetupRampLine(BrushRamp* ramp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 == x1 && y0 == y1) return 0;
    double Y0 = g_ImageHeight - 1 - y0, Y1 = g_ImageHeight - 1 - y1;
    // Steep and flat stand-ins keep the projection's divisions finite.
    if (x0 == x1) {
        ramp->slope = 100000;
    } else if (y0 == y1) {
        ramp->slope = 0.000001;
    } else {
        ramp->slope = double(y0 - y1) / double(x1 - x0);
    }
    ramp->intercept = Y0 - ramp->slope * x0;
    ramp->first = {double(x0), Y0};
    ramp->second = {double(x1), Y1};
    return 1;
}

// Drops a perpendicular onto the line. With slope 2 and intercept -11, point (20, 4) gives (10 + 4
// + 11) / 2.5 = 10 and lands on (10, 9).
RampPoint ProjectOntoRampLine(const BrushRamp& ramp, double x, double y) {
    double m = ramp.slope, b = ramp.intercept;
    double fx = (x / m + y - b) / (m + 1 / m);
    return {fx, b + m * fx};
}

void ComputeRampLineEnds(BrushRamp* ramp, const Rect& region) {
    RampPoint corners[4] = {
        ProjectOntoRampLine(*ramp, region.left, region.top),
        ProjectOntoRampLine(*ramp, region.right, region.top),
        ProjectOntoRampLine(*ramp, region.right, region.bottom),
        ProjectOntoRampLine(*ramp, region.left, region.bottom),
    };
    // When both top corners land on the same x, as in a region one column wide, the extremes are
    // sought by y instead.
    int byY = corners[0].x == corners[1].x;
    RampPoint low = corners[0], high = corners[0];
    for (RampPoint c : corners) {
        double v = byY ? c.y : c.x;
        if (v < (byY ? low.y : low.x)) low = c;
        if (v > (byY ? high.y : high.x)) high = c;
    }
    double dx = ramp->second.x - ramp->first.x, dy = ramp->second.y - ramp->first.y;
    // The dot product with the drawn direction tells which extreme comes first, so drawing the
    // line the other way round reverses the ramp.
    int lowFirst = low.x * dx + low.y * dy <= high.x * dx + high.y * dy;
    ramp->start = lowFirst ? low : high;
    ramp->end = lowFirst ? high : low;
    ramp->length = Distance(ramp->start, ramp->end);
}

// The radius reaches the farthest corner, so no pixel of the region gets a place above 1. From
// centre (0, 0), a region up to (30, 40) has length 50.
void SetupRampCircle(BrushRamp* ramp, const Rect& region, int32_t cx, int32_t cY) {
    ramp->centreX = cx;
    ramp->centreY = cY;
    RampPoint centre = {double(cx), double(cY)};
    ramp->length = 0;
    for (RampPoint c : {RampPoint{double(region.left), double(region.top)},
                        RampPoint{double(region.right), double(region.top)},
                        RampPoint{double(region.right), double(region.bottom)},
                        RampPoint{double(region.left), double(region.bottom)}})
        ramp->length = std::max(ramp->length, Distance(centre, c));
}

double LinearRampPlace(const BrushRamp& ramp, double x, double y) {
    // A region whose projections meet in one point has no length; the place is 0 there instead of
    // a division by zero.
    if (ramp.length == 0) return 0;
    return Distance(ProjectOntoRampLine(ramp, x, y), ramp.start) / ramp.length;
}

double CircularRampPlace(const BrushRamp& ramp, double x, double y) {
    if (ramp.length == 0) return 0;
    return std::hypot(x - ramp.centreX, y - ramp.centreY) / ramp.length;
}

int MarkRampRegion(int32_t x, int32_t y, Rect* region) {
    region->left = -1;
    int32_t row = g_ImageHeight - 1 - y;
    if (x < 0 || x >= g_ImageWidth || row < 0 || row >= g_ImageHeight) return 1;
    uint32_t seed = FillPixelValue(g_ImageBits, x, row);
    // A stopped outline trace skips the holes, and the 0 goes back to the caller.
    return TraceFillOutline(g_ImageBits, g_FramePlane, x, row, region) &&
           TraceFillHoles(g_ImageBits, g_FramePlane, *region, seed);
}

void ShowRampFillOutcome(WindowHandle window, int done, const Rect& region) {
    if (!done) {
        RestoreImageFromUndo();
        if (region.left != -1)
            ClearMaskFlagBits(region.left, region.top, region.right, region.bottom);
        // Taken after the restore, so the new level holds the image without the partial fill.
        TakeUndoSnapshot(1);
    }
    if (region.left != -1) RefreshImageRect(window, region);
}

int FinishRampFill(int done, const Rect& fill, Rect* region, CursorHandle previous) {
    SetCursor(previous);
    *region = FillRectToImageRect(fill);
    return done;
}

#include "transform/bend_geometry.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

Rect g_BendLastRect = {-1, 0, 0, 0};
Rect g_BendPlacedRect = {-1, 0, 0, 0};
int32_t g_BendDirection = 0;
double g_BendCentreX = 0;
double g_BendCentreY = 0;
double g_BendRadiusSquared = 0;
int32_t g_BendSourceX = 0;
int32_t g_BendSourceY = 0;

Point g_BendFirstPoint = {0, 0};
Point g_BendRadiusEnd = {0, 0};
double g_BendInnerRadius = 1;
double g_BendOuterRadius = 1;
double g_BendTopPoint[2] = {};
double g_BendEndPoint[2] = {};
double g_BendMirrorPoint[2] = {};
double g_BendArcChord = 0;
Rect g_CircularBendLastBox = {-1, 0, 0, 0};

namespace {

Rect ClipToImage(Rect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, g_ImageWidth - 1);
    r.bottom = std::min(r.bottom, g_ImageHeight - 1);
    return r;
}

} // namespace

Rect FitLinearBendArc(int32_t y) {
    const Rect& p = g_BendPlacedRect;
    if (y == p.bottom) return {-1, 0, 0, 0};
    int32_t h = (p.right - p.left) / 2;
    int32_t cx = (p.left + p.right) / 2;
    double g = std::abs(double(p.bottom) - y);
    double r = (g * g + double(h) * h) / (2 * g);
    if (r <= g) return {-1, 0, 0, 0};
    g_BendCentreX = cx;
    g_BendCentreY = (p.bottom * r - (r - g) * y) / g;
    g_BendRadiusSquared = r * r;
    g_BendDirection = y >= p.bottom ? 1 : 0;
    return ClipToImage(
        {p.left, std::min(p.top, p.top + y - p.bottom), p.right, std::max(p.bottom, y)});
}

int32_t LinearBendArcRow(int32_t x) {
    double dx = g_BendCentreX - x;
    double q = g_BendRadiusSquared - dx * dx;
    if (q < 0) return kNoArcRow;
    double root = std::sqrt(q);
    return int32_t(std::floor(g_BendDirection ? g_BendCentreY + root : g_BendCentreY - root));
}

int32_t MapLinearBendPoint(int32_t x, int32_t y) {
    int32_t arcRow = LinearBendArcRow(x);
    if (arcRow == kNoArcRow) return 0;
    const Rect& f = g_FrameRect;
    int64_t sy = int64_t(f.bottom) - 1 + y - arcRow;
    if (sy < f.top || sy >= f.bottom) return 0;
    g_BendSourceX = f.left + (x - g_BendPlacedRect.left);
    g_BendSourceY = int32_t(sy);
    return 1;
}

Rect FitCircularBendArc(int32_t x, int32_t y) {
    double cx = g_BendCentreX, cy = g_BendCentreY, r = g_BendInnerRadius;
    g_BendTopPoint[0] = cx;
    g_BendTopPoint[1] = cy - r;
    double d = BendDistance(x, y, cx, cy);
    if (d == 0) {
        // No direction: the arc's end stays on its top, so the arc is empty.
        g_BendEndPoint[0] = cx;
        g_BendEndPoint[1] = cy - r;
    } else {
        g_BendEndPoint[0] = ((d - r) * cx + r * x) / d;
        g_BendEndPoint[1] = ((d - r) * cy + r * y) / d;
        if (x < cx) g_BendEndPoint[0] = 2 * cx - g_BendEndPoint[0];
    }
    g_BendMirrorPoint[0] = 2 * cx - g_BendEndPoint[0];
    g_BendMirrorPoint[1] = g_BendEndPoint[1];
    g_BendArcChord =
        BendDistance(g_BendTopPoint[0], g_BendTopPoint[1], g_BendEndPoint[0], g_BendEndPoint[1]);
    // The outer circle on every side, so that a frame taller than wide is wrapped whole.
    double outer = g_BendOuterRadius;
    return ClipToImage(
        {int32_t(cx - outer), int32_t(cy - outer), int32_t(cx + outer), int32_t(cy + outer)});
}

CircularBendFit CurrentCircularBendFit() {
    const Rect& f = g_FrameRect;
    double r = g_BendInnerRadius;
    return {g_BendCentreX,
            g_BendCentreY,
            r,
            r * r,
            g_BendOuterRadius * g_BendOuterRadius,
            g_BendArcChord,
            {g_BendTopPoint[0], g_BendTopPoint[1]},
            {g_BendEndPoint[0], g_BendEndPoint[1]},
            {g_BendMirrorPoint[0], g_BendMirrorPoint[1]},
            (f.left + f.right - 1) / 2.0,
            double(f.left),
            double(f.right - 1),
            double(f.bottom - 1)};
}

namespace {

// How far the reach's bounds lie beyond the ring and the end's ray, in pixels and as a share
// of the ray's column: far beyond the mapping's rounding.
constexpr double kReachMargin = 2;
constexpr double kRayMargin = 1e-6;
// The arc's angle is widened by this many radians, far beyond the rounding of the mapping's
// chord test, except near the full circle, where that rounding has no bound in angle.
constexpr double kArcMargin = 1e-5;
constexpr double kFullArc = std::numbers::pi - 1e-3;
// Nearer a right angle than this cosine, the end's ray runs too close to the rows to bound them.
constexpr double kLeastArcCosine = 1e-9;

} // namespace

CircularBendReach CircularBendRowReach(const CircularBendFit& c, int32_t y) {
    constexpr CircularBendReach kNone = {0, -1};
    double dy = y - c.cy, dy2 = dy * dy;
    // A point's d2 is never below dy * dy as the mapping rounds it, so this test is exact.
    if (dy2 > c.outerSquared || c.chord < kEmptyArcChord) return kNone;
    double farthest = std::sqrt(c.outerSquared - dy2) + kReachMargin;
    double hole = c.innerSquared - dy2;
    double nearest = hole > 0 ? std::sqrt(hole) - kReachMargin : 0;
    // A point lies on the arc when its angle from the top is at most the arc's angle, whose half
    // has sine chord / 2r.
    if (c.r < 1 || c.chord >= 2 * c.r) return {nearest, farthest};
    double angle = 2 * std::asin(c.chord / (2 * c.r)) + kArcMargin;
    if (angle >= kFullArc) return {nearest, farthest};
    double cosine = std::cos(angle);
    // Within a right angle: nothing below the centre's row.
    if (cosine >= 0 && dy >= 1) return kNone;
    if (std::fabs(cosine) < kLeastArcCosine) return {nearest, farthest};
    // The column where the end's ray crosses this row, from the centre's.
    double ray = std::fabs(dy) * std::sin(angle) / std::fabs(cosine);
    if (cosine > 0 && dy <= -1)
        farthest = std::min(farthest, ray * (1 + kRayMargin) + kReachMargin);
    if (cosine < 0 && dy >= 1) nearest = std::max(nearest, ray * (1 - kRayMargin) - kReachMargin);
    return {nearest, farthest};
}

int32_t MapCircularBendPoint(int32_t x, int32_t y) {
    return MapCircularFitPoint(CurrentCircularBendFit(), x, y, &g_BendSourceX, &g_BendSourceY);
}

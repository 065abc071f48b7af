// Bend's geometry: the arc fitted to the mouse for the linear bend, the ring and arc of the
// circular bend, and the mappings that give, for a point of the bent copy, the frame pixel it
// shows. Rectangles are image pixels, inclusive on all four sides; left -1 means none.
#pragma once

#include "platform/types.h"

#include <cmath>
#include <cstdint>

// Linear bend.
extern Rect g_BendLastRect;   // covered by the last preview drawing
extern Rect g_BendPlacedRect; // the placed copy, the frame's size
// 0 the arc bulges upward (mouse above the copy's bottom row), 1 downward.
extern int32_t g_BendDirection;
extern double g_BendCentreX;
extern double g_BendCentreY;
extern double g_BendRadiusSquared;
// The source pixel of the last successful mapping.
extern int32_t g_BendSourceX;
extern int32_t g_BendSourceY;

// Circular bend; the centre is g_BendCentreX, g_BendCentreY.
extern Point g_BendFirstPoint;
extern Point g_BendRadiusEnd;
extern double g_BendInnerRadius;
extern double g_BendOuterRadius;
extern double g_BendTopPoint[2];
extern double g_BendEndPoint[2];    // the arc's end right of the centre
extern double g_BendMirrorPoint[2]; // its other end
extern double g_BendArcChord;
extern Rect g_CircularBendLastBox;

// Below this chord the arc's end coincides with its top: the arc is empty.
constexpr double kEmptyArcChord = 1e-9;

// Marks a column where the arc's circle does not reach.
constexpr int32_t kNoArcRow = INT32_MIN;

// The bent copy's rectangle for the mouse on image row y, clipped to the image; left -1 when no
// arc fits (the mouse on the copy's bottom row, or a bulge of half the width or more).
Rect FitLinearBendArc(int32_t y);
// floor of the arc's row in column x, or kNoArcRow.
int32_t LinearBendArcRow(int32_t x);
// 1 with g_BendSourceX/Y set when point (x, y) of the bent copy has a source row in the frame.
int32_t MapLinearBendPoint(int32_t x, int32_t y);

// Fixes the arc's ends and chord for the mouse at (x, y); answers the box that previews and
// writes cover: the outer circle's square, clipped to the image.
Rect FitCircularBendArc(int32_t x, int32_t y);
// 1 with g_BendSourceX/Y set when point (x, y) lies on the wrapped copy.
int32_t MapCircularBendPoint(int32_t x, int32_t y);

// What every point of one circular fit shares, for walks over many points.
struct CircularBendFit {
    double cx, cy, r, innerSquared, outerSquared, chord;
    double top[2], end[2], mirror[2];
    double middle, leftEdge, rightEdge, bottom;
};
CircularBendFit CurrentCircularBendFit();

// The points of one image row that the wrapped copy can reach: those whose distance from the
// centre's column lies in nearest .. farthest (none when farthest is negative). Every bound is
// widened past the ring and the arc's end, so that a point beyond it is one the mapping answers
// 0 for.
struct CircularBendReach {
    double nearest, farthest;
};
CircularBendReach CircularBendRowReach(const CircularBendFit& c, int32_t y);
inline int IsWithinReach(const CircularBendReach& reach, double distance) {
    return distance >= reach.nearest && distance <= reach.farthest;
}

inline double BendDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// std::floor of a value well inside the int32_t range, without a library call.
inline int32_t BendFloor(double v) {
    int32_t t = int32_t(v);
    return t - (double(t) > v);
}

// MapCircularBendPoint for a fit: 1 with the source in *sx, *sy.
inline int32_t MapCircularFitPoint(const CircularBendFit& c, int32_t x, int32_t y, int32_t* sx,
                                   int32_t* sy) {
    double dx = x - c.cx, dy = y - c.cy;
    double d2 = dx * dx + dy * dy;
    // The centre itself has no direction (it lies on the ring only when the inner radius is 0).
    if (d2 == 0 || d2 < c.innerSquared || d2 > c.outerSquared || c.chord < kEmptyArcChord) return 0;
    double d = std::sqrt(d2);
    double ix = ((d - c.r) * c.cx + c.r * x) / d, iy = ((d - c.r) * c.cy + c.r * y) / d;
    double s = BendDistance(ix, iy, c.top[0], c.top[1]);
    if (s > c.chord) return 0;
    const double* end = x >= c.cx ? c.end : c.mirror;
    double edge = x >= c.cx ? c.rightEdge : c.leftEdge;
    double u = BendDistance(ix, iy, end[0], end[1]);
    *sx = BendFloor((c.middle * u + edge * s) / (u + s) + 0.5);
    *sy = BendFloor(c.bottom - (d - c.r) + 0.5);
    return 1;
}

#include "tools/curve_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The walk of one piece by the rasteriser's own steps, one at a time.
std::vector<CurveWalkDot> SingleSteps(const QuadraticPiece& q) {
    std::vector<CurveWalkDot> dots;
    CurveVector p = q.s;
    double u = 0;
    do
        dots.push_back({p, u});
    while (StepQuadraticInX(q, &p, &u, 1) || StepQuadraticInX(q, &p, &u, -1) ||
           StepQuadraticInY(q, &p, &u, 1) || StepQuadraticInY(q, &p, &u, -1));
    return dots;
}

// Bit for bit: a root worked out another way could differ in its last place.
bool SameDots(const std::vector<CurveWalkDot>& a, const std::vector<CurveWalkDot>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

// End segments of three-point curves both ways round, as the tracks walk them: shallow, steep,
// vertical and horizontal chords, tiny and long, over the image's edges, and from a seeded
// generator.
std::vector<QuadraticPiece> TrackPieces() {
    struct Curve {
        double sx, sy, ex, ey, mx, my;
    };
    std::vector<Curve> curves = {
        {500, 1500, 3500, 1500, 2000, 1300},
        {40, 250, 360, 250, 200, 60},
        {-30, 150, 430, 280, 150, 20},
        {20, 40, 390, 260, 100, 250},
        {0, 0, 399, 299, 0, 299},
        {100, 100, 100, 300, 140, 200},
        {100, 100, 300, 100, 200, 101},
        {10, 10, 12, 11, 11, 14},
        {-1500, 150, 1900, 150, 200, 100},
        {200, -40, 210, 340, 400, 150},
    };
    uint32_t seed = 12345;
    auto next = [&](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 60; ++i)
        curves.push_back({double(next(500) - 50), double(next(400) - 50), double(next(500) - 50),
                          double(next(400) - 50), double(next(500) - 50), double(next(400) - 50)});
    std::vector<QuadraticPiece> pieces;
    for (const Curve& c : curves) {
        CurveVector s = {c.sx, c.sy}, e = {c.ex, c.ey}, m = {c.mx, c.my};
        QuadraticPiece q;
        if (EndSegmentPiece(s, m, e, &q)) pieces.push_back(q);
        if (EndSegmentPiece(e, m, s, &q)) pieces.push_back(ReversedPiece(q));
    }
    // One straight along each axis: no u² term on it.
    pieces.push_back({{10, 20}, {30, 0}, {0, 5}});
    pieces.push_back({{10, 20}, {0, -25}, {4, 0}});
    return pieces;
}

// The walk keeps each step's equations from one step to the next; its dots must be those of
// the rasteriser's single steps, bit for bit, and a buffer another walk filled is emptied.
TEST(CurveWalks, AWalkedPieceGetsTheDotsOfSingleSteps) {
    std::vector<QuadraticPiece> pieces = TrackPieces();
    ASSERT_GT(pieces.size(), 100u);
    std::vector<CurveWalkDot> dots = {{{1, 2}, 3}};
    for (size_t i = 0; i < pieces.size(); ++i) {
        WalkCurvePiece(pieces[i], &dots);
        EXPECT_TRUE(SameDots(dots, SingleSteps(pieces[i]))) << "piece " << i;
    }
}

// One step along an axis as the rasteriser defines it, every root tried: the first root of
// s + b u + a u² = along + step, then the second, each taken when it lies past u, within the
// piece and at most one pixel away on the other axis; a linear equation has the one root.
struct PlainAxis {
    double s, b, a, os, ob, oa;
};

bool PlainStep(const PlainAxis& e, double step, double* along, double* other, double* u) {
    double target = *along + step;
    double disc = e.b * e.b - 4 * e.a * (e.s - target);
    double root = disc >= 0 ? std::sqrt(disc) : std::numeric_limits<double>::quiet_NaN();
    double roots[2] = {(root - e.b) / (2 * e.a), (-e.b - root) / (2 * e.a)};
    if (e.a == 0) roots[0] = (target - e.s) / e.b;
    for (int i = 0; i < (e.a == 0 ? 1 : 2); ++i) {
        double c = roots[i];
        if (!(c > *u && c <= 1)) continue;
        double moved = e.os + e.ob * c + e.oa * c * c;
        if (std::fabs(moved - *other) > 1) continue;
        *along = target, *other = moved, *u = c;
        return true;
    }
    return false;
}

std::vector<CurveWalkDot> PlainWalk(const QuadraticPiece& q) {
    PlainAxis inX = {q.s.x, q.b.x, q.a.x, q.s.y, q.b.y, q.a.y};
    PlainAxis inY = {q.s.y, q.b.y, q.a.y, q.s.x, q.b.x, q.a.x};
    std::vector<CurveWalkDot> dots;
    CurveVector p = q.s;
    double u = 0;
    do
        dots.push_back({p, u});
    while (PlainStep(inX, 1, &p.x, &p.y, &u) || PlainStep(inX, -1, &p.x, &p.y, &u) ||
           PlainStep(inY, 1, &p.y, &p.x, &u) || PlainStep(inY, -1, &p.y, &p.x, &u));
    return dots;
}

// The walk leaves out the roots that can never step (one of them where b has a's sign, or where
// the vertex -b / 2a lies past the piece's end) and the steps along an axis the way it runs less
// than a pixel: its dots must be those of trying every root. The pieces put each case on either
// axis, with the vertex just past, at and before the end, and within the piece with the axis
// running back about a pixel.
TEST(CurveWalks, AWalkLeavingOutRootsThatCannotStepGetsTheDotsOfTryingEveryRoot) {
    std::vector<QuadraticPiece> pieces = TrackPieces();
    const double kNegativeZero = -0.0;
    struct Axis {
        double b, a;
    };
    // {180.1, -100} .. {-20.1, 100} run back a little under or over a pixel after the vertex or
    // before it; the last six turn back just before the end, by 1e-4, 4e-3 and 6e-3.
    const Axis axes[] = {
        {30, 20},      {kNegativeZero, 45}, {-30, -20},    {kNegativeZero, -45},
        {-0.5, 30},    {0.5, -30},          {-60, 24},     {-48, 24},
        {-46, 24},     {-36, 24},           {60, -24},     {48, -24},
        {46, -24},     {36, -24},           {250, -124},   {-250, 124},
        {250, -126},   {0.5, 1e-13},        {200, 0},      {180.1, -100},
        {179.9, -100}, {-19.9, 100},        {-20.1, 100},  {252, -126.1},
        {-252, 126.1}, {250.6, -126},       {-250.6, 126}, {250.2, -126},
        {-250.2, 126},
    };
    for (const Axis& x : axes)
        for (const Axis& y : axes)
            pieces.push_back({{100.25, 200.5}, {x.b, y.b}, {x.a, y.a}});
    // Steep at a slope just over 1 all along: x misses its target by about d where y reaches its
    // own, on either side of the least miss a steep stretch trusts.
    for (double d : {1e-4, 4e-4, 1e-3, 4e-3})
        for (double way : {1.0, -1.0})
            pieces.push_back({{1303.5, 1102.25}, {0, 0}, {way * 200 * (1 - d), 200}});
    // Steep while y runs to its vertex within the piece: y then turns back a little, or far past
    // where it started; and steep on a straight x, y slowing to its vertex or from it; either way
    // on either axis.
    const QuadraticPiece turning[] = {
        {{1703.25, 1503.5}, {200, 500}, {0, -200}},
        {{1703.25, 1503.5}, {150, 0}, {0, -201}},
        {{1628.9, 1462.81}, {-1.981, 249.378}, {96.081, -129.186}},
        {{1603.25, 1402.75}, {-0.249, 200.498}, {100, -100.249}},
        {{0x1.e3774f59b4622p+11, 0x1.0db0ae363f89p+10},
         {-0x1.5fb435fc7a465p+3, 0x1.78e55b811cfb8p+7},
         {0x1.e41f0d7887fcdp+4, -0x1.9d6c050f38b47p+8}},
        {{0x1.9d1762f2dbc36p+9, 0x1.0fd63c210780bp+11},
         {0x1.2979f74f8c9d3p+4, 0x1.69a9a38a0f995p+5},
         {-0x1.5da3b9b59c354p+6, -0x1.3b2b7f9986a08p+7}},
    };
    for (const QuadraticPiece& q : turning)
        for (double wx : {1.0, -1.0})
            for (double wy : {1.0, -1.0})
                pieces.push_back(
                    {{q.s.x, q.s.y}, {wx * q.b.x, wy * q.b.y}, {wx * q.a.x, wy * q.a.y}});
    // The joined preview's 45-degree pieces: x misses by 1e-4 to 2.5e-3 px at every step, its
    // vertex at or near the end.
    pieces.push_back({{0x1.77cp+10, 0x1.458p+10},
                      {0x1.91000033d801ep+7, 0x1.920051eb29a35p+7},
                      {-0x1.910051eb4afbcp+6, -0x1.90ffae14304cap+6}});
    pieces.push_back(
        {{0x1.45cp+10, 0x1.138p+10}, {0x1.fe161d1188aacp-1, 0}, {0x1.8e01e9e2ee775p+7, 200}});
    // Nearly straight along x: the roots there are mostly rounding, and steps back do step.
    pieces.push_back({{-7510, -9640}, {1604, -1724}, {0x1.4af3f7ce2fc36p-34, -155.5}});
    pieces.push_back({{6630, 1340}, {-1374, 1544}, {-0x1.cdcb7d7ef5404p-34, -128.25}});
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::vector<CurveWalkDot> dots;
        WalkCurvePiece(pieces[i], &dots);
        EXPECT_TRUE(SameDots(dots, PlainWalk(pieces[i]))) << "piece " << i;
    }
}

} // namespace

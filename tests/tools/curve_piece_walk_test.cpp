#include "tools/curve_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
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

} // namespace

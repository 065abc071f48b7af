// The inverse rotation of the turning tools along an image row: the source of target column
// x = left, left + 1, ... about centre c, nearest pixel with halves rounded up, by fixed-point
// steps instead of two multiplies and two floors a pixel.
#pragma once

#include "platform/types.h"

#include <cmath>
#include <cstdint>

// The direct formula every step must equal: origin + floor(cos dx + sin dy + 0.5),
// floor(cos dy - sin dx + 0.5), with (dx, dy) the target point less c.
struct TurnTerms {
    double sin, cos;
    Point origin;

    Point Map(Point c, int32_t x, int32_t y) const {
        double dx = double(x - c.x), dy = double(y - c.y);
        return {int32_t(std::floor(cos * dx + sin * dy + 0.5)) + origin.x,
                int32_t(std::floor(cos * dy - sin * dx + 0.5)) + origin.y};
    }
};

// The steps' error stays far below a pixel; wherever a value lies so near a rounding edge
// that it could tell, the step takes the direct formula instead.
class TurnedRowWalk {
  public:
    TurnedRowWalk(const TurnTerms& t, Point c, int32_t left, int32_t y)
        : t_(t), c_(c), x_(left), y_(y) {
        double dx = double(left - c.x), dy = double(y - c.y);
        u_ = Fixed(t.cos * dx + t.sin * dy + 0.5) + Fixed(t.origin.x);
        v_ = Fixed(t.cos * dy - t.sin * dx + 0.5) + Fixed(t.origin.y);
        du_ = Fixed(t.cos);
        dv_ = Fixed(-t.sin);
    }
    // The source of the next column.
    Point Next() {
        Point s = At(0);
        Skip(1);
        return s;
    }
    // The source k columns after the next one, the walk staying where it is: the same as the
    // last of k + 1 Next()s.
    Point At(int32_t k) const {
        int64_t u = u_ + k * du_, v = v_ + k * dv_;
        return NearEdge(u) || NearEdge(v) ? t_.Map(c_, x_ + k, y_)
                                          : Point{int32_t(u >> 32), int32_t(v >> 32)};
    }
    // Moves on by k columns without visiting them.
    void Skip(int32_t k) {
        u_ += k * du_;
        v_ += k * dv_;
        x_ += k;
    }

    // The fixed-point state of the next column, for kernels that take many steps at once: the
    // column k steps on has u + k du and v + k dv, its source their whole parts unless one of
    // them is NearEdge.
    struct Steps {
        int64_t u, v, du, dv;
    };
    Steps Now() const { return {u_, v_, du_, dv_}; }
    // What u and v of a column gain from one row to the next, for kernels that walk a column
    // of rows as well: the same error bound holds for a row's steps and a column's together.
    struct RowSteps {
        int64_t du, dv;
    };
    static RowSteps Down(const TurnTerms& t) { return {Fixed(t.sin), Fixed(t.cos)}; }
    static constexpr uint32_t kEdgeMargin = 1u << 20; // 2^-12 of a pixel
    static bool NearEdge(int64_t f) {
        uint32_t fraction = uint32_t(uint64_t(f));
        return fraction < kEdgeMargin || fraction > ~kEdgeMargin;
    }

  private:
    // 32 fraction bits; a row of 100000 steps drifts by less than 2^-15 of a pixel.
    static int64_t Fixed(double v) { return std::llround(v * 4294967296.0); }
    TurnTerms t_;
    Point c_;
    int32_t x_, y_;
    int64_t u_, v_, du_, dv_;
};

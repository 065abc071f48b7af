#include "transform/bend_circular_rows.h"

#include "transform/bend_geometry.h"

#include "frame/frame_state.h"

#include <immintrin.h>

namespace {

// What every point of one fit shares, read once per row instead of once per point.
struct CircularFit {
    double cx, cy, r, innerSquared, outerSquared, chord;
    double top[2], end[2], mirror[2];
    double middle, rightEdge, leftEdge, bottom;
};

CircularFit CurrentFit() {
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
            double(f.right - 1),
            double(f.left),
            double(f.bottom - 1)};
}

void MapPointsOneByOne(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy) {
    for (int32_t i = 0; i < count; ++i) {
        sx[i] = kNoSource;
        if (!MapCircularBendPoint(left + i, y)) continue;
        sx[i] = g_BendSourceX;
        sy[i] = g_BendSourceY;
    }
}

// AVX has no fused multiply-add, so no product and sum can be contracted into a differently
// rounded one; square roots and quotients are correctly rounded in every lane.
__attribute__((target("avx"))) __m256d DistanceAvx(__m256d x, __m256d y, __m256d px, __m256d py) {
    __m256d a = _mm256_sub_pd(x, px), b = _mm256_sub_pd(y, py);
    return _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b)));
}

__attribute__((target("avx"))) __m256d RoundHalfUpAvx(__m256d v) {
    return _mm256_floor_pd(_mm256_add_pd(v, _mm256_set1_pd(0.5)));
}

// Points x .. x + 3 of a row whose dy * dy and r * y are dy2 and yr.
__attribute__((target("avx"))) void MapFourAvx(const CircularFit& c, int32_t x, __m256d dy2,
                                               __m256d yr, int32_t* sx, int32_t* sy) {
    __m128i column = _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
    __m256d xd = _mm256_cvtepi32_pd(column);
    __m256d cx = _mm256_set1_pd(c.cx), r = _mm256_set1_pd(c.r);
    __m256d dx = _mm256_sub_pd(xd, cx);
    __m256d d2 = _mm256_add_pd(_mm256_mul_pd(dx, dx), dy2);
    __m256d inRing = _mm256_and_pd(_mm256_cmp_pd(d2, _mm256_set1_pd(c.innerSquared), _CMP_NLT_UQ),
                                   _mm256_cmp_pd(d2, _mm256_set1_pd(c.outerSquared), _CMP_NGT_UQ));
    __m256d d = _mm256_sqrt_pd(d2);
    __m256d depth = _mm256_sub_pd(d, r);
    __m256d ix = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(depth, cx), _mm256_mul_pd(r, xd)), d);
    __m256d iy = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(depth, _mm256_set1_pd(c.cy)), yr), d);
    __m256d s = DistanceAvx(ix, iy, _mm256_set1_pd(c.top[0]), _mm256_set1_pd(c.top[1]));
    __m256d mapped = _mm256_and_pd(inRing, _mm256_cmp_pd(s, _mm256_set1_pd(c.chord), _CMP_NGT_UQ));
    __m256d right = _mm256_cmp_pd(xd, cx, _CMP_GE_OQ);
    // The arc's end on the point's side of the centre.
    __m256d ex = _mm256_blendv_pd(_mm256_set1_pd(c.mirror[0]), _mm256_set1_pd(c.end[0]), right);
    __m256d ey = _mm256_blendv_pd(_mm256_set1_pd(c.mirror[1]), _mm256_set1_pd(c.end[1]), right);
    __m256d u = DistanceAvx(ix, iy, ex, ey);
    __m256d edge = _mm256_blendv_pd(_mm256_set1_pd(c.leftEdge), _mm256_set1_pd(c.rightEdge), right);
    __m256d share = _mm256_div_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(c.middle), u), _mm256_mul_pd(edge, s)),
        _mm256_add_pd(u, s));
    __m128i columns = _mm256_cvttpd_epi32(RoundHalfUpAvx(share));
    __m128i rows =
        _mm256_cvttpd_epi32(RoundHalfUpAvx(_mm256_sub_pd(_mm256_set1_pd(c.bottom), depth)));
    // The low halves of the lanes' masks; unmapped lanes may hold anything (the centre divides
    // by zero), so they take the mark.
    __m128 keep =
        _mm_shuffle_ps(_mm_castpd_ps(_mm256_castpd256_pd128(mapped)),
                       _mm_castpd_ps(_mm256_extractf128_pd(mapped, 1)), _MM_SHUFFLE(2, 0, 2, 0));
    __m128 marked =
        _mm_blendv_ps(_mm_castsi128_ps(_mm_set1_epi32(kNoSource)), _mm_castsi128_ps(columns), keep);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sx), _mm_castps_si128(marked));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sy), rows);
}

__attribute__((target("avx"))) void MapRowAvx(int32_t left, int32_t y, int32_t count, int32_t* sx,
                                              int32_t* sy) {
    CircularFit c = CurrentFit();
    double dy = y - c.cy;
    __m256d dy2 = _mm256_set1_pd(dy * dy);
    __m256d yr = _mm256_set1_pd(c.r * y);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
        MapFourAvx(c, left + i, dy2, yr, sx + i, sy + i);
    MapPointsOneByOne(left + i, y, count - i, sx + i, sy + i);
}

int HasAvx() {
    static const int has = __builtin_cpu_supports("avx");
    return has;
}

} // namespace

void MapCircularBendRow(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy) {
    // An empty arc maps nothing.
    if (g_BendArcChord < kEmptyArcChord || !HasAvx())
        return MapPointsOneByOne(left, y, count, sx, sy);
    MapRowAvx(left, y, count, sx, sy);
}

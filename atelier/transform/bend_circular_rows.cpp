#include "transform/bend_circular_rows.h"

#include "transform/bend_geometry.h"
#include "transform/bend_lanes.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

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

// The source columns and rows of four points; columns kNoSource where unmapped.
struct FourSources {
    __m128i columns, rows;
};

// Points x .. x + 3 of a row whose dy * dy and r * y are dy2 and yr.
__attribute__((target("avx"))) inline FourSources MapFourAvx(const CircularFit& c, int32_t x,
                                                             __m256d dy2, __m256d yr) {
    __m128i column = _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
    __m256d xd = _mm256_cvtepi32_pd(column);
    __m256d cx = _mm256_set1_pd(c.cx), r = _mm256_set1_pd(c.r);
    __m256d dx = _mm256_sub_pd(xd, cx);
    __m256d d2 = _mm256_add_pd(_mm256_mul_pd(dx, dx), dy2);
    __m256d inRing = _mm256_and_pd(_mm256_cmp_pd(d2, _mm256_set1_pd(c.innerSquared), _CMP_NLT_UQ),
                                   _mm256_cmp_pd(d2, _mm256_set1_pd(c.outerSquared), _CMP_NGT_UQ));
    // Points off the ring, or all past the arc's ends, skip the rest of the roots and quotients.
    const FourSources none = {_mm_set1_epi32(kNoSource), _mm_setzero_si128()};
    if (_mm256_testz_pd(inRing, inRing)) return none;
    __m256d d = _mm256_sqrt_pd(d2);
    __m256d depth = _mm256_sub_pd(d, r);
    __m256d ix = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(depth, cx), _mm256_mul_pd(r, xd)), d);
    __m256d iy = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(depth, _mm256_set1_pd(c.cy)), yr), d);
    __m256d s = DistanceAvx(ix, iy, _mm256_set1_pd(c.top[0]), _mm256_set1_pd(c.top[1]));
    __m256d mapped = _mm256_and_pd(inRing, _mm256_cmp_pd(s, _mm256_set1_pd(c.chord), _CMP_NGT_UQ));
    if (_mm256_testz_pd(mapped, mapped)) return none;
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
    return {_mm_castps_si128(marked), rows};
}

__attribute__((target("avx"))) void MapRowAvx(int32_t left, int32_t y, int32_t count, int32_t* sx,
                                              int32_t* sy) {
    CircularFit c = CurrentFit();
    double dy = y - c.cy;
    __m256d dy2 = _mm256_set1_pd(dy * dy);
    __m256d yr = _mm256_set1_pd(c.r * y);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        FourSources f = MapFourAvx(c, left + i, dy2, yr);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sx + i), f.columns);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sy + i), f.rows);
    }
    MapPointsOneByOne(left + i, y, count - i, sx + i, sy + i);
}

// The fast mapping of rings with whole-pixel centre and radii. Rows: d2 is a whole number, so
// sqrt(d2) never lies within 0.25 / (2d + 1) of a half, far beyond the rounding of the plain
// formula, whose row is then exactly bottom - 1 + r less the whole number nearest sqrt(d2).
// Columns: with t = tan(theta / 2) of the point's angle from the top, the chord ratio
// s / (s + u) is t / (a t + b) on the arc (a = 1 - cos(alpha / 2), b = sin(alpha / 2)) and
// passes 1 at its end; in floats, from positive terms only, it carries a relative error below
// 8 ulps, so only points whose column lies within the bound of a rounding edge, or whose ratio
// lies near 1, take the plain formula.
struct FastFit {
    int32_t cx, cy, innerSquared, outerSquared, rowBase;
    float a, b, halfWidth, middleHalf, columnSlack;
};

constexpr double kFloatUnit = 1.0 / (1 << 24);
constexpr float kEndSlack = 1e-4f;
// The outer radius whose box keeps d2 within 32-bit lanes.
constexpr double kLargestFastRadius = 32000;

int IsWhole(double v) {
    return v == std::floor(v) && std::fabs(v) <= kLargestFastRadius * 4;
}

// 0 where the fast mapping does not apply: centre or radii off whole pixels, a ring too large,
// or an arc shorter than a pixel, where the plain formula's own rounding grows.
int PrepareFastFit(FastFit* fit) {
    static const int has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    double cx = g_BendCentreX, cy = g_BendCentreY, r = g_BendInnerRadius;
    double outer = g_BendOuterRadius;
    const Rect& f = g_FrameRect;
    if (!has || !IsWhole(cx) || !IsWhole(cy) || !IsWhole(r) || !IsWhole(outer) || r < 1 ||
        outer > kLargestFastRadius || g_BendArcChord < 1 || f.left < 0 || f.right > 1 << 22)
        return 0;
    double ex = g_BendEndPoint[0] - cx, ey = g_BendEndPoint[1] - cy;
    double sinHalf = g_BendArcChord / (2 * r);
    double cosHalf = std::sqrt(ex * ex + (ey - r) * (ey - r)) / (2 * r);
    double halfWidth = (f.right - 1 - f.left) / 2.0, middleHalf = (f.left + f.right) / 2.0;
    // Twice the float bound, plus the plain formula's own rounding.
    double slack = 2 * (halfWidth * 8.1 * kFloatUnit + kFloatUnit * (middleHalf + halfWidth)) +
                   1e-9 * (middleHalf + halfWidth + 1);
    *fit = {int32_t(cx),
            int32_t(cy),
            int32_t(r * r),
            int32_t(outer * outer),
            f.bottom - 1 + int32_t(r),
            float(sinHalf * sinHalf / (1 + cosHalf)),
            float(sinHalf),
            float(halfWidth),
            float(middleHalf),
            float(slack * 1.01)};
    return 1;
}

// What the points at distances adx from the centre's column share on either side of it: in
// the ring, source row, chord ratio, and undecided near the arc's end.
struct RingLanes {
    __m256i inRing, rows;
    __m256 ratio, nearEnd;
};

template <int below>
__attribute__((target("avx2,fma"))) inline RingLanes RingEight(const FastFit& c, __m256i adx,
                                                               __m256i dy2, __m256 dyf) {
    __m256i d2 = _mm256_add_epi32(_mm256_mullo_epi32(adx, adx), dy2);
    __m256i inRing = _mm256_andnot_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(c.innerSquared), d2),
                        _mm256_cmpgt_epi32(d2, _mm256_set1_epi32(c.outerSquared))),
        _mm256_set1_epi32(-1));
    if (_mm256_testz_si256(inRing, inRing))
        return {inRing, inRing, _mm256_setzero_ps(), _mm256_setzero_ps()};
    __m256 d = _mm256_sqrt_ps(_mm256_cvtepi32_ps(d2));
    // The nearest whole number within one of sqrt(d2), corrected to m (m - 1) < d2 <= m (m + 1).
    __m256i m = _mm256_cvtps_epi32(d);
    __m256i mm = _mm256_mullo_epi32(m, m);
    __m256i up = _mm256_cmpgt_epi32(d2, _mm256_add_epi32(mm, m));
    __m256i notDown = _mm256_cmpgt_epi32(d2, _mm256_sub_epi32(mm, m));
    __m256i rows = _mm256_add_epi32(_mm256_sub_epi32(_mm256_set1_epi32(c.rowBase + 1), m),
                                    _mm256_add_epi32(up, notDown));
    // t = adx / (d - dy) above the centre, (d + dy) / adx below it, so that no difference
    // cancels; the ratio t / (a t + b) is then n / (a n + b o) for t = n / o.
    __m256 adxf = _mm256_cvtepi32_ps(adx);
    __m256 n = below ? _mm256_add_ps(d, dyf) : adxf;
    __m256 o = below ? adxf : _mm256_sub_ps(d, dyf);
    __m256 denominator =
        _mm256_fmadd_ps(_mm256_set1_ps(c.a), n, _mm256_mul_ps(_mm256_set1_ps(c.b), o));
    __m256 ratio = _mm256_div_ps(n, denominator);
    __m256 nearEnd = _mm256_cmp_ps(
        _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(ratio, _mm256_set1_ps(1))),
        _mm256_set1_ps(kEndSlack), _CMP_LE_OQ);
    return {inRing, rows, ratio, nearEnd};
}

// One side's columns (kNoSource where unmapped); `halfWidth` negative left of the centre, where
// the share runs from the middle to the left edge. Undecided lanes are set in `undecided`.
__attribute__((target("avx2,fma"))) inline __m256i
SideColumns(const FastFit& c, const RingLanes& l, __m256 halfWidth, __m256* undecided) {
    const __m256 one = _mm256_set1_ps(1);
    __m256 inRing = _mm256_castsi256_ps(l.inRing);
    __m256 mapped = _mm256_and_ps(inRing, _mm256_cmp_ps(l.ratio, one, _CMP_LE_OQ));
    __m256 v = _mm256_fmadd_ps(halfWidth, l.ratio, _mm256_set1_ps(c.middleHalf));
    __m256 column = _mm256_floor_ps(v);
    __m256 fraction = _mm256_sub_ps(v, column);
    __m256 slack = _mm256_set1_ps(c.columnSlack);
    __m256 nearEdge = _mm256_or_ps(_mm256_cmp_ps(fraction, slack, _CMP_LT_OQ),
                                   _mm256_cmp_ps(fraction, _mm256_sub_ps(one, slack), _CMP_GT_OQ));
    *undecided = _mm256_and_ps(inRing, _mm256_or_ps(l.nearEnd, _mm256_and_ps(mapped, nearEdge)));
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_set1_epi32(kNoSource)),
                                                _mm256_castsi256_ps(_mm256_cvttps_epi32(column)),
                                                mapped));
}

// The plain formula for the points of a group marked in `unsure`.
void MapUnsure(int unsure, int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
    for (; unsure; unsure &= unsure - 1) {
        int k = __builtin_ctz(unsure);
        MapPointsOneByOne(x + k, y, 1, sx + k, sy + k);
    }
}

// Points x .. x + 7 of row y (dy from the centre).
template <int below>
__attribute__((target("avx2,fma"))) inline void MapEightFast(const FastFit& c, int32_t x, int32_t y,
                                                             __m256i dy2, __m256 dyf, int32_t* sx,
                                                             int32_t* sy) {
    __m256i dx = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
        _mm256_set1_epi32(c.cx));
    RingLanes l = RingEight<below>(c, _mm256_abs_epi32(dx), dy2, dyf);
    if (_mm256_testz_si256(l.inRing, l.inRing)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sx), _mm256_set1_epi32(kNoSource));
        return;
    }
    __m256 halfWidth = _mm256_xor_ps(_mm256_set1_ps(c.halfWidth),
                                     _mm256_and_ps(_mm256_castsi256_ps(dx), _mm256_set1_ps(-0.0f)));
    __m256 undecided;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sx), SideColumns(c, l, halfWidth, &undecided));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sy), l.rows);
    MapUnsure(_mm256_movemask_ps(undecided), x, y, sx, sy);
}

// The points at adx .. adx + 7 right of the centre's column and their mirror images left of it,
// which share all but the columns' side of the middle; centreX and centreY point at the centre
// column's entries of the row's sources.
template <int below>
__attribute__((target("avx2,fma"))) inline void MapEightPairs(const FastFit& c, int32_t adx,
                                                              int32_t y, __m256i dy2, __m256 dyf,
                                                              int32_t* centreX, int32_t* centreY) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    RingLanes l = RingEight<below>(c, _mm256_add_epi32(_mm256_set1_epi32(adx), lanes), dy2, dyf);
    int32_t *rightX = centreX + adx, *leftX = centreX - adx - 7;
    int32_t *rightY = centreY + adx, *leftY = centreY - adx - 7;
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    if (_mm256_testz_si256(l.inRing, l.inRing)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rightX), _mm256_set1_epi32(kNoSource));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(leftX), _mm256_set1_epi32(kNoSource));
        return;
    }
    __m256 rightUndecided, leftUndecided;
    __m256i right = SideColumns(c, l, _mm256_set1_ps(c.halfWidth), &rightUndecided);
    __m256i left = SideColumns(c, l, _mm256_set1_ps(-c.halfWidth), &leftUndecided);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rightX), right);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rightY), l.rows);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(leftX),
                        _mm256_permutevar8x32_epi32(left, reverse));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(leftY),
                        _mm256_permutevar8x32_epi32(l.rows, reverse));
    int32_t x = c.cx;
    MapUnsure(_mm256_movemask_ps(rightUndecided), x + adx, y, rightX, rightY);
    MapUnsure(_mm256_movemask_ps(_mm256_permutevar8x32_ps(leftUndecided, reverse)), x - adx - 7, y,
              leftX, leftY);
}

// Points from .. to - 1 of a row of `count` points eight a step; a step that would run past
// the row's end starts earlier, mapping some points twice to the same sources.
template <int below>
__attribute__((target("avx2,fma"))) void MapPointsFast(const FastFit& c, int32_t left, int32_t y,
                                                       int32_t from, int32_t to, int32_t count,
                                                       int32_t* sx, int32_t* sy) {
    if (count < 8) return MapPointsOneByOne(left + from, y, to - from, sx + from, sy + from);
    int32_t dy = y - c.cy;
    __m256i dy2 = _mm256_set1_epi32(dy * dy);
    __m256 dyf = _mm256_set1_ps(float(dy));
    for (int32_t i = from; i < to; i += 8) {
        int32_t start = std::min(i, count - 8);
        MapEightFast<below>(c, left + start, y, dy2, dyf, sx + start, sy + start);
    }
}

// 1 when the span's point nearest the arc's top in angle lies surely past the arc's end: the
// ratio grows with the angle, which grows with adx above the centre and shrinks below it.
template <int below>
__attribute__((target("avx2,fma"))) int SpanPastArc(const FastFit& c, int32_t left, int32_t y,
                                                    int32_t count) {
    // Above the centre a span holding its column holds the arc's top.
    if (!below && c.cx >= left && c.cx < left + count) return 0;
    int32_t first = std::abs(left - c.cx), last = std::abs(left + count - 1 - c.cx);
    int32_t adx = below ? std::max(first, last) : std::min(first, last);
    int32_t dy = y - c.cy;
    float d = std::sqrt(float(adx * adx + dy * dy));
    float n = below ? d + float(dy) : float(adx);
    float o = below ? float(adx) : d - float(dy);
    float ratio = n / std::fma(c.a, n, c.b * o);
    return ratio - 1 > kEndSlack;
}

// Where the row holds both sides of the centre's column, their mirrored points are mapped in
// pairs, the rest eight a step.
template <int below>
__attribute__((target("avx2,fma"))) void MapRowFast(FastFit c, int32_t left, int32_t y,
                                                    int32_t count, int32_t* sx, int32_t* sy) {
    if (SpanPastArc<below>(c, left, y, count)) {
        std::fill(sx, sx + count, kNoSource);
        return;
    }
    int32_t z = c.cx - left;
    if (z < 0 || z >= count) return MapPointsFast<below>(c, left, y, 0, count, count, sx, sy);
    int32_t dy = y - c.cy;
    __m256i dy2 = _mm256_set1_epi32(dy * dy);
    __m256 dyf = _mm256_set1_ps(float(dy));
    int32_t reach = std::min(z, count - 1 - z), adx = 1;
    for (; adx + 7 <= reach; adx += 8)
        MapEightPairs<below>(c, adx, y, dy2, dyf, sx + z, sy + z);
    MapPointsFast<below>(c, left, y, 0, z - adx + 1, count, sx, sy);
    MapPointsFast<below>(c, left, y, z, z + 1, count, sx, sy);
    MapPointsFast<below>(c, left, y, z + adx, count, count, sx, sy);
}

int HasAvx() {
    static const int has = __builtin_cpu_supports("avx");
    return has;
}

// One row's source points for the plain kernel, kept between rows and moves.
int32_t* g_Sources = nullptr;
size_t g_SourceCapacity = 0;

// The pixels of a mapped row by the plain rule.
template <int keyed, int inPlace>
void PlainPixels(const BendSourceRule& rule, int whole, const int32_t* sx, const int32_t* sy,
                 const uint8_t* own, int32_t count, uint8_t* out) {
    const Rect f = g_FrameRect;
    const int32_t width = g_ImageWidth, lastRow = g_ImageHeight - 1;
    const uint8_t* plane = g_FramePlane;
    const uint8_t* bits = rule.bits;
    const uint8_t k0 = rule.key[0], k1 = rule.key[1], k2 = rule.key[2];
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        int32_t x = sx[i], y = sy[i];
        // kNoSource lies left of every frame.
        if (x >= f.left && x < f.right && y >= f.top && y < f.bottom) {
            size_t at = size_t(lastRow - y) * size_t(width) + size_t(x);
            const uint8_t* p = bits + at * kBytesPerPixel;
            if ((whole || (plane[at] & kFrameInside)) &&
                (!keyed || p[0] != k0 || p[1] != k1 || p[2] != k2)) {
                std::memcpy(out, p, 3);
                continue;
            }
        }
        if (!inPlace) std::memcpy(out, own, 3);
    }
}

// Room for the columns and then the rows of `count` points; null when memory ran out.
int32_t* RowSources(int32_t count) {
    size_t bytes = size_t(count) * 2 * sizeof(int32_t);
    if (bytes > g_SourceCapacity) {
        FreeBlock(g_Sources);
        g_Sources = static_cast<int32_t*>(AllocOrWarn(bytes, 0));
        g_SourceCapacity = g_Sources ? bytes : 0;
    }
    return g_Sources;
}

// The row's mapping first, then its pixels.
template <int keyed, int inPlace>
void PlainRow(const BendSourceRule& rule, int whole, int32_t left, int32_t y, int32_t count,
              uint8_t* out) {
    int32_t* sx = RowSources(count);
    if (!sx) return;
    int32_t* sy = sx + count;
    MapCircularBendRow(left, y, count, sx, sy);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    PlainPixels<keyed, inPlace>(rule, whole, sx, sy, own, count, out);
}

// What a row's vector steps share: the frame as first column and row with their last offsets
// from them, the image's last storage row and width, the last offset a four-byte read may start
// at, and the transparent colour.
struct VectorRow {
    __m256i left, lastColumn, top, lastRow, storageLastRow, width, lastOffset, key;
};

VectorRow VectorRowShares(const BendSourceRule& rule) __attribute__((target("avx2")));
VectorRow VectorRowShares(const BendSourceRule& rule) {
    const Rect& f = g_FrameRect;
    return {_mm256_set1_epi32(f.left),
            _mm256_set1_epi32(f.right - f.left - 1),
            _mm256_set1_epi32(f.top),
            _mm256_set1_epi32(f.bottom - f.top - 1),
            _mm256_set1_epi32(g_ImageHeight - 1),
            _mm256_set1_epi32(g_ImageWidth),
            _mm256_set1_epi32(int32_t(ImagePixelCount() * kBytesPerPixel - 4)),
            ColourInLanes(rule.key)};
}

// The four bytes at bits + at of each lane, by eight scalar loads: on the processors this runs on
// they take less time than one gather of the scattered sources.
__attribute__((target("avx2"))) inline __m256i LoadEightSources(const uint8_t* bits, __m256i at) {
    alignas(32) uint32_t offset[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), at);
    alignas(32) uint32_t pixel[8];
    for (int k = 0; k < 8; ++k)
        std::memcpy(&pixel[k], bits + offset[k], 4);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(pixel));
}

// The pixels of eight mapped points by the plain rule, four bytes read per source; 0 leaves
// them to the plain kernel: a source too near either end of the pixels for a four-byte read.
// The plane test reads the four bytes that end at the source's plane byte.
template <int keyed, int whole>
__attribute__((target("avx2"))) int EightPixels(const VectorRow& s, const uint8_t* bits, __m256i sx,
                                                __m256i sy, const uint8_t* own, uint8_t* out) {
    // kNoSource lies left of every frame.
    __m256i valid = _mm256_and_si256(LanesAtMost(_mm256_sub_epi32(sx, s.left), s.lastColumn),
                                     LanesAtMost(_mm256_sub_epi32(sy, s.top), s.lastRow));
    __m256i pixel =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s.storageLastRow, sy), s.width), sx);
    __m256i at = _mm256_add_epi32(_mm256_add_epi32(pixel, pixel), pixel);
    __m256i risky = _mm256_cmpgt_epi32(at, s.lastOffset);
    if (!whole) risky = _mm256_or_si256(risky, _mm256_cmpgt_epi32(_mm256_set1_epi32(3), pixel));
    if (!_mm256_testz_si256(valid, risky)) return 0;
    if (!whole) {
        __m256i planeBytes = _mm256_mask_i32gather_epi32(
            _mm256_setzero_si256(), reinterpret_cast<const int*>(g_FramePlane),
            _mm256_sub_epi32(pixel, _mm256_set1_epi32(3)), valid, 1);
        __m256i outside =
            _mm256_cmpeq_epi32(_mm256_and_si256(planeBytes, _mm256_set1_epi32(kFrameInside << 24)),
                               _mm256_setzero_si256());
        valid = _mm256_andnot_si256(outside, valid);
    }
    // Lanes left out read the first pixel; they are blended away below.
    __m256i source = LoadEightSources(bits, _mm256_and_si256(at, valid));
    if (keyed) valid = _mm256_andnot_si256(ColourLanesEqual(source, s.key), valid);
    if (_mm256_movemask_epi8(valid) != -1)
        source = _mm256_blendv_epi8(SpreadPixels(own), source, valid);
    PackPixels(source, out);
    return 1;
}

// The row's mapping first, then its pixels eight a step.
template <int keyed, int inPlace, int whole>
__attribute__((target("avx2"))) void VectorRowKernel(const BendSourceRule& rule, int32_t left,
                                                     int32_t y, int32_t count, uint8_t* out) {
    int32_t* sx = RowSources(count);
    if (!sx) return;
    int32_t* sy = sx + count;
    MapCircularBendRow(left, y, count, sx, sy);
    VectorRow s = VectorRowShares(rule);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        size_t at = size_t(i) * 3;
        __m256i columns = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sx + i));
        __m256i rows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sy + i));
        // Off the ring or past the arc's ends every point keeps its own pixel.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(columns, _mm256_set1_epi32(kNoSource))) == -1) {
            if (!inPlace) std::memcpy(out + at, own + at, 24);
            continue;
        }
        if (EightPixels<keyed, whole>(s, rule.bits, columns, rows, own + at, out + at)) continue;
        PlainPixels<keyed, inPlace>(rule, whole, sx + i, sy + i, own + at, 8, out + at);
    }
    PlainPixels<keyed, inPlace>(rule, whole, sx + i, sy + i, own + size_t(i) * 3, count - i,
                                out + size_t(i) * 3);
}

using RowKernel = void (*)(const BendSourceRule&, int32_t, int32_t, int32_t, uint8_t*);

template <int keyed, int inPlace, int whole>
void PlainRowKernel(const BendSourceRule& rule, int32_t left, int32_t y, int32_t count,
                    uint8_t* out) {
    PlainRow<keyed, inPlace>(rule, whole, left, y, count, out);
}

// The vector kernel needs AVX2, a non-empty arc (MapCircularBendRow maps an empty one point by
// point) and byte offsets that fit its signed 32-bit lanes.
int VectorKernelRuns() {
    static const int has = __builtin_cpu_supports("avx2");
    return has && g_BendArcChord >= kEmptyArcChord &&
           ImagePixelCount() * kBytesPerPixel <= size_t(INT32_MAX);
}

RowKernel PickRowKernel(int keyed, int inPlace, int whole) {
    static const RowKernel kernels[2][2][2][2] = {
        {{{PlainRowKernel<0, 0, 0>, PlainRowKernel<0, 0, 1>},
          {PlainRowKernel<0, 1, 0>, PlainRowKernel<0, 1, 1>}},
         {{PlainRowKernel<1, 0, 0>, PlainRowKernel<1, 0, 1>},
          {PlainRowKernel<1, 1, 0>, PlainRowKernel<1, 1, 1>}}},
        {{{VectorRowKernel<0, 0, 0>, VectorRowKernel<0, 0, 1>},
          {VectorRowKernel<0, 1, 0>, VectorRowKernel<0, 1, 1>}},
         {{VectorRowKernel<1, 0, 0>, VectorRowKernel<1, 0, 1>},
          {VectorRowKernel<1, 1, 0>, VectorRowKernel<1, 1, 1>}}}};
    return kernels[VectorKernelRuns()][keyed][inPlace][whole];
}

} // namespace

void MapCircularBendRow(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy) {
    // An empty arc maps nothing.
    if (g_BendArcChord < kEmptyArcChord || !HasAvx())
        return MapPointsOneByOne(left, y, count, sx, sy);
    FastFit fit;
    // Points farther out than the fitted box could overflow d2's lanes.
    int64_t reach = int64_t(kLargestFastRadius) + 2;
    if (!PrepareFastFit(&fit) || std::abs(int64_t(y) - fit.cy) > reach ||
        std::abs(int64_t(left) - fit.cx) > reach ||
        std::abs(int64_t(left) + count - 1 - fit.cx) > reach)
        return MapRowAvx(left, y, count, sx, sy);
    if (y > fit.cy) return MapRowFast<1>(fit, left, y, count, sx, sy);
    MapRowFast<0>(fit, left, y, count, sx, sy);
}

void CircularBendRow(const BendSourceRule& rule, int frameWhole, int32_t left, int32_t y,
                     int32_t count, uint8_t* out) {
    int inPlace = out == g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    PickRowKernel(rule.transparencyOn ? 1 : 0, inPlace, frameWhole ? 1 : 0)(rule, left, y, count,
                                                                            out);
}

void FreeCircularBendRows() {
    FreeBlock(g_Sources);
    g_Sources = nullptr;
    g_SourceCapacity = 0;
}

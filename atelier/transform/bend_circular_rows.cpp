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

// The row's mapping first, then its pixels.
template <int keyed, int inPlace>
void PlainRow(const BendSourceRule& rule, int whole, int32_t left, int32_t y, int32_t count,
              uint8_t* out) {
    size_t bytes = size_t(count) * 2 * sizeof(int32_t);
    if (bytes > g_SourceCapacity) {
        FreeBlock(g_Sources);
        g_Sources = static_cast<int32_t*>(AllocOrWarn(bytes, 0));
        g_SourceCapacity = g_Sources ? bytes : 0;
    }
    int32_t* sx = g_Sources;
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
    const int* base = reinterpret_cast<const int*>(bits);
    __m256i source = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, at, valid, 1);
    if (keyed) valid = _mm256_andnot_si256(ColourLanesEqual(source, s.key), valid);
    if (_mm256_movemask_epi8(valid) != -1)
        source = _mm256_blendv_epi8(SpreadPixels(own), source, valid);
    PackPixels(source, out);
    return 1;
}

struct EightSources {
    __m256i columns, rows;
};

constexpr int32_t kAhead = 16;

__attribute__((target("avx2"))) inline EightSources MapEightAvx(const CircularFit& c, int32_t x,
                                                                __m256d dy2, __m256d yr) {
    FourSources a = MapFourAvx(c, x, dy2, yr), b = MapFourAvx(c, x + 4, dy2, yr);
    return {_mm256_set_m128i(b.columns, a.columns), _mm256_set_m128i(b.rows, a.rows)};
}

// The mapping and the pixels eight points a step, the mapping in the same operations as
// MapRowAvx: AVX2 brings no fused multiply-add either, so the inlined mapping rounds the same.
template <int keyed, int inPlace, int whole>
__attribute__((target("avx2"))) void VectorRowKernel(const BendSourceRule& rule, int32_t left,
                                                     int32_t y, int32_t count, uint8_t* out) {
    CircularFit c = CurrentFit();
    double dy = y - c.cy;
    __m256d dy2 = _mm256_set1_pd(dy * dy);
    __m256d yr = _mm256_set1_pd(c.r * y);
    VectorRow s = VectorRowShares(rule);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int32_t groups = count / 8;
    // The mapping runs kAhead steps ahead of the pixels, so that the reads of a step's sources
    // overlap the square roots and quotients of later steps instead of waiting behind them.
    EightSources ring[kAhead];
    for (int32_t g = 0; g < std::min(groups, kAhead); ++g)
        ring[g] = MapEightAvx(c, left + g * 8, dy2, yr);
    for (int32_t g = 0; g < groups; ++g) {
        EightSources e = ring[g % kAhead];
        if (g + kAhead < groups)
            ring[g % kAhead] = MapEightAvx(c, left + (g + kAhead) * 8, dy2, yr);
        size_t at = size_t(g) * 24;
        if (EightPixels<keyed, whole>(s, rule.bits, e.columns, e.rows, own + at, out + at))
            continue;
        int32_t px[8], py[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(px), e.columns);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(py), e.rows);
        PlainPixels<keyed, inPlace>(rule, whole, px, py, own + at, 8, out + at);
    }
    int32_t i = groups * 8;
    if (i < count) PlainRow<keyed, inPlace>(rule, whole, left + i, y, count - i, out + i * 3);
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
    MapRowAvx(left, y, count, sx, sy);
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

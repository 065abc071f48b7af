#include "drawarea/turned_frame_row.h"

#include "drawarea/framed_source.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

void LayOneByOne(const TurnTerms& terms, Point c, int32_t left, int32_t y, int32_t count,
                 const Rect&, const uint8_t* under, uint8_t* out) {
    std::memcpy(out, under, size_t(count) * kBytesPerPixel);
    const FramedSource framed = FramedSource::Now();
    TurnedRowWalk walk(terms, c, left, y);
    for (int32_t i = 0; i < count; ++i, out += kBytesPerPixel) {
        const uint8_t* from = framed.Shown(walk.Next());
        if (from) out[0] = from[0], out[1] = from[1], out[2] = from[2];
    }
}

// Whether every one of n plane bytes is marked inside, eight a step.
int AllInside(const uint8_t* plane, int32_t n) {
    constexpr uint64_t kAllInside = uint64_t(kFrameInside) * 0x0101010101010101ull;
    uint64_t all = kAllInside;
    int32_t k = 0;
    for (; k + 8 <= n; k += 8)
        all &= FramePlaneWord(plane + k);
    for (; k < n; ++k)
        all &= plane[k] | ~uint64_t(kFrameInside);
    return (all & kAllInside) == kAllInside;
}

#if defined(__x86_64__)
#define WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,bmi2")))

constexpr int32_t kLanes = 16;

// The direct formula for the lanes whose steps lie near a rounding edge, as the walk takes it.
// Out of line: inlined into a kernel built for newer processors, its multiplies and adds could
// be fused and round differently.
__attribute__((noinline)) void MapNearEdgeLanes(const TurnTerms& terms, Point c, int32_t left,
                                                int32_t y, uint32_t lanes, int32_t* sx,
                                                int32_t* sy) {
    for (; lanes; lanes &= lanes - 1) {
        int32_t i = __builtin_ctz(lanes);
        Point s = terms.Map(c, left + i, y);
        sx[i] = s.x, sy[i] = s.y;
    }
}

// What every step of a row shares.
struct WideShares {
    __m512i even, odd, margin, twoMargins;
    __m512i frameLeft, frameWidth, frameTop, frameHeight, lastRow, width;
    __m512i solidLeft, solidWidth, solidTop, solidHeight;
    __m512i low3, key, pack, compress;
};

WIDE_TARGET WideShares SharesOf(const FramedSource& f, const Rect& solid) {
    return {_mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30),
            _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31),
            _mm512_set1_epi32(int32_t(TurnedRowWalk::kEdgeMargin)),
            _mm512_set1_epi32(int32_t(2 * TurnedRowWalk::kEdgeMargin)),
            _mm512_set1_epi32(f.frame.left),
            _mm512_set1_epi32(int32_t(f.frameWidth)),
            _mm512_set1_epi32(f.frame.top),
            _mm512_set1_epi32(int32_t(f.frameHeight)),
            _mm512_set1_epi32(f.lastRow),
            _mm512_set1_epi32(int32_t(f.width)),
            _mm512_set1_epi32(solid.left),
            _mm512_set1_epi32(std::max(solid.right - solid.left, 0)),
            _mm512_set1_epi32(solid.top),
            _mm512_set1_epi32(std::max(solid.bottom - solid.top, 0)),
            _mm512_set1_epi32(0xFFFFFF),
            _mm512_set1_epi32(f.key[0] | f.key[1] << 8 | f.key[2] << 16),
            _mm512_broadcast_i32x4(
                _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)),
            _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15)};
}

// The walk's u or v of sixteen columns as the whole parts (`odd` dwords) or the fractions.
WIDE_TARGET inline __m512i Dwords(__m512i low, __m512i high, __m512i which) {
    return _mm512_permutex2var_epi32(low, which, high);
}

WIDE_TARGET inline __mmask16 NearEdgeLanes(const WideShares& s, __mmask16 active, __m512i low,
                                           __m512i high) {
    __m512i fraction = Dwords(low, high, s.even);
    return _mm512_mask_cmplt_epu32_mask(active, _mm512_add_epi32(fraction, s.margin), s.twoMargins);
}

WIDE_TARGET inline __m128i FourPixels(const uint8_t* image, const uint32_t* pixel) {
    auto at = [&](int32_t k) {
        int32_t p;
        std::memcpy(&p, image + size_t(pixel[k]) * kBytesPerPixel, 4);
        return p;
    };
    __m128i v = _mm_cvtsi32_si128(at(0));
    v = _mm_insert_epi32(v, at(1), 1);
    v = _mm_insert_epi32(v, at(2), 2);
    return _mm_insert_epi32(v, at(3), 3);
}

WIDE_TARGET inline __m512i SixteenPixels(const uint8_t* image, const uint32_t* pixel) {
    __m512i v = _mm512_castsi128_si512(FourPixels(image, pixel));
    v = _mm512_inserti32x4(v, FourPixels(image, pixel + 4), 1);
    v = _mm512_inserti32x4(v, FourPixels(image, pixel + 8), 2);
    return _mm512_inserti32x4(v, FourPixels(image, pixel + 12), 3);
}

// The walk's fixed-point values of sixteen columns at once, and their steps.
struct WideWalk {
    __m512i u0, u1, v0, v1, du, dv;
};

WIDE_TARGET WideWalk StartWideWalk(const TurnedRowWalk::Steps& steps) {
    int64_t u[kLanes], v[kLanes];
    for (int32_t k = 0; k < kLanes; ++k)
        u[k] = steps.u + k * steps.du, v[k] = steps.v + k * steps.dv;
    return {_mm512_loadu_si512(u),
            _mm512_loadu_si512(u + 8),
            _mm512_loadu_si512(v),
            _mm512_loadu_si512(v + 8),
            _mm512_set1_epi64(kLanes * steps.du),
            _mm512_set1_epi64(kLanes * steps.dv)};
}

// Columns a pass of the row takes: their sources first, then the loads of them, which read the
// sources back from memory instead of taking them out of the vectors lane by lane.
constexpr int32_t kChunk = 16 * kLanes;

struct ChunkSources {
    alignas(64) uint32_t pixel[kChunk]; // 0 outside the frame's rectangle
    __mmask16 inFrame[kChunk / kLanes];
    __mmask16 inSolid[kChunk / kLanes]; // shown by their plane bytes without reading them
};

// The sources of columns left + i .. left + i + n - 1.
WIDE_TARGET void FindChunkSources(const WideShares& s, WideWalk& w, const TurnTerms& terms, Point c,
                                  int32_t left, int32_t y, int32_t i, int32_t n,
                                  ChunkSources& out) {
    for (int32_t j = 0; j < n; j += kLanes) {
        __mmask16 active = n - j >= kLanes ? 0xFFFF : __mmask16((1u << (n - j)) - 1);
        __m512i sx = Dwords(w.u0, w.u1, s.odd), sy = Dwords(w.v0, w.v1, s.odd);
        __mmask16 near =
            NearEdgeLanes(s, active, w.u0, w.u1) | NearEdgeLanes(s, active, w.v0, w.v1);
        w.u0 = _mm512_add_epi64(w.u0, w.du), w.u1 = _mm512_add_epi64(w.u1, w.du);
        w.v0 = _mm512_add_epi64(w.v0, w.dv), w.v1 = _mm512_add_epi64(w.v1, w.dv);
        if (near) {
            alignas(64) int32_t xs[kLanes], ys[kLanes];
            _mm512_store_si512(xs, sx), _mm512_store_si512(ys, sy);
            MapNearEdgeLanes(terms, c, left + i + j, y, near, xs, ys);
            sx = _mm512_load_si512(xs), sy = _mm512_load_si512(ys);
        }
        __mmask16 inFrame =
            _mm512_mask_cmplt_epu32_mask(active, _mm512_sub_epi32(sx, s.frameLeft), s.frameWidth) &
            _mm512_cmplt_epu32_mask(_mm512_sub_epi32(sy, s.frameTop), s.frameHeight);
        __m512i at =
            _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(s.lastRow, sy), s.width), sx);
        _mm512_store_si512(out.pixel + j, _mm512_maskz_mov_epi32(inFrame, at));
        out.inFrame[j / kLanes] = inFrame;
        out.inSolid[j / kLanes] =
            _mm512_mask_cmplt_epu32_mask(inFrame, _mm512_sub_epi32(sx, s.solidLeft), s.solidWidth) &
            _mm512_cmplt_epu32_mask(_mm512_sub_epi32(sy, s.solidTop), s.solidHeight);
    }
}

// The bytes of the first n lanes, up to sixteen.
inline __mmask64 LaneBytes(int32_t n) {
    return n >= kLanes ? (1ull << 48) - 1 : (1ull << (3 * n)) - 1;
}

// The n pixels under the columns with the shown ones of their sources over them; the
// processor's gathers take longer than these loads one by one.
WIDE_TARGET void LayChunk(const WideShares& s, const FramedSource& framed,
                          const ChunkSources& sources, int32_t n, const uint8_t* under,
                          uint8_t* out) {
    for (int32_t j = 0; j < n; j += kLanes) {
        const size_t at = size_t(j) * kBytesPerPixel;
        const __mmask64 lanes = LaneBytes(n - j);
        const __mmask16 inFrame = sources.inFrame[j / kLanes];
        const uint32_t* pixel = sources.pixel + j;
        __mmask16 shown = sources.inSolid[j / kLanes];
        if (__mmask16 ask = inFrame & ~shown) {
            uint32_t inside = 0;
            for (int32_t k = 0; k < kLanes; ++k)
                inside |= (framed.plane[pixel[k]] & kFrameInside ? 1u : 0u) << k;
            shown |= ask & __mmask16(inside);
        }
        if (!shown) {
            _mm512_mask_storeu_epi8(out + at, lanes, _mm512_maskz_loadu_epi8(lanes, under + at));
            continue;
        }
        __m512i pixels = SixteenPixels(framed.image, pixel);
        if (framed.keyed)
            shown = _mm512_mask_cmpneq_epi32_mask(shown, _mm512_and_si512(pixels, s.low3), s.key);
        __m512i packed = _mm512_permutexvar_epi32(s.compress, _mm512_shuffle_epi8(pixels, s.pack));
        // Each lane's bit three times over, for its three bytes; a row all shown reads nothing
        // under it.
        const __mmask64 shownBytes = _pdep_u64(shown, 0x249249249249ull) * 7;
        if (shownBytes != lanes)
            packed = _mm512_mask_mov_epi8(_mm512_maskz_loadu_epi8(lanes, under + at), shownBytes,
                                          packed);
        _mm512_mask_storeu_epi8(out + at, lanes, packed);
    }
}

// Sixteen columns a step: the walk's values for all of them at once, the shown ones stored
// under a byte mask. Four-byte loads of the pixels stay inside the image, which has a spare row
// above its top row.
WIDE_TARGET void LayWide(const TurnTerms& terms, Point c, int32_t left, int32_t y, int32_t count,
                         const Rect& solid, const uint8_t* under, uint8_t* out) {
    if (ImagePixelCount() * kBytesPerPixel > size_t(INT32_MAX)) {
        LayOneByOne(terms, c, left, y, count, solid, under, out);
        return;
    }
    const FramedSource framed = FramedSource::Now();
    const WideShares s = SharesOf(framed, solid);
    WideWalk w = StartWideWalk(TurnedRowWalk(terms, c, left, y).Now());
    ChunkSources sources;
    for (int32_t i = 0; i < count; i += kChunk) {
        int32_t n = std::min(kChunk, count - i);
        FindChunkSources(s, w, terms, c, left, y, i, n, sources);
        size_t at = size_t(i) * kBytesPerPixel;
        LayChunk(s, framed, sources, n, under + at, out + at);
    }
}
#endif

struct KernelList {
    TurnedFrameRowKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"one by one", LayOneByOne};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512", LayWide};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

void LayTurnedFrameRow(const TurnTerms& terms, Point c, int32_t left, int32_t y, int32_t count,
                       const Rect& solid, const uint8_t* under, uint8_t* out) {
    static const TurnedFrameRowKernel chosen = Kernels().kernels[Kernels().count - 1].lay;
    chosen(terms, c, left, y, count, solid, under, out);
}

Rect SolidTurnedSources(const TurnTerms& terms, Point c, const Rect& targets) {
    const Rect& f = g_FrameRect;
    if (f.left == -1 || targets.right <= targets.left || targets.bottom <= targets.top) return {};
    // The sources of a rectangle's corners bound all of its sources, give or take the rounding.
    Rect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t x : {targets.left, targets.right - 1})
        for (int32_t y : {targets.top, targets.bottom - 1}) {
            Point s = terms.Map(c, x, y);
            box = {std::min(box.left, s.x), std::min(box.top, s.y), std::max(box.right, s.x),
                   std::max(box.bottom, s.y)};
        }
    box = {std::max(box.left - 1, f.left), std::max(box.top - 1, f.top),
           std::min(box.right + 2, f.right), std::min(box.bottom + 2, f.bottom)};
    if (box.right <= box.left || box.bottom <= box.top) return {};
    for (int32_t y = box.top; y < box.bottom; ++y)
        if (!AllInside(g_FramePlane + ImagePixelIndex(box.left, y), box.right - box.left))
            return {};
    return box;
}

const TurnedFrameRowKernelInfo* AvailableTurnedFrameRowKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

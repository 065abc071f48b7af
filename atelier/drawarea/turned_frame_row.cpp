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

void LayBlockOneByOne(const TurnTerms& terms, Point c, const Rect& block, const Rect& solid,
                      uint8_t* out, int32_t strideBytes) {
    const int32_t count = block.right - block.left;
    for (int32_t y = block.bottom - 1; y >= block.top; --y, out += strideBytes)
        LayOneByOne(terms, c, block.left, y, count, solid,
                    g_ImageBits + ImagePixelIndex(block.left, y) * kBytesPerPixel, out);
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

// The unclipped box (right and bottom exclusive) that holds every source of `targets`.
Rect SourceBox(const TurnTerms& terms, Point c, const Rect& targets) {
    // The sources of a rectangle's corners bound all of its sources, give or take the rounding.
    Rect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t x : {targets.left, targets.right - 1})
        for (int32_t y : {targets.top, targets.bottom - 1}) {
            Point s = terms.Map(c, x, y);
            box = {std::min(box.left, s.x), std::min(box.top, s.y), std::max(box.right, s.x),
                   std::max(box.bottom, s.y)};
        }
    return {box.left - 1, box.top - 1, box.right + 2, box.bottom + 2};
}

int Holds(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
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

// Four bytes at each of four places, the places given as multiples of kScale bytes.
template <size_t kScale>
WIDE_TARGET inline __m128i FourAt(const uint8_t* image, const uint32_t* place) {
    auto at = [&](int32_t k) {
        int32_t p;
        std::memcpy(&p, image + size_t(place[k]) * kScale, 4);
        return p;
    };
    __m128i v = _mm_cvtsi32_si128(at(0));
    v = _mm_insert_epi32(v, at(1), 1);
    v = _mm_insert_epi32(v, at(2), 2);
    return _mm_insert_epi32(v, at(3), 3);
}

template <size_t kScale>
WIDE_TARGET inline __m512i SixteenAt(const uint8_t* image, const uint32_t* place) {
    __m512i v = _mm512_castsi128_si512(FourAt<kScale>(image, place));
    v = _mm512_inserti32x4(v, FourAt<kScale>(image, place + 4), 1);
    v = _mm512_inserti32x4(v, FourAt<kScale>(image, place + 8), 2);
    return _mm512_inserti32x4(v, FourAt<kScale>(image, place + 12), 3);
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

// Sixteen 4-byte pixels packed to 48 bytes; both kernels' shares hold the same tables.
template <typename Shares>
WIDE_TARGET inline __m512i PackedPixels(const Shares& s, __m512i pixels) {
    return _mm512_permutexvar_epi32(s.compress, _mm512_shuffle_epi8(pixels, s.pack));
}

// The shown lanes' pixels (less the transparent colour where keyed) over the row under them.
template <typename Shares>
WIDE_TARGET inline void LayShownLanes(const Shares& s, int keyed, __m512i pixels, __mmask16 shown,
                                      __mmask64 lanes, const uint8_t* under, uint8_t* out) {
    if (keyed)
        shown = _mm512_mask_cmpneq_epi32_mask(shown, _mm512_and_si512(pixels, s.low3), s.key);
    __m512i packed = PackedPixels(s, pixels);
    // Each lane's bit three times over, for its three bytes; a row all shown reads nothing
    // under it.
    const __mmask64 shownBytes = _pdep_u64(shown, 0x249249249249ull) * 7;
    if (shownBytes != lanes)
        packed = _mm512_mask_mov_epi8(_mm512_maskz_loadu_epi8(lanes, under), shownBytes, packed);
    _mm512_mask_storeu_epi8(out, lanes, packed);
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
        LayShownLanes(s, framed.keyed, SixteenAt<kBytesPerPixel>(framed.image, pixel), shown, lanes,
                      under + at, out + at);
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

// A tile's target columns and rows: the source lines its rows share stay in the first-level
// cache from one row to the next, where whole view rows, each turned across hundreds of source
// rows, would fetch them all again.
constexpr int32_t kTileColumns = 64, kTileRows = 16;
constexpr int32_t kTileVectors = kTileColumns / kLanes;
// A tile's u and v are kept relative to the whole source point of its first column and row,
// with 24 fraction bits: a tile's sources lie less than 128 pixels from its first one each way,
// and the 2^-24 error of each of its row steps stays far below the walk's margin.
constexpr int32_t kTileFractionBits = 24;
constexpr uint32_t kTileEdgeMargin = TurnedRowWalk::kEdgeMargin >> (32 - kTileFractionBits);
static_assert(kTileColumns + kTileRows + 2 < 128);

// What every tile of a block shares.
struct TileShares {
    __m512i margin, nearBits, negWidth, low3, key, pack, compress;
    const uint8_t* image;
    const uint8_t* plane;
    int keyed;
};

WIDE_TARGET TileShares TileSharesOf(const FramedSource& f) {
    return {
        _mm512_set1_epi32(int32_t(kTileEdgeMargin)),
        // (f + margin) has none of these bits exactly when f lies within the margin of a
        // whole number.
        _mm512_set1_epi32(int32_t(((1u << kTileFractionBits) - 1) & ~(2 * kTileEdgeMargin - 1))),
        _mm512_set1_epi32(-int32_t(f.width)), _mm512_set1_epi32(0xFFFFFF),
        _mm512_set1_epi32(f.key[0] | f.key[1] << 8 | f.key[2] << 16),
        _mm512_broadcast_i32x4(
            _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1)),
        _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15), f.image, f.plane,
        f.keyed};
}

// One tile: its walk, and what its lanes compare their sources with, relative to `origin`.
struct Tile {
    __m512i u[kTileVectors], v[kTileVectors], downU, downV;
    __m512i frameLeft, frameWidth, frameTop, frameHeight, solidLeft, solidWidth, solidTop,
        solidHeight, pixelBase;
    Point origin;
    int32_t left, columns;
    // Every source of the tile lies in the solid box: no lane needs its rectangle tests.
    int solidThroughout;
};

WIDE_TARGET void StartTile(const TurnTerms& terms, Point c, const FramedSource& f,
                           const Rect& solid, const Rect& targets, Tile& t) {
    const TurnedRowWalk::Steps st = TurnedRowWalk(terms, c, targets.left, targets.top).Now();
    const TurnedRowWalk::RowSteps down = TurnedRowWalk::Down(terms);
    t.origin = {int32_t(st.u >> 32), int32_t(st.v >> 32)};
    const int64_t u = st.u - (int64_t(t.origin.x) << 32), v = st.v - (int64_t(t.origin.y) << 32);
    constexpr int32_t kShift = 32 - kTileFractionBits;
    for (int32_t j = 0; j < kTileVectors; ++j) {
        alignas(64) int32_t us[kLanes], vs[kLanes];
        for (int32_t k = 0; k < kLanes; ++k) {
            int64_t step = j * kLanes + k;
            us[k] = int32_t((u + step * st.du) >> kShift);
            vs[k] = int32_t((v + step * st.dv) >> kShift);
        }
        t.u[j] = _mm512_load_si512(us), t.v[j] = _mm512_load_si512(vs);
    }
    t.downU = _mm512_set1_epi32(int32_t((down.du + (1 << (kShift - 1))) >> kShift));
    t.downV = _mm512_set1_epi32(int32_t((down.dv + (1 << (kShift - 1))) >> kShift));
    t.frameLeft = _mm512_set1_epi32(f.frame.left - t.origin.x);
    t.frameWidth = _mm512_set1_epi32(int32_t(f.frameWidth));
    t.frameTop = _mm512_set1_epi32(f.frame.top - t.origin.y);
    t.frameHeight = _mm512_set1_epi32(int32_t(f.frameHeight));
    t.solidLeft = _mm512_set1_epi32(solid.left - t.origin.x);
    t.solidWidth = _mm512_set1_epi32(std::max(solid.right - solid.left, 0));
    t.solidTop = _mm512_set1_epi32(solid.top - t.origin.y);
    t.solidHeight = _mm512_set1_epi32(std::max(solid.bottom - solid.top, 0));
    // Wraps for origins outside the image; only lanes in the frame use it.
    t.pixelBase = _mm512_set1_epi32(
        int32_t(uint32_t(f.lastRow - t.origin.y) * uint32_t(f.width) + uint32_t(t.origin.x)));
    t.left = targets.left;
    t.columns = targets.right - targets.left;
    t.solidThroughout = Holds(solid, SourceBox(terms, c, targets));
}

// A whole tile's sources, found before any of them is loaded: the loads read them back from
// memory well after they were stored, instead of waiting for stores just made.
struct TileSources {
    alignas(64) uint32_t offset[kTileRows * kTileColumns]; // bytes; 0 outside the frame
    alignas(64) uint32_t pixel[kTileRows * kTileColumns];  // for the plane bytes
    __mmask16 inFrame[kTileRows * kTileVectors];
    __mmask16 inSolid[kTileRows * kTileVectors];
};

// The sources of the tile's row y (its walk's current row) into the slots from `slot` on.
WIDE_TARGET void FindTileRowSources(const TileShares& s, const Tile& t, const TurnTerms& terms,
                                    Point c, int32_t y, TileSources& out, int32_t slot) {
    for (int32_t j = 0; j * kLanes < t.columns; ++j) {
        const int32_t left = t.columns - j * kLanes;
        const __mmask16 active = left >= kLanes ? 0xFFFF : __mmask16((1u << left) - 1);
        __m512i sx = _mm512_srai_epi32(t.u[j], kTileFractionBits);
        __m512i sy = _mm512_srai_epi32(t.v[j], kTileFractionBits);
        const __mmask16 near =
            _mm512_mask_testn_epi32_mask(active, _mm512_add_epi32(t.u[j], s.margin), s.nearBits) |
            _mm512_mask_testn_epi32_mask(active, _mm512_add_epi32(t.v[j], s.margin), s.nearBits);
        if (near) {
            alignas(64) int32_t xs[kLanes], ys[kLanes];
            _mm512_store_si512(xs, _mm512_add_epi32(sx, _mm512_set1_epi32(t.origin.x)));
            _mm512_store_si512(ys, _mm512_add_epi32(sy, _mm512_set1_epi32(t.origin.y)));
            MapNearEdgeLanes(terms, c, t.left + j * kLanes, y, near, xs, ys);
            sx = _mm512_sub_epi32(_mm512_load_si512(xs), _mm512_set1_epi32(t.origin.x));
            sy = _mm512_sub_epi32(_mm512_load_si512(ys), _mm512_set1_epi32(t.origin.y));
        }
        const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(sy, s.negWidth), sx);
        const __m512i bytes = _mm512_add_epi32(at, _mm512_add_epi32(at, at));
        __mmask16 inFrame = active, inSolid = active;
        if (!t.solidThroughout) {
            inFrame = _mm512_mask_cmplt_epu32_mask(active, _mm512_sub_epi32(sx, t.frameLeft),
                                                   t.frameWidth) &
                      _mm512_cmplt_epu32_mask(_mm512_sub_epi32(sy, t.frameTop), t.frameHeight);
            inSolid = _mm512_mask_cmplt_epu32_mask(inFrame, _mm512_sub_epi32(sx, t.solidLeft),
                                                   t.solidWidth) &
                      _mm512_cmplt_epu32_mask(_mm512_sub_epi32(sy, t.solidTop), t.solidHeight);
            _mm512_store_si512(out.pixel + slot + j * kLanes,
                               _mm512_maskz_add_epi32(inFrame, at, t.pixelBase));
        }
        const __m512i byteBase =
            _mm512_add_epi32(t.pixelBase, _mm512_add_epi32(t.pixelBase, t.pixelBase));
        _mm512_store_si512(out.offset + slot + j * kLanes,
                           _mm512_maskz_add_epi32(inFrame, bytes, byteBase));
        out.inFrame[(slot / kLanes) + j] = inFrame;
        out.inSolid[(slot / kLanes) + j] = inSolid;
    }
}

// The tile's row from the slots at `slot`: the pixels under it with the shown sources over them.
WIDE_TARGET void LayTileRow(const TileShares& s, const Tile& t, const TileSources& sources,
                            int32_t slot, const uint8_t* under, uint8_t* out) {
    for (int32_t j = 0; j * kLanes < t.columns; ++j) {
        const size_t at = size_t(j) * kLanes * kBytesPerPixel;
        const __mmask64 lanes = LaneBytes(t.columns - j * kLanes);
        const int32_t group = slot / kLanes + j;
        const __mmask16 inFrame = sources.inFrame[group];
        __mmask16 shown = sources.inSolid[group];
        if (__mmask16 ask = inFrame & ~shown) {
            const uint32_t* pixel = sources.pixel + slot + j * kLanes;
            uint32_t inside = 0;
            for (int32_t k = 0; k < kLanes; ++k)
                inside |= (s.plane[pixel[k]] & kFrameInside ? 1u : 0u) << k;
            shown |= ask & __mmask16(inside);
        }
        if (!shown) {
            _mm512_mask_storeu_epi8(out + at, lanes, _mm512_maskz_loadu_epi8(lanes, under + at));
            continue;
        }
        LayShownLanes(s, s.keyed, SixteenAt<1>(s.image, sources.offset + slot + j * kLanes), shown,
                      lanes, under + at, out + at);
    }
}

// The same where every source shows whole: no masks to read and nothing of the row under it.
WIDE_TARGET void LayShownTileRow(const TileShares& s, const Tile& t, const TileSources& sources,
                                 int32_t slot, uint8_t* out) {
    for (int32_t j = 0; j * kLanes < t.columns; ++j) {
        __m512i packed = PackedPixels(s, SixteenAt<1>(s.image, sources.offset + slot + j * kLanes));
        _mm512_mask_storeu_epi8(out + size_t(j) * kLanes * kBytesPerPixel,
                                LaneBytes(t.columns - j * kLanes), packed);
    }
}

WIDE_TARGET void StepTileRow(Tile& t) {
    for (int32_t j = 0; j < kTileVectors; ++j) {
        t.u[j] = _mm512_add_epi32(t.u[j], t.downU);
        t.v[j] = _mm512_add_epi32(t.v[j], t.downV);
    }
}

WIDE_TARGET void LayWideBlock(const TurnTerms& terms, Point c, const Rect& block, const Rect& solid,
                              uint8_t* out, int32_t strideBytes) {
    if (ImagePixelCount() * kBytesPerPixel > size_t(INT32_MAX)) {
        LayBlockOneByOne(terms, c, block, solid, out, strideBytes);
        return;
    }
    const FramedSource framed = FramedSource::Now();
    const TileShares s = TileSharesOf(framed);
    Tile t;
    TileSources sources;
    for (int32_t top = block.top; top < block.bottom; top += kTileRows) {
        const int32_t bottom = std::min(top + kTileRows, block.bottom);
        for (int32_t left = block.left; left < block.right; left += kTileColumns) {
            const Rect targets = {left, top, std::min(left + kTileColumns, block.right), bottom};
            StartTile(terms, c, framed, solid, targets, t);
            uint8_t* to = out + size_t(block.bottom - 1 - top) * size_t(strideBytes) +
                          size_t(left - block.left) * kBytesPerPixel;
            for (int32_t y = top; y < bottom; ++y) {
                FindTileRowSources(s, t, terms, c, y, sources, (y - top) * kTileColumns);
                StepTileRow(t);
            }
            const int shownWhole = t.solidThroughout && !s.keyed;
            for (int32_t y = top; y < bottom; ++y, to -= strideBytes)
                if (shownWhole)
                    LayShownTileRow(s, t, sources, (y - top) * kTileColumns, to);
                else
                    LayTileRow(s, t, sources, (y - top) * kTileColumns,
                               framed.image + ImagePixelIndex(left, y) * kBytesPerPixel, to);
        }
    }
}
#endif

struct KernelList {
    TurnedFrameRowKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"one by one", LayOneByOne, LayBlockOneByOne};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512", LayWide, LayWideBlock};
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

void LayTurnedFrameBlock(const TurnTerms& terms, Point c, const Rect& block, const Rect& solid,
                         uint8_t* out, int32_t strideBytes) {
    static const TurnedFrameBlockKernel chosen = Kernels().kernels[Kernels().count - 1].layBlock;
    chosen(terms, c, block, solid, out, strideBytes);
}

Rect SolidTurnedSources(const TurnTerms& terms, Point c, const Rect& targets) {
    const Rect& f = g_FrameRect;
    if (f.left == -1 || targets.right <= targets.left || targets.bottom <= targets.top) return {};
    Rect box = SourceBox(terms, c, targets);
    box = {std::max(box.left, f.left), std::max(box.top, f.top), std::min(box.right, f.right),
           std::min(box.bottom, f.bottom)};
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

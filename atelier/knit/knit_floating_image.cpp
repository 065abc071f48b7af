#include "knit/knit_floating_image.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_tool_preview.h"
#include "shell/view_toggles.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

// The target's top-left, which the floating image's top-left pixel lies on.
Point g_Anchor = {0, 0};

// Row r (from the top) of the read planes: its stitches and values, and the columns it has;
// none where the planes stop short.
struct ReadRow {
    const uint8_t* stitches = nullptr;
    const uint8_t* values = nullptr;
    int32_t width = 0;
};

ReadRow ReadPlanesRow(int32_t r) {
    if (!g_ReadKnitStitchPlane || !g_ReadKnitValuePlane) return {};
    if (r < 0 || r >= g_ReadKnitHeight) return {};
    size_t e = size_t(g_ReadKnitHeight - 1 - r) * size_t(g_ReadKnitWidth);
    return {g_ReadKnitStitchPlane + e, g_ReadKnitValuePlane + 2 * e, g_ReadKnitWidth};
}

inline KnitShownPixel JerseyPixel(const uint8_t* bgr) {
    return {uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16, 0, 0, 0, 1};
}

KnitShownPixel FloatingPixel(const uint8_t* bgr, const ReadRow& row, int32_t c) {
    KnitShownPixel p = JerseyPixel(bgr);
    // Pixels the read planes do not reach lie as jersey, as the put-down lays them.
    if (c < 0 || c >= row.width) return p;
    p.stitch = row.stitches[c];
    p.column = row.values[2 * c];
    p.row = row.values[2 * c + 1];
    return p;
}

void ReachedPixelsPlain(const uint8_t* bgr, const uint8_t* stitches, const uint8_t* values,
                        int32_t count, KnitShownPixel* out) {
    for (int32_t j = 0; j < count; ++j, bgr += 3, values += 2)
        out[j] = {uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16, stitches[j],
                  values[0], values[1], 1};
}

#if defined(__x86_64__)
#define WIDE_TARGET __attribute__((target("avx512bw,avx512vl,avx512vbmi,bmi2")))

// Eight pixels a step: their colour bytes in lanes 0 .. 23, stitches in 32 .. 39 and places in
// 48 .. 63 of one register, laid out as records by one byte permute.
struct RecordLanes {
    __m512i index;
    __mmask64 taken; // the record bytes the permute fills; the others 0, and the table byte 1
    RecordLanes() : taken(0) {
        alignas(64) uint8_t lane[64];
        for (int32_t j = 0; j < 8; ++j) {
            uint8_t* r = lane + 8 * j;
            r[0] = uint8_t(3 * j), r[1] = uint8_t(3 * j + 1), r[2] = uint8_t(3 * j + 2);
            r[3] = r[7] = 0;
            r[4] = uint8_t(32 + j), r[5] = uint8_t(48 + 2 * j), r[6] = uint8_t(49 + 2 * j);
            taken |= __mmask64(0x77) << (8 * j);
        }
        std::memcpy(&index, lane, sizeof lane);
    }
};

WIDE_TARGET inline __m512i EightRecords(const RecordLanes& lanes, __m256i bgr, __m128i stitches,
                                        __m128i values) {
    __m512i bytes = _mm512_inserti32x4(_mm512_castsi256_si512(bgr), stitches, 2);
    bytes = _mm512_inserti32x4(bytes, values, 3);
    return _mm512_or_si512(_mm512_maskz_permutexvar_epi8(lanes.taken, lanes.index, bytes),
                           _mm512_set1_epi64(int64_t(1) << 56));
}

WIDE_TARGET void ReachedPixelsAvx512(const uint8_t* bgr, const uint8_t* stitches,
                                     const uint8_t* values, int32_t count, KnitShownPixel* out) {
    static const RecordLanes lanes;
    int32_t j = 0;
    for (; j + 8 <= count; j += 8)
        _mm512_storeu_si512(
            out + j,
            EightRecords(lanes, _mm256_maskz_loadu_epi8(0xFFFFFF, bgr + 3 * j),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(stitches + j)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 2 * j))));
    const uint32_t n = uint32_t(count - j);
    if (!n) return;
    const __m512i records =
        EightRecords(lanes, _mm256_maskz_loadu_epi8(_bzhi_u32(~0u, 3 * n), bgr + 3 * j),
                     _mm_maskz_loadu_epi8(__mmask16(_bzhi_u32(~0u, n)), stitches + j),
                     _mm_maskz_loadu_epi8(__mmask16(_bzhi_u32(~0u, 2 * n)), values + 2 * j));
    _mm512_mask_storeu_epi64(out + j, __mmask8(_bzhi_u32(~0u, n)), records);
}
#endif

struct KernelList {
    FloatingPixelsKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"baseline", ReachedPixelsPlain};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512vbmi", ReachedPixelsAvx512};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

// A run of pixels all inside: those the read planes reach with their stitches and places, the
// others as jersey.
void AllFloating(const uint8_t* colour, const ReadRow& row, int32_t c0, int32_t count,
                 KnitShownPixel* out) {
    static const FloatingPixelsKernel reached = Kernels().kernels[Kernels().count - 1].kernel;
    const int32_t from = std::clamp(-c0, 0, count), to = std::clamp(row.width - c0, from, count);
    for (int32_t j = 0; j < from; ++j)
        out[j] = JerseyPixel(colour + 3 * j);
    if (to > from)
        reached(colour + 3 * from, row.stitches + c0 + from, row.values + 2 * (c0 + from),
                to - from, out + from);
    for (int32_t j = to; j < count; ++j)
        out[j] = JerseyPixel(colour + 3 * j);
}

void FloatingImageRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    int32_t r = y - g_Anchor.y, c0 = left - g_Anchor.x;
    const uint8_t* colour = FloatRow(r) + size_t(c0) * 3;
    const uint8_t* shape = FloatShapeRow(r);
    const ReadRow row = ReadPlanesRow(r);
    const int keyed = g_TransparencyOn; // the per-pixel test only while transparency is on
    if (!shape && !keyed) return AllFloating(colour, row, c0, count, out);
    size_t own = ImagePixelIndex(left, y);
    for (int32_t j = 0; j < count; ++j, colour += 3) {
        int32_t c = c0 + j;
        int inside = (!shape || shape[c]) && !(keyed && KnitSkipsTransparent(colour));
        out[j] = inside ? FloatingPixel(colour, row, c) : KnitImagePixel(own + size_t(j));
    }
}

} // namespace

void KnitDrawFloatingImageCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    if (!g_FloatBitmap.bits) return;
    g_Anchor = {whole.left, whole.top};
    // Knit S2's cells are all stitch cells: its cell drawers take over inside RenderKnitCells.
    int flat = g_WorkMode == 2 && EffectiveZoomLevel() == 3;
    RenderKnitCells(block, stride, visible, cw, ch, flat, FloatingImageRule);
}

const FloatingPixelsKernelInfo* AvailableFloatingPixelsKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

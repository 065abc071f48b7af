#include "knit/shaded_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void ShadePixels(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, int32_t count,
                 uint32_t colour, uint32_t below) {
    for (int32_t x = 0; x < count; ++x, pixel += 3, out += 3) {
        uint32_t c = mask[x] == kMaskStitch ? colour : below;
        out[0] = ShadeValue(uint8_t(c), pixel[0]);
        out[1] = ShadeValue(uint8_t(c >> 8), pixel[1]);
        out[2] = ShadeValue(uint8_t(c >> 16), pixel[2]);
    }
}

void ShadeSplitPixels(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, uint8_t* above,
                      int32_t count, uint32_t colour) {
    for (int32_t x = 0; x < count; ++x, pixel += 3) {
        uint8_t* at = (mask[x] == kMaskStitch ? out : above) + x * 3;
        at[0] = ShadeValue(uint8_t(colour), pixel[0]);
        at[1] = ShadeValue(uint8_t(colour >> 8), pixel[1]);
        at[2] = ShadeValue(uint8_t(colour >> 16), pixel[2]);
    }
}

#if defined(__x86_64__)

// The three channel levels of a colour laid over 24 byte lanes, Blue first.
struct Levels {
    __m128i lane[3];
};

Levels LevelsOf(uint32_t c) {
    short b = short(c & 255), g = short(c >> 8 & 255), r = short(c >> 16 & 255);
    return {{_mm_setr_epi16(b, g, r, b, g, r, b, g), _mm_setr_epi16(r, b, g, r, b, g, r, b),
             _mm_setr_epi16(g, r, b, g, r, b, g, r)}};
}

// For each of the 256 patterns of stitch pixels among eight, their 24 byte lanes: all ones
// where a lane belongs to a stitch pixel.
struct OwnLaneTable {
    __m128i lanes[256][3];
    OwnLaneTable() {
        for (int bits = 0; bits < 256; ++bits) {
            alignas(16) uint16_t lane[24];
            for (int i = 0; i < 24; ++i)
                lane[i] = (bits >> (i / 3)) & 1 ? 0xFFFF : 0;
            for (int j = 0; j < 3; ++j)
                lanes[bits][j] = _mm_load_si128(reinterpret_cast<const __m128i*>(lane + 8 * j));
        }
    }
};

const OwnLaneTable& OwnLanes() {
    static const OwnLaneTable table;
    return table;
}

// ⌊k × P / 255⌋ in each lane: k × P stays below 2^16, and (x × 0x8081) >> 23 is x / 255
// for every such x.
inline __m128i Shade(__m128i level, __m128i value) {
    __m128i product = _mm_mullo_epi16(level, value);
    return _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(short(0x8081))), 7);
}

inline __m128i Pick(__m128i own, __m128i under, __m128i select) {
    return _mm_or_si128(_mm_and_si128(select, own), _mm_andnot_si128(select, under));
}

// Eight pixels: 24 picture bytes in, 24 shaded bytes out.
inline void ShadeEight(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, const Levels& own,
                       const Levels& under, const OwnLaneTable& table) {
    const __m128i zero = _mm_setzero_si128();
    __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask));
    int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(m, zero)) & 0xFF;
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 16));
    const __m128i values[3] = {_mm_unpacklo_epi8(low, zero), _mm_unpackhi_epi8(low, zero),
                               _mm_unpacklo_epi8(high, zero)};
    __m128i shaded[3];
    for (int j = 0; j < 3; ++j)
        shaded[j] = Shade(Pick(own.lane[j], under.lane[j], table.lanes[bits][j]), values[j]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(shaded[0], shaded[1]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_packus_epi16(shaded[2], zero));
}

void ShadeRowsSse2(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour,
                   uint32_t below) {
    const OwnLaneTable& table = OwnLanes();
    Levels own = LevelsOf(colour), under = LevelsOf(below);
    const uint8_t* pixel = pic.pixels;
    const uint8_t* mask = pic.mask;
    for (int32_t r = 0; r < pic.height; ++r, pixel += pic.width * 3, mask += pic.width) {
        uint8_t* out = cell + int64_t(r) * stride;
        int32_t x = 0;
        for (; x + 8 <= pic.width; x += 8)
            ShadeEight(pixel + x * 3, mask + x, out + x * 3, own, under, table);
        ShadePixels(pixel + x * 3, mask + x, out + x * 3, pic.width - x, colour, below);
    }
}

// Eight pixels shaded in one colour, each written to `out` or `above` by its class; the other
// destination's bytes are loaded and stored back unchanged.
inline void ShadeEightSplit(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, uint8_t* above,
                            const Levels& own, const OwnLaneTable& table) {
    const __m128i zero = _mm_setzero_si128();
    __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask));
    int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(m, zero)) & 0xFF;
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 16));
    __m128i shadedLow = _mm_packus_epi16(Shade(own.lane[0], _mm_unpacklo_epi8(low, zero)),
                                         Shade(own.lane[1], _mm_unpackhi_epi8(low, zero)));
    __m128i shadedHigh = _mm_packus_epi16(Shade(own.lane[2], _mm_unpacklo_epi8(high, zero)), zero);
    const __m128i* lanes = table.lanes[bits];
    __m128i selectLow = _mm_packs_epi16(lanes[0], lanes[1]);
    __m128i selectHigh = _mm_packs_epi16(lanes[2], zero);
    auto* outLow = reinterpret_cast<__m128i*>(out);
    auto* outHigh = reinterpret_cast<__m128i*>(out + 16);
    auto* aboveLow = reinterpret_cast<__m128i*>(above);
    auto* aboveHigh = reinterpret_cast<__m128i*>(above + 16);
    _mm_storeu_si128(outLow, Pick(shadedLow, _mm_loadu_si128(outLow), selectLow));
    _mm_storel_epi64(outHigh, Pick(shadedHigh, _mm_loadl_epi64(outHigh), selectHigh));
    _mm_storeu_si128(aboveLow, Pick(_mm_loadu_si128(aboveLow), shadedLow, selectLow));
    _mm_storel_epi64(aboveHigh, Pick(_mm_loadl_epi64(aboveHigh), shadedHigh, selectHigh));
}

void ShadeSplitSse2(const StitchPicture& pic, uint8_t* cell, int32_t stride, int32_t maskOffset,
                    uint32_t colour) {
    const OwnLaneTable& table = OwnLanes();
    Levels own = LevelsOf(colour);
    const uint8_t* pixel = pic.pixels;
    const uint8_t* mask = pic.mask;
    for (int32_t r = 0; r < pic.height; ++r, pixel += pic.width * 3, mask += pic.width) {
        uint8_t* out = cell + int64_t(r) * stride;
        uint8_t* above = out + maskOffset;
        int32_t x = 0;
        for (; x + 8 <= pic.width; x += 8)
            ShadeEightSplit(pixel + x * 3, mask + x, out + x * 3, above + x * 3, own, table);
        ShadeSplitPixels(pixel + x * 3, mask + x, out + x * 3, above + x * 3, pic.width - x,
                         colour);
    }
}

#define WIDE_TARGET __attribute__((target("avx512bw,avx512vl,bmi2")))

// The 32 words narrowed to bytes in a register. The compiler would otherwise fold the
// narrowing into the masked store that follows, and the narrowing store itself is slow.
WIDE_TARGET inline __m256i NarrowInRegister(__m512i words) {
    __m256i narrow = _mm512_maskz_cvtepi16_epi8(~__mmask32(0), words);
    asm("" : "+v"(narrow));
    return narrow;
}

// A colour's channel levels over 32 lanes, Blue, Green, Red and again.
WIDE_TARGET __m512i WideLevelsOf(uint32_t c) {
    const __m512i channel = _mm512_set_epi16(1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2,
                                             1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0);
    __m128i bgr = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(int(c)));
    return _mm512_permutexvar_epi16(channel, _mm512_castsi128_si512(bgr));
}

// Up to ten pixels of a picture row shaded, `pixels` masking the pixels taken and `bytes`
// their lanes, so that nothing beyond them is read; `stitch` holds the lanes of stitch pixels.
struct WideRow {
    __m256i shaded;
    __mmask32 stitch;
};

WIDE_TARGET inline WideRow ShadeWideRow(const uint8_t* pixel, const uint8_t* mask, __mmask16 pixels,
                                        __mmask32 bytes, __m512i own, __m512i under) {
    __m128i classes = _mm_maskz_loadu_epi8(pixels, mask);
    uint32_t stitch = _mm_mask_testn_epi8_mask(pixels, classes, classes);
    uint32_t spread = _pdep_u32(stitch, 0x09249249u); // each pixel's bit to its Blue lane
    __mmask32 select = spread | spread << 1 | spread << 2;
    __m512i values = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(bytes, pixel));
    __m512i level = _mm512_mask_blend_epi16(select, under, own);
    __m512i product = _mm512_mullo_epi16(level, values);
    __m512i shaded =
        _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(short(0x8081))), 7);
    return {NarrowInRegister(shaded), select};
}

// Ten pixels a step (30 lanes), the last step masked to what is left of the row, so that
// nothing beyond the row is read or written; each step down all rows, its masks made once.
// Split stores the stitch lanes at the cell and the others maskOffset on; FixedWidth names
// the width of zoom 4's pictures, one step a row.
template <bool Split, int32_t FixedWidth>
WIDE_TARGET inline void ShadeWide(const StitchPicture& pic, uint8_t* cell, int32_t stride,
                                  int32_t maskOffset, __m512i own, __m512i under) {
    const int32_t width = FixedWidth ? FixedWidth : pic.width;
    for (int32_t x = 0; x < width; x += 10) {
        int32_t n = width - x < 10 ? width - x : 10;
        const __mmask16 pixels = __mmask16((1u << n) - 1);
        const __mmask32 bytes = __mmask32((1u << (3 * n)) - 1);
        const uint8_t* pixel = pic.pixels + x * 3;
        const uint8_t* mask = pic.mask + x;
        uint8_t* out = cell + x * 3;
        for (int32_t r = 0; r < pic.height; ++r, pixel += width * 3, mask += width) {
            WideRow w = ShadeWideRow(pixel, mask, pixels, bytes, own, under);
            uint8_t* row = out + int64_t(r) * stride;
            if (!Split) {
                _mm256_mask_storeu_epi8(row, bytes, w.shaded);
                continue;
            }
            _mm256_mask_storeu_epi8(row, bytes & w.stitch, w.shaded);
            _mm256_mask_storeu_epi8(row + maskOffset, bytes & ~w.stitch, w.shaded);
        }
    }
}

WIDE_TARGET void ShadeRowsAvx512(const StitchPicture& pic, uint8_t* cell, int32_t stride,
                                 uint32_t colour, uint32_t below) {
    const __m512i own = WideLevelsOf(colour), under = WideLevelsOf(below);
    if (pic.width == 8) return ShadeWide<false, 8>(pic, cell, stride, 0, own, under);
    ShadeWide<false, 0>(pic, cell, stride, 0, own, under);
}

// One colour over every lane: each row's stitch bytes go to the cell, the others to the cell
// above, by byte masks, so nothing else is touched.
WIDE_TARGET void ShadeSplitAvx512(const StitchPicture& pic, uint8_t* cell, int32_t stride,
                                  int32_t maskOffset, uint32_t colour) {
    const __m512i own = WideLevelsOf(colour);
    if (pic.width == 8) return ShadeWide<true, 8>(pic, cell, stride, maskOffset, own, own);
    ShadeWide<true, 0>(pic, cell, stride, maskOffset, own, own);
}

#else

void ShadeSplitPortable(const StitchPicture& pic, uint8_t* cell, int32_t stride, int32_t maskOffset,
                        uint32_t colour) {
    for (int32_t r = 0; r < pic.height; ++r) {
        uint8_t* out = cell + int64_t(r) * stride;
        ShadeSplitPixels(pic.pixels + int64_t(r) * pic.width * 3, pic.mask + int64_t(r) * pic.width,
                         out, out + maskOffset, pic.width, colour);
    }
}

void ShadeRowsPortable(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour,
                       uint32_t below) {
    for (int32_t r = 0; r < pic.height; ++r)
        ShadePixels(pic.pixels + int64_t(r) * pic.width * 3, pic.mask + int64_t(r) * pic.width,
                    cell + int64_t(r) * stride, pic.width, colour, below);
}

#endif

struct KernelList {
    ShadeRowsKernelInfo kernels[2];
    int count = 0;
    KernelList() {
#if defined(__x86_64__)
        kernels[count++] = {"sse2", ShadeRowsSse2, ShadeSplitSse2};
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512bw", ShadeRowsAvx512, ShadeSplitAvx512};
#else
        kernels[count++] = {"portable", ShadeRowsPortable, ShadeSplitPortable};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const ShadeRowsKernelInfo* AvailableShadeRowsKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void ShadeTwoColourRows(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour,
                        uint32_t below) {
    static const ShadeRowsKernel chosen = Kernels().kernels[Kernels().count - 1].shade;
    chosen(pic, cell, stride, colour, below);
}

void ShadeSplitRows(const StitchPicture& pic, uint8_t* cell, int32_t stride, int32_t maskOffset,
                    uint32_t colour) {
    static const ShadeSplitKernel chosen = Kernels().kernels[Kernels().count - 1].split;
    chosen(pic, cell, stride, maskOffset, colour);
}

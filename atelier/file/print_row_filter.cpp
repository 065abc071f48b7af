#include "file/print_row_filter.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

static_assert(std::endian::native == std::endian::little, "the run scan reads bytes in order");

// Bytes p .. p + 7 against the eight from three before: how many lead equal, 8 for all.
int32_t LeadingRepeatBytes(const uint8_t* p) {
    uint64_t d = Load8(p) ^ Load8(p - 3);
    return d ? std::countr_zero(d) / 8 : 8;
}

bool InSet(const RemapByteSets& sets, int byte, uint8_t value) {
    return sets.bits[byte * 32 + value / 8] >> (value % 8) & 1;
}

bool InSets(const RemapByteSets& sets, const uint8_t* p) {
    return InSet(sets, 0, p[0]) && InSet(sets, 1, p[1]) && InSet(sets, 2, p[2]);
}

int32_t CopyRowFindingCandidatesPlain(uint8_t* out, const uint8_t* in, int32_t width,
                                      const RemapByteSets& sets, int32_t* candidates) {
    if (width < 1) return 0;
    std::memcpy(out, in, size_t(width) * 3);
    int32_t found = 0;
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = in + size_t(x) * 3;
        if ((x == 0 || std::memcmp(p, p - 3, 3) != 0) && InSets(sets, p)) candidates[found++] = x;
    }
    return found;
}

int32_t CopyAgreeingPixelsPlain(uint8_t* out, const uint8_t* done, const uint8_t* in,
                                const uint8_t* above, int32_t width) {
    const size_t bytes = size_t(std::max(width, 0)) * 3;
    const int32_t same = int32_t(size_t(std::mismatch(in, in + bytes, above).first - in) / 3);
    std::memcpy(out, done, size_t(same) * 3);
    return same;
}

#if defined(__x86_64__)

#define WIDE_TARGET __attribute__((target("avx512bw,avx512vbmi,bmi2")))
// The step's helpers, kept inline so the sets stay in registers across the row.
#define WIDE_INLINE WIDE_TARGET inline __attribute__((always_inline))

// The byte sets as two registers of a 128-byte table, and for each of a step's three
// registers the offset of its bytes' sets (byte j of register k is byte (64k + j) % 3 of its
// pixel, whose set starts 32 bytes further for each).
struct WideSets {
    __m512i low, high, bitOf;
    __m512i offsets[3];
};

struct SetOffsets {
    alignas(64) uint8_t at[3][64];
};

constexpr SetOffsets MakeSetOffsets() {
    SetOffsets s = {};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 64; ++j)
            s.at[k][j] = uint8_t((64 * k + j) % 3 * 32);
    return s;
}

constexpr SetOffsets kSetOffsets = MakeSetOffsets();

WIDE_TARGET WideSets LoadWideSets(const RemapByteSets& sets) {
    WideSets wide;
    wide.low = _mm512_load_si512(sets.bits);
    wide.high = _mm512_load_si512(sets.bits + 64);
    wide.bitOf =
        _mm512_broadcast_i32x4(_mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0));
    for (int k = 0; k < 3; ++k)
        wide.offsets[k] = _mm512_load_si512(kSetOffsets.at[k]);
    return wide;
}

// Which bytes of v lie in their pixel byte's set, v's bytes being those of step register k.
WIDE_INLINE uint64_t BytesInSets(__m512i v, const WideSets& sets, int k) {
    const __m512i index = _mm512_or_si512(
        _mm512_and_si512(_mm512_srli_epi16(v, 3), _mm512_set1_epi8(0x1F)), sets.offsets[k]);
    const __m512i setByte = _mm512_permutex2var_epi8(sets.low, index, sets.high);
    const __m512i bit = _mm512_shuffle_epi8(sets.bitOf, _mm512_and_si512(v, _mm512_set1_epi8(7)));
    return _mm512_test_epi8_mask(setByte, bit);
}

// Of bytes at .. at + 63 of the row: which lie in their pixel byte's set, and which differ
// from the byte three before (the row's first three always do).
struct ByteMasks {
    uint64_t inSets, differ;
};

// Copies bytes at .. at + 63 of the row (those before `bytes`) and tests them; bytes outside
// the row are neither read nor written. Whole registers go unmasked: masked stores are slow.
WIDE_INLINE ByteMasks CopyAndTestBytes(uint8_t* out, const uint8_t* in, size_t at, size_t bytes,
                                       const WideSets& sets, int k) {
    if (at >= bytes) return {0, 0};
    __mmask64 mask = ~uint64_t(0);
    __m512i v;
    if (bytes - at >= 64) {
        v = _mm512_loadu_si512(in + at);
        _mm512_storeu_si512(out + at, v);
    } else {
        mask >>= 64 - (bytes - at);
        v = _mm512_maskz_loadu_epi8(mask, in + at);
        _mm512_mask_storeu_epi8(out + at, mask, v);
    }
    const __m512i before = at ? _mm512_maskz_loadu_epi8(mask, in + at - 3)
                              : _mm512_maskz_loadu_epi8(mask & ~uint64_t(7), in - 3);
    uint64_t differ = _mm512_mask_cmpneq_epu8_mask(mask, v, before);
    if (at == 0) differ |= 7;
    return {BytesInSets(v, sets, k) & mask, differ};
}

// Bit k set when pixel k of the 64 whose bytes start at `at` begins a run of equal pixels
// and its three bytes lie in their sets: each test's three bytes folded onto the pixel's first
// byte, whose positions are then gathered (pixel k's first byte is byte 3k of the 192).
WIDE_INLINE uint64_t CopyCandidatePixels(uint8_t* out, const uint8_t* in, size_t at, size_t bytes,
                                         const WideSets& sets) {
    const ByteMasks m0 = CopyAndTestBytes(out, in, at, bytes, sets, 0);
    const ByteMasks m1 = CopyAndTestBytes(out, in, at + 64, bytes, sets, 1);
    const ByteMasks m2 = CopyAndTestBytes(out, in, at + 128, bytes, sets, 2);
    const uint64_t s0 = m0.inSets, s1 = m1.inSets, s2 = m2.inSets;
    const uint64_t d0 = m0.differ, d1 = m1.differ, d2 = m2.differ;
    const uint64_t f0 = s0 & (s0 >> 1 | s1 << 63) & (s0 >> 2 | s1 << 62) &
                        (d0 | d0 >> 1 | d1 << 63 | d0 >> 2 | d1 << 62);
    const uint64_t f1 = s1 & (s1 >> 1 | s2 << 63) & (s1 >> 2 | s2 << 62) &
                        (d1 | d1 >> 1 | d2 << 63 | d1 >> 2 | d2 << 62);
    const uint64_t f2 = s2 & s2 >> 1 & s2 >> 2 & (d2 | d2 >> 1 | d2 >> 2);
    return _pext_u64(f0, 0x9249249249249249u) | _pext_u64(f1, 0x4924924924924924u) << 22 |
           _pext_u64(f2, 0x2492492492492492u) << 43;
}

// One pass over the row, 64 pixels a step: each register is stored as it is tested.
WIDE_TARGET int32_t CopyRowFindingCandidatesAvx512(uint8_t* out, const uint8_t* in, int32_t width,
                                                   const RemapByteSets& sets, int32_t* candidates) {
    const size_t bytes = size_t(width) * 3;
    const WideSets wide = LoadWideSets(sets);
    int32_t found = 0;
    for (int32_t pixel = 0; pixel < width; pixel += 64)
        for (uint64_t hit = CopyCandidatePixels(out, in, size_t(pixel) * 3, bytes, wide); hit;
             hit &= hit - 1)
            candidates[found++] = pixel + std::countr_zero(hit);
    return found;
}

// 64 bytes a step, each step's bytes of done stored before the rows are compared: the input
// rows are read once, together with the output's writes.
WIDE_TARGET int32_t CopyAgreeingPixelsAvx512(uint8_t* out, const uint8_t* done, const uint8_t* in,
                                             const uint8_t* above, int32_t width) {
    const size_t bytes = size_t(std::max(width, 0)) * 3;
    for (size_t at = 0; at < bytes; at += 64) {
        uint64_t differ;
        if (bytes - at >= 64) {
            _mm512_storeu_si512(out + at, _mm512_loadu_si512(done + at));
            differ = _mm512_cmpneq_epu8_mask(_mm512_loadu_si512(in + at),
                                             _mm512_loadu_si512(above + at));
        } else {
            const __mmask64 mask = ~uint64_t(0) >> (64 - (bytes - at));
            _mm512_mask_storeu_epi8(out + at, mask, _mm512_maskz_loadu_epi8(mask, done + at));
            differ = _mm512_mask_cmpneq_epu8_mask(mask, _mm512_maskz_loadu_epi8(mask, in + at),
                                                  _mm512_maskz_loadu_epi8(mask, above + at));
        }
        if (differ) return int32_t((at + size_t(std::countr_zero(differ))) / 3);
    }
    return width;
}

#endif

struct KernelList {
    RowFilterKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"plain", CopyRowFindingCandidatesPlain, CopyAgreeingPixelsPlain};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
            __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512vbmi+bmi2", CopyRowFindingCandidatesAvx512,
                                CopyAgreeingPixelsAvx512};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

const RowFilterKernelInfo& Widest() {
    return Kernels().kernels[Kernels().count - 1];
}

} // namespace

int32_t RowRunEnd(const uint8_t* row, int32_t i, int32_t width) {
    int32_t j = i + 1;
    // Five pixels at a time while fifteen bytes lie in the row.
    for (; j + 4 < width; j += 5) {
        const uint8_t* p = row + size_t(j) * 3;
        int32_t same = LeadingRepeatBytes(p);
        if (same == 8) same = 7 + LeadingRepeatBytes(p + 7);
        if (same < 15) return j + same / 3;
    }
    const uint8_t* first = row + size_t(i) * 3;
    while (j < width && std::memcmp(row + size_t(j) * 3, first, 3) == 0)
        ++j;
    return j;
}

void AddToRemapByteSets(RemapByteSets* sets, const uint8_t* pixel) {
    for (int b = 0; b < 3; ++b)
        sets->bits[b * 32 + pixel[b] / 8] |= uint8_t(1 << (pixel[b] % 8));
}

const RowFilterKernelInfo* AvailableRowFilterKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

int32_t CopyRowFindingCandidates(uint8_t* out, const uint8_t* in, int32_t width,
                                 const RemapByteSets& sets, int32_t* candidates) {
    static const CopyRowFindingCandidatesKernel chosen = Widest().copy;
    return chosen(out, in, width, sets, candidates);
}

int32_t CopyAgreeingPixels(uint8_t* out, const uint8_t* done, const uint8_t* in,
                           const uint8_t* above, int32_t width) {
    static const CopyAgreeingPixelsKernel chosen = Widest().copyAgreeing;
    return chosen(out, done, in, above, width);
}

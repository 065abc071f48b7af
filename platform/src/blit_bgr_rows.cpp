// Row kernels of the 24-bit blit. The wide kernels carry their instruction set in a target
// attribute, so the layer itself keeps the baseline and runs anywhere; the choice is made once.
#include "blit_bgr_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Four pixels are read as three words and written as four.
void ConvertRowPortable(const uint8_t* src, uint32_t* dst, int count) {
    int x = 0;
    for (; x + 4 <= count; x += 4, src += 12) {
        uint32_t w0, w1, w2;
        std::memcpy(&w0, src, 4);
        std::memcpy(&w1, src + 4, 4);
        std::memcpy(&w2, src + 8, 4);
        dst[x] = 0xFF000000u | (w0 & 0xFFFFFF);
        dst[x + 1] = 0xFF000000u | (w0 >> 24) | ((w1 & 0xFFFF) << 8);
        dst[x + 2] = 0xFF000000u | (w1 >> 16) | ((w2 & 0xFF) << 16);
        dst[x + 3] = 0xFF000000u | (w2 >> 8);
    }
    for (; x < count; ++x, src += 3)
        dst[x] = 0xFF000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
}

void PortableKernel(const uint8_t* src, uint32_t* dst, int count, bool) {
    ConvertRowPortable(src, dst, count);
}

// Pixels converted one by one until dst is aligned to `alignment` bytes, as streaming stores
// need; answers how many.
int AlignHead(const uint8_t* src, uint32_t* dst, int count, int alignment) {
    uintptr_t misfit = reinterpret_cast<uintptr_t>(dst) & uintptr_t(alignment - 1);
    int head = misfit ? int((uintptr_t(alignment) - misfit) / 4) : 0;
    if (head > count) head = count;
    ConvertRowPortable(src, dst, head);
    return head;
}

#if defined(__x86_64__)
// Sixteen pixels a step: three 16-byte loads hold them exactly, and one byte shuffle
// spreads each four over four words. All loads come before the stores, so that a store
// never waits on a load of an address that merely looks alike.
template <bool kStream>
__attribute__((target("ssse3"))) void ConvertRowSsse3(const uint8_t* src, uint32_t* dst,
                                                      int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = kStream ? AlignHead(src, dst, count, 16) : 0;
    src += 3 * x;
    for (; x + 16 <= count; x += 16, src += 48) {
        __m128i in0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        __m128i in1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        __m128i in2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        __m128i p0 = in0;
        __m128i p1 = _mm_alignr_epi8(in1, in0, 12);
        __m128i p2 = _mm_alignr_epi8(in2, in1, 8);
        __m128i p3 = _mm_srli_si128(in2, 4);
        auto* out = reinterpret_cast<__m128i*>(dst + x);
        __m128i q0 = _mm_or_si128(_mm_shuffle_epi8(p0, spread), opaque);
        __m128i q1 = _mm_or_si128(_mm_shuffle_epi8(p1, spread), opaque);
        __m128i q2 = _mm_or_si128(_mm_shuffle_epi8(p2, spread), opaque);
        __m128i q3 = _mm_or_si128(_mm_shuffle_epi8(p3, spread), opaque);
        if (kStream) {
            _mm_stream_si128(out, q0);
            _mm_stream_si128(out + 1, q1);
            _mm_stream_si128(out + 2, q2);
            _mm_stream_si128(out + 3, q3);
        } else {
            _mm_storeu_si128(out, q0);
            _mm_storeu_si128(out + 1, q1);
            _mm_storeu_si128(out + 2, q2);
            _mm_storeu_si128(out + 3, q3);
        }
    }
    ConvertRowPortable(src, dst + x, count - x);
}

void Ssse3Kernel(const uint8_t* src, uint32_t* dst, int count, bool stream) {
    if (stream) return ConvertRowSsse3<true>(src, dst, count);
    ConvertRowSsse3<false>(src, dst, count);
}

// Eight pixels from one 32-byte load: a dword permute puts bytes 0-15 in the low lane and
// 12-27 in the high one, and the in-lane shuffle spreads each lane's four pixels. The load
// reads 8 bytes past the pixels, so the wide steps stop 11 pixels before the row's end.
__attribute__((target("avx2"))) inline __m256i Spread8Avx2(const uint8_t* src) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(in, lanes), spread);
}

template <bool kStream>
__attribute__((target("avx2"))) void ConvertRowAvx2(const uint8_t* src, uint32_t* dst, int count) {
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int x = kStream ? AlignHead(src, dst, count, 32) : 0;
    src += 3 * x;
    for (; x + 11 <= count; x += 8, src += 24) {
        __m256i q = _mm256_or_si256(Spread8Avx2(src), opaque);
        auto* out = reinterpret_cast<__m256i*>(dst + x);
        if (kStream) {
            _mm256_stream_si256(out, q);
        } else {
            _mm256_storeu_si256(out, q);
        }
    }
    ConvertRowPortable(src, dst + x, count - x);
}

void Avx2Kernel(const uint8_t* src, uint32_t* dst, int count, bool stream) {
    if (stream) return ConvertRowAvx2<true>(src, dst, count);
    ConvertRowAvx2<false>(src, dst, count);
}

#define ATELIER_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Sixteen pixels by one byte permute of a masked 48-byte load; masked loads and stores also
// take the row's last pixels, so nothing is read or written outside it.
ATELIER_VBMI inline __m512i Spread16Vbmi(const uint8_t* src, __mmask64 bytes) {
    alignas(64) static const uint8_t kIndex[64] = {
        0,  1,  2,  0,  3,  4,  5,  0,  6,  7,  8,  0,  9,  10, 11, 0,  12, 13, 14, 0,  15, 16,
        17, 0,  18, 19, 20, 0,  21, 22, 23, 0,  24, 25, 26, 0,  27, 28, 29, 0,  30, 31, 32, 0,
        33, 34, 35, 0,  36, 37, 38, 0,  39, 40, 41, 0,  42, 43, 44, 0,  45, 46, 47, 0};
    const __m512i index = _mm512_load_si512(kIndex);
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    __m512i in = _mm512_maskz_loadu_epi8(bytes, src);
    // The zero-masked form: the plain one trips a false uninitialised-value warning of GCC 12.
    __m512i spread = _mm512_maskz_permutexvar_epi8(~__mmask64(0), index, in);
    return _mm512_or_si512(spread, opaque);
}

// Cached stores only: 64-byte streaming stores measured slower here, and twice as slow right
// after the toolkit's own fills.
ATELIER_VBMI void VbmiKernel(const uint8_t* src, uint32_t* dst, int count, bool) {
    constexpr __mmask64 kAllBytes = (__mmask64(1) << 48) - 1;
    int x = 0;
    for (; x + 16 <= count; x += 16, src += 48)
        _mm512_storeu_si512(dst + x, Spread16Vbmi(src, kAllBytes));
    int rest = count - x;
    if (rest <= 0) return;
    __m512i q = Spread16Vbmi(src, (__mmask64(1) << (3 * rest)) - 1);
    _mm512_mask_storeu_epi32(dst + x, __mmask16((1u << rest) - 1), q);
}

__attribute__((target("avx"))) void ZeroUpper() {
    _mm256_zeroupper();
}

struct KernelTable {
    BgrRowKernelInfo kernels[4];
    int count;
};

KernelTable FindKernels() {
    KernelTable t = {{{"portable", PortableKernel}}, 1};
    if (__builtin_cpu_supports("ssse3")) t.kernels[t.count++] = {"ssse3", Ssse3Kernel};
    if (__builtin_cpu_supports("avx2")) t.kernels[t.count++] = {"avx2", Avx2Kernel};
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        t.kernels[t.count++] = {"avx512vbmi", VbmiKernel};
    return t;
}
#else
struct KernelTable {
    BgrRowKernelInfo kernels[1];
    int count;
};

KernelTable FindKernels() {
    return {{{"portable", PortableKernel}}, 1};
}
#endif

const KernelTable& Kernels() {
    static const KernelTable table = FindKernels();
    return table;
}

} // namespace

const BgrRowKernelInfo* AvailableBgrRowKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

BgrRowKernel ChosenBgrRowKernel() {
    static const BgrRowKernel chosen = Kernels().kernels[Kernels().count - 1].convert;
    return chosen;
}

void CleanVectorState() {
#if defined(__x86_64__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) ZeroUpper();
#endif
}

void StoreFence() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

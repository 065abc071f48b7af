#include "fill/texture_blend.h"

#include "fill/blend_lanes.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void BlendBytesOneByOne(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                        int32_t keep) {
    for (size_t i = 0; i < count; ++i) {
        int32_t a = std::clamp(int32_t(pixel[i]) + raise[i] - lower[i], 0, 255);
        pixel[i] = uint8_t(uint32_t((100 - keep) * a + keep * pixel[i]) / 100u);
    }
}

// The fused kernels' byte-at-a-time form: the deviation index starts at phase and wraps at
// period.
void SaveAndBlendOneByOne(uint8_t* pixel, uint8_t* saved, const uint8_t* raise,
                          const uint8_t* lower, size_t period, size_t phase, size_t count,
                          int32_t keep) {
    for (size_t i = 0; i < count; ++i) {
        saved[i] = pixel[i];
        BlendBytesOneByOne(pixel + i, raise + phase, lower + phase, 1, keep);
        if (++phase == period) phase = 0;
    }
}

void SaveAndBlendSourceOneByOne(uint8_t* pixel, uint8_t* saved, const uint8_t* source, size_t count,
                                int32_t keep) {
    for (size_t i = 0; i < count; ++i) {
        saved[i] = pixel[i];
        pixel[i] = uint8_t(uint32_t((100 - keep) * source[i] + keep * pixel[i]) / 100u);
    }
}

#if defined(__x86_64__)
// The clamp is a saturating add of `up` and subtract of `down`, exact since one of them is 0.
inline __m128i BlendVectorSse2(__m128i p, __m128i up, __m128i down, int32_t keep) {
    return BlendMovedSse2(p, _mm_subs_epu8(_mm_adds_epu8(p, up), down), keep);
}

inline __m128i Load16(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void BlendBytesSse2(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                    int32_t keep) {
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i p = Load16(pixel + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + i),
                         BlendVectorSse2(p, Load16(raise + i), Load16(lower + i), keep));
    }
    BlendBytesOneByOne(pixel + i, raise + i, lower + i, count - i, keep);
}

__attribute__((target("avx2"))) inline __m256i BlendVectorAvx2(__m256i p, __m256i up, __m256i down,
                                                               int32_t keep) {
    return BlendMovedAvx2(p, _mm256_subs_epu8(_mm256_adds_epu8(p, up), down), keep);
}

__attribute__((target("avx2"))) inline __m256i Load32(const uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) void BlendBytesAvx2(uint8_t* pixel, const uint8_t* raise,
                                                    const uint8_t* lower, size_t count,
                                                    int32_t keep) {
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i p = Load32(pixel + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + i),
                            BlendVectorAvx2(p, Load32(raise + i), Load32(lower + i), keep));
    }
    BlendBytesSse2(pixel + i, raise + i, lower + i, count - i, keep);
}

// Bytes before `saved` reaches a step boundary, where the streaming stores can start.
size_t BytesToAlignment(const uint8_t* saved, size_t step, size_t count) {
    return std::min(count, (step - (reinterpret_cast<uintptr_t>(saved) & (step - 1))) & (step - 1));
}

// One pass over the row: each vector of pixel bytes is streamed to `saved` as read, then
// blended, so the undo copy and the blend share the row's one trip from memory.
void SaveAndBlendSse2(uint8_t* pixel, uint8_t* saved, const uint8_t* raise, const uint8_t* lower,
                      size_t period, size_t count, int32_t keep) {
    size_t i = BytesToAlignment(saved, 16, count);
    SaveAndBlendOneByOne(pixel, saved, raise, lower, period, 0, i, keep);
    size_t phase = i % period, advance = 16 % period;
    for (; i + 16 <= count; i += 16) {
        __m128i p = Load16(pixel + i);
        _mm_stream_si128(reinterpret_cast<__m128i*>(saved + i), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + i),
                         BlendVectorSse2(p, Load16(raise + phase), Load16(lower + phase), keep));
        phase += advance;
        if (phase >= period) phase -= period;
    }
    SaveAndBlendOneByOne(pixel + i, saved + i, raise, lower, period, phase, count - i, keep);
    _mm_sfence();
}

__attribute__((target("avx2"))) void SaveAndBlendAvx2(uint8_t* pixel, uint8_t* saved,
                                                      const uint8_t* raise, const uint8_t* lower,
                                                      size_t period, size_t count, int32_t keep) {
    size_t i = BytesToAlignment(saved, 32, count);
    SaveAndBlendOneByOne(pixel, saved, raise, lower, period, 0, i, keep);
    size_t phase = i % period, advance = 32 % period;
    for (; i + 32 <= count; i += 32) {
        __m256i p = Load32(pixel + i);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(saved + i), p);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + i),
                            BlendVectorAvx2(p, Load32(raise + phase), Load32(lower + phase), keep));
        phase += advance;
        if (phase >= period) phase -= period;
    }
    SaveAndBlendOneByOne(pixel + i, saved + i, raise, lower, period, phase, count - i, keep);
    _mm_sfence();
}
void SaveAndBlendSourceSse2(uint8_t* pixel, uint8_t* saved, const uint8_t* source, size_t count,
                            int32_t keep) {
    size_t i = BytesToAlignment(saved, 16, count);
    SaveAndBlendSourceOneByOne(pixel, saved, source, i, keep);
    for (; i + 16 <= count; i += 16) {
        __m128i p = Load16(pixel + i);
        _mm_stream_si128(reinterpret_cast<__m128i*>(saved + i), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + i),
                         BlendMovedSse2(p, Load16(source + i), keep));
    }
    SaveAndBlendSourceOneByOne(pixel + i, saved + i, source + i, count - i, keep);
    _mm_sfence();
}

__attribute__((target("avx2"))) void SaveAndBlendSourceAvx2(uint8_t* pixel, uint8_t* saved,
                                                            const uint8_t* source, size_t count,
                                                            int32_t keep) {
    size_t i = BytesToAlignment(saved, 32, count);
    SaveAndBlendSourceOneByOne(pixel, saved, source, i, keep);
    for (; i + 32 <= count; i += 32) {
        __m256i p = Load32(pixel + i);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(saved + i), p);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + i),
                            BlendMovedAvx2(p, Load32(source + i), keep));
    }
    SaveAndBlendSourceOneByOne(pixel + i, saved + i, source + i, count - i, keep);
    _mm_sfence();
}

// Sixty-four bytes a step for the source blend alone: the texture's periodic loads would run
// past their 32-byte overrun.
__attribute__((target("avx512bw"))) void SaveAndBlendSourceAvx512(uint8_t* pixel, uint8_t* saved,
                                                                  const uint8_t* source,
                                                                  size_t count, int32_t keep) {
    size_t i = BytesToAlignment(saved, 64, count);
    SaveAndBlendSourceOneByOne(pixel, saved, source, i, keep);
    for (; i + 64 <= count; i += 64) {
        __m512i p = _mm512_loadu_si512(pixel + i);
        _mm512_stream_si512(reinterpret_cast<__m512i*>(saved + i), p);
        _mm512_storeu_si512(pixel + i, BlendMovedAvx512(p, _mm512_loadu_si512(source + i), keep));
    }
    SaveAndBlendSourceOneByOne(pixel + i, saved + i, source + i, count - i, keep);
    _mm_sfence();
}
#else
void SaveAndBlendPortable(uint8_t* pixel, uint8_t* saved, const uint8_t* raise,
                          const uint8_t* lower, size_t period, size_t count, int32_t keep) {
    SaveAndBlendOneByOne(pixel, saved, raise, lower, period, 0, count, keep);
}
#endif

struct KernelList {
    TextureBlendKernelInfo kernels[2];
    int count = 0;
    KernelList() {
#if defined(__x86_64__)
        kernels[count++] = {"sse2", BlendBytesSse2, SaveAndBlendSse2, SaveAndBlendSourceSse2};
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            kernels[count++] = {"avx2", BlendBytesAvx2, SaveAndBlendAvx2, SaveAndBlendSourceAvx2};
#else
        kernels[count++] = {"portable", BlendBytesOneByOne, SaveAndBlendPortable,
                            SaveAndBlendSourceOneByOne};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const TextureBlendKernelInfo* AvailableTextureBlendKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void BlendTextureBytes(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                       int32_t keep) {
    static const TextureBlendKernel chosen = Kernels().kernels[Kernels().count - 1].blend;
    chosen(pixel, raise, lower, count, keep);
}

void SaveAndBlendTextureBytes(uint8_t* pixel, uint8_t* saved, const uint8_t* raise,
                              const uint8_t* lower, size_t period, size_t count, int32_t keep) {
    static const TextureSaveAndBlendKernel chosen =
        Kernels().kernels[Kernels().count - 1].saveAndBlend;
    chosen(pixel, saved, raise, lower, period, count, keep);
}

namespace {

SourceSaveAndBlendKernel WidestSourceKernel() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) return SaveAndBlendSourceAvx512;
#endif
    return Kernels().kernels[Kernels().count - 1].saveAndBlendSource;
}

} // namespace

void SaveAndBlendSourceBytes(uint8_t* pixel, uint8_t* saved, const uint8_t* source, size_t count,
                             int32_t keep) {
    static const SourceSaveAndBlendKernel chosen = WidestSourceKernel();
    chosen(pixel, saved, source, count, keep);
}

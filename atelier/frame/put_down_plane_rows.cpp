#include "frame/put_down_plane_rows.h"

#include "frame/frame_state.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

uint8_t CarryOneByOne(uint8_t* source, uint8_t* sourceSaved, uint8_t* target, uint8_t* targetSaved,
                      size_t count) {
    uint8_t inside = kFrameInside;
    for (size_t i = 0; i < count; ++i) {
        uint8_t m = source[i];
        targetSaved[i] = target[i] & kFrameMarkBits;
        target[i] = m;
        sourceSaved[i] = m;
        source[i] = (m & kFrameInside) ? 0 : m;
        inside &= m;
    }
    return inside;
}

} // namespace

int CarryPlaneRow(uint8_t* source, uint8_t* sourceSaved, uint8_t* target, uint8_t* targetSaved,
                  size_t count) {
    size_t i = 0;
    uint8_t inside = kFrameInside;
#if defined(__x86_64__)
    const __m128i insideBit = _mm_set1_epi8(char(kFrameInside));
    const __m128i marks = _mm_set1_epi8(char(kFrameMarkBits));
    __m128i all = insideBit;
    for (; i + 16 <= count; i += 16) {
        __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(targetSaved + i), _mm_and_si128(old, marks));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), m);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sourceSaved + i), m);
        __m128i framed = _mm_cmpeq_epi8(_mm_and_si128(m, insideBit), insideBit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(source + i), _mm_andnot_si128(framed, m));
        all = _mm_and_si128(all, m);
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(all, insideBit), insideBit)) != 0xFFFF)
        inside = 0;
#endif
    inside &= CarryOneByOne(source + i, sourceSaved + i, target + i, targetSaved + i, count - i);
    return inside != 0;
}

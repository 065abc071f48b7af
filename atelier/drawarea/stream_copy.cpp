#include "drawarea/stream_copy.h"

#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// Shorter runs stay cached: their stores cost less than the fence.
constexpr size_t kStreamedBytes = 4096;

} // namespace

void CopyBypassingCaches(uint8_t* to, const uint8_t* from, size_t bytes) {
#if defined(__x86_64__)
    if (bytes >= kStreamedBytes) {
        size_t head = (16 - (reinterpret_cast<uintptr_t>(to) & 15)) & 15;
        std::memcpy(to, from, head);
        size_t i = head;
        for (; i + 16 <= bytes; i += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        std::memcpy(to + i, from + i, bytes - i);
        _mm_sfence();
        return;
    }
#endif
    std::memcpy(to, from, bytes);
}

#include "layer/canvas_rows.h"

#include "platform/pixel_rows.h"

#include <cstring>

namespace {

// Four pixels go out as three words.
void PackFrom(const uint32_t* src, uint8_t* dst, int32_t x, int32_t width) {
    dst += size_t(x) * 3;
    for (; x + 4 <= width; x += 4, dst += 12) {
        uint32_t p0 = src[x] & 0xFFFFFFu, p1 = src[x + 1] & 0xFFFFFFu;
        uint32_t p2 = src[x + 2] & 0xFFFFFFu, p3 = src[x + 3] & 0xFFFFFFu;
        uint64_t low = uint64_t(p0 | p1 << 24) | uint64_t(p1 >> 8 | p2 << 16) << 32;
        uint32_t high = p2 >> 16 | p3 << 8;
        std::memcpy(dst, &low, 8);
        std::memcpy(dst + 8, &high, 4);
    }
    for (; x < width; ++x, dst += 3)
        std::memcpy(dst, src + x, 3);
}

constexpr uint64_t kTwoColours = 0x00FFFFFF00FFFFFFull;

// Bit i set where pixel i of the sixteen at p has any colour.
inline uint32_t LitOfSixteen(const uint32_t* p) {
    uint32_t lit = 0;
    for (int k = 0; k < 16; ++k)
        lit |= uint32_t((p[k] & 0xFFFFFFu) != 0) << k;
    return lit;
}

} // namespace

int32_t FirstLitPixel(const uint32_t* src, int32_t from, int32_t to) {
    int32_t x = from;
    for (; x + 16 <= to; x += 16) {
        uint64_t w[8];
        std::memcpy(w, src + x, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) & kTwoColours) break;
    }
    for (; x + 4 <= to; x += 4) {
        uint64_t a, b;
        std::memcpy(&a, src + x, 8);
        std::memcpy(&b, src + x + 2, 8);
        if ((a | b) & kTwoColours) break;
    }
    while (x < to && !(src[x] & 0xFFFFFFu))
        ++x;
    return x;
}

// Sixteen pixels a step: all lit ones join the run packed at once, mixed ones go pixel by
// pixel, black ones are passed over. What was read lit is cleared while it is in the cache.
void OverlayCanvasRow(uint32_t* src, uint8_t* dst, int32_t width) {
    auto packRun = [&](int32_t from, int32_t to) {
        PackCanvasRow(src + from, dst + size_t(from) * 3, to - from);
        std::memset(src + from, 0, size_t(to - from) * 4);
    };
    int32_t run = -1; // start of the pending run of lit sixteens
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        uint32_t lit = LitOfSixteen(src + x);
        if (lit == 0xFFFFu) {
            if (run < 0) run = x;
            continue;
        }
        if (run >= 0) packRun(run, x), run = -1;
        if (!lit) continue;
        for (; lit; lit &= lit - 1) {
            int32_t at = x + __builtin_ctz(lit);
            std::memcpy(dst + size_t(at) * 3, src + at, 3);
        }
        std::memset(src + x, 0, 16 * 4);
    }
    if (run >= 0) packRun(run, x);
    for (; x < width; ++x) {
        if (!(src[x] & 0xFFFFFFu)) continue;
        std::memcpy(dst + size_t(x) * 3, src + x, 3);
        src[x] = 0;
    }
}

void PackCanvasRowPlain(const uint32_t* src, uint8_t* dst, int32_t width) {
    PackFrom(src, dst, 0, width);
}

void PackCanvasRow(const uint32_t* src, uint8_t* dst, int32_t width) {
    if (width > 0) PackRow24(dst, src, size_t(width));
}

void PackAndClearCanvasRow(uint32_t* src, uint8_t* dst, int32_t width) {
    PackCanvasRow(src, dst, width);
    std::memset(src, 0, size_t(width) * 4);
}

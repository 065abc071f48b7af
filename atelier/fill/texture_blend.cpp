#include "fill/texture_blend.h"

#include "platform/pixel_rows.h"

#include <algorithm>

namespace {

// The moved bytes are made a piece at a time, in a buffer that stays in the cache.
constexpr size_t kPieceBytes = 4096;

// Each pixel byte raised or lowered by its deviation, clamped to a byte.
void MoveBytes(uint8_t* moved, const uint8_t* pixel, const uint8_t* raise, const uint8_t* lower,
               size_t count) {
    for (size_t i = 0; i < count; ++i)
        moved[i] = uint8_t(std::clamp(int32_t(pixel[i]) + raise[i] - lower[i], 0, 255));
}

} // namespace

void BlendTextureBytes(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                       int32_t keep) {
    uint8_t moved[kPieceBytes];
    for (size_t at = 0; at < count; at += kPieceBytes) {
        size_t n = std::min(kPieceBytes, count - at);
        MoveBytes(moved, pixel + at, raise + at, lower + at, n);
        BlendRows(pixel + at, moved, pixel + at, n, keep);
    }
}

void SaveAndBlendTextureBytes(uint8_t* pixel, uint8_t* saved, const uint8_t* raise,
                              const uint8_t* lower, size_t period, size_t count, int32_t keep) {
    CopyRowBypassingCaches(saved, pixel, count);
    uint8_t moved[kPieceBytes];
    size_t phase = 0;
    for (size_t at = 0; at < count; at += kPieceBytes) {
        size_t n = std::min(kPieceBytes, count - at);
        // The deviation in runs that end where its period wraps.
        for (size_t done = 0; done < n;) {
            size_t run = std::min(n - done, period - phase);
            MoveBytes(moved + done, pixel + at + done, raise + phase, lower + phase, run);
            done += run;
            phase += run;
            if (phase == period) phase = 0;
        }
        BlendRows(pixel + at, moved, pixel + at, n, keep);
    }
}

void SaveAndBlendSourceBytes(uint8_t* pixel, uint8_t* saved, const uint8_t* source, size_t count,
                             int32_t keep) {
    CopyRowBypassingCaches(saved, pixel, count);
    BlendRows(pixel, source, pixel, count, keep);
}

// Apply Texture's hot loop: image bytes moved by the texture's deviation and blended back
// with themselves.
#pragma once

#include <cstddef>
#include <cstdint>

// The deviation of each byte from the texture's mean, as the two byte-sized parts of
// T - m: `raise` where it is positive, `lower` where it is negative, the other 0.
// Each pixel byte P becomes ((100 - keep) x clamp(P + raise - lower, 0, 255) + keep x P) / 100,
// truncated; keep is 0 to 100.
void BlendTextureBytes(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                       int32_t keep);

// The blend of count bytes whose deviation repeats every period bytes, starting at its byte 0,
// each pixel byte first copied to saved past the caches (an undo copy). raise and lower hold
// the period and then kTextureDeviationOverrun bytes more, continuing it cyclically.
void SaveAndBlendTextureBytes(uint8_t* pixel, uint8_t* saved, const uint8_t* raise,
                              const uint8_t* lower, size_t period, size_t count, int32_t keep);
constexpr size_t kTextureDeviationOverrun = 32;

// The same one pass with the moved bytes given whole (the put-down's floating row): each
// pixel byte P, first copied to saved, becomes ((100 - keep) x source + keep x P) / 100.
void SaveAndBlendSourceBytes(uint8_t* pixel, uint8_t* saved, const uint8_t* source, size_t count,
                             int32_t keep);

// Internal to the layer: the writers of a bit row's pixels. Free of Qt, so that tests can call
// them.
#pragma once

#include <cstdint>

// For each set bit i of word k of count consecutive words (word 0 taken under head, the last
// under tail): dst[64 k + i] = pixel (a fill), or dst[64 k + i] = src[64 k + i] | alpha (a copy).
// Only those pixels are read or written, so dst and src may stand before their rows where the
// low bits are clear.
void FillBitRowPixels(uint32_t* dst, const uint64_t* words, int64_t count, uint64_t head,
                      uint64_t tail, uint32_t pixel);
void CopyBitRowPixels(uint32_t* dst, const uint32_t* src, const uint64_t* words, int64_t count,
                      uint64_t head, uint64_t tail, uint32_t alpha);

// The region fill engine's kernels for a colour set: a pixel belongs to the area when its
// colour's bit is set in `bits` (2^24 bits, bit n = R * 65536 + G * 256 + B in byte n >> 3
// under 0x80 >> (n & 7)). Same calling order, marks, rectangles and results as the colour
// kernels; the painters are the engine's.
#pragma once

#include "platform/types.h"

#include <cstdint>

// A seed outside the image or outside the set traces nothing (left -1).
int TraceColourSetBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                           const uint8_t* bits, Rect* fillRect);
int TraceColourSetBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                             const uint8_t* bits, Rect* fillRect);
int TraceColourSetBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                      const uint8_t* bits, Rect* fillRect);

int TraceColourSetHoles(uint8_t* image, uint8_t* plane, const Rect& rect, const uint8_t* bits);
int ScanColourSetHoles24(uint8_t* image, uint8_t* plane, const Rect& rect, const uint8_t* bits);

int TraceColourSetIsland(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                         const uint8_t* bits);
int TraceColourSetIsland24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                           const uint8_t* bits);
int TraceColourSetIsland24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                    const uint8_t* bits);

// TraceColourSetBoundary repeated until it went round the outer outline; the rectangle is the
// union of every trace.
int TraceColourSetOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                          const uint8_t* bits, Rect* fillRect);

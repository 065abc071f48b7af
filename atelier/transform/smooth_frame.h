// Smooth's averaging: every pixel of the frame rectangle becomes the mean colour of the
// (2L + 1) x (2L + 1) window round it, the window cut to the frame rectangle.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kMinSmoothLevel = 1, kMaxSmoothLevel = 4;
// 1 to 4, kept for the whole run.
extern int32_t g_SmoothLevel;

// Averages columns [left, right) of memory rows [firstRow, endRow) of `source` into the same
// pixels of `target` (24-bit rows `width` pixels long, no padding); the bytes after each pixel's
// three stay. Each channel is trunc(sum / n) over the window's pixels inside the rectangle.
void SmoothRect(const uint8_t* source, uint8_t* target, int32_t width, int32_t left, int32_t right,
                int32_t firstRow, int32_t endRow, int32_t level);
// Saves the frame rectangle's rows for undo, then smooths the image from the undo copy at
// g_SmoothLevel. Answers 0 without a frame.
int SmoothFrame();

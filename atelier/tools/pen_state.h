// The Pencil's pen width in image pixels, 1 to 99.
#pragma once

#include <cstdint>

constexpr int32_t kMinPenWidth = 1;
constexpr int32_t kMaxPenWidth = 99;

extern int32_t g_PenWidth;
// 1 while the Line or the Curve tool runs: N and C then switch between them.
extern int32_t g_LineOrCurveActive;

// The pen widths of the painting tools, in image pixels.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kMinPenWidth = 1;
constexpr int32_t kMaxPenWidth = 99;

// The Pencil's width, 1 to 99, which every pen tool reads per stroke.
extern int32_t g_PenWidth;
// The air brush's own width, which its pen segments use instead.
extern int32_t g_AirBrushWidth;
// 1 while the Line or the Curve tool runs: N and C then switch between them.
extern int32_t g_LineOrCurveActive;
// Set when Line or Curve hands over to the other while it has a point; the other then starts
// at that point (the Curve's g_CurveStartPoint, the Line's g_LineStart).
extern int32_t g_ContinueFromLastPoint;
extern Point g_CurveStartPoint;

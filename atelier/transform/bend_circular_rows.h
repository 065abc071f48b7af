// The circular bend's mapping for a run of one row's points at a time, four points per step where
// the processor allows. Each point goes through the same floating-point operations, in the same
// order, as MapCircularBendPoint, so it lands on the same source pixel.
#pragma once

#include <cstdint>

// Marks a point the wrapped copy does not cover.
constexpr int32_t kNoSource = INT32_MIN;

// Source columns and rows of points left .. left + count - 1 of image row y into sx and sy; sx is
// kNoSource where MapCircularBendPoint answers 0. The arc must be fitted.
void MapCircularBendRow(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy);

// The circular bend's rows: the mapping for a run of one row's points at a time, eight points per
// step where the processor allows, and the row kernels that read the points' sources, eight a
// step. Every point lands on the source pixel MapCircularBendPoint gives it: rings with a
// whole-pixel centre and radii are decided in floats within a known error bound, and a point
// whose source lies within that bound of a rounding edge, like every point of other rings, goes
// through the same floating-point operations, in the same order, as MapCircularBendPoint.
#pragma once

#include "transform/bend_source.h"

#include <cstdint>

// Marks a point the wrapped copy does not cover.
constexpr int32_t kNoSource = INT32_MIN;

// Source columns and rows of points left .. left + count - 1 of image row y into sx and sy; sx is
// kNoSource where MapCircularBendPoint answers 0. The arc must be fitted.
void MapCircularBendRow(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy);

// Row y of the circular bend from column left into out (out may be that row of the image);
// `frameWhole` when the whole frame rectangle lies in the frame's shape, so that no source needs
// its plane test.
void CircularBendRow(const BendSourceRule& rule, int frameWhole, int32_t left, int32_t y,
                     int32_t count, uint8_t* out);
void FreeCircularBendRows();

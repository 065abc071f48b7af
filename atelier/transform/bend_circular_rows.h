// The circular bend's rows: the mapping for a run of one row's points, then the row's pixels
// read from the sources it gives.
#pragma once

#include "transform/bend_source.h"

#include "platform/types.h"

#include <cstdint>

// Marks a point the wrapped copy does not cover.
constexpr int32_t kNoSource = INT32_MIN;

// Source columns and rows of points left .. left + count - 1 of image row y into sx and sy; sx is
// kNoSource where MapCircularBendPoint answers 0. The arc must be fitted.
void MapCircularBendRow(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy);

// The frame rectangle (inclusive) holding every source the points of `within` can read: the
// frame's columns, and the rows that the points' distances from the centre reach.
Rect CircularBendSources(Rect within);

// Row y of the circular bend from column left into out (out may be that row of the image);
// `frameWhole` when the whole frame rectangle lies in the frame's shape, so that no source needs
// its plane test.
void CircularBendRow(const BendSourceRule& rule, int frameWhole, int32_t left, int32_t y,
                     int32_t count, uint8_t* out);
// The points of image row y at the `width` image columns `columns`, one pixel each into out.
void CircularBendColumns(const BendSourceRule& rule, int frameWhole, const int32_t* columns,
                         int32_t width, int32_t y, uint8_t* out);
void FreeCircularBendRows();

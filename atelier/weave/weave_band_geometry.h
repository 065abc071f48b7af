// Where the bands lie along a ruler: band k covers the image columns (rows for the weft) from
// floor(C(k - 1) + 0.5) up to floor(C(k) + 0.5), C the running sum of the yarns, one yarn an
// image column; and how image columns map to ruler pixels at the current view.
#pragma once

#include "weave/weave_document.h"

#include <cstdint>

// The band whose columns hold `index`, or `count` before the cloth or beyond the last band;
// *before gets the yarns before it (the total when none holds it). The list is not repeated.
int32_t GetBandAtImageIndex(const WeaveBand* bands, int32_t count, int32_t index, double* before);
// The band boundary nearest `index`, 0 .. count, a tie going to the left edge; *before gets
// the yarns before that boundary.
int32_t GetBoundaryAtImageIndex(const WeaveBand* bands, int32_t count, int32_t index,
                                double* before);

// The Drawing Area's mapping of a ruler's own client coordinate: the horizontal rulers pass
// x (y is not looked at), the vertical ones y.
int32_t GetWarpBandAtX(const WeaveBand* bands, int32_t count, int32_t x, int32_t y, double* before);
int32_t GetWarpBoundaryAtX(const WeaveBand* bands, int32_t count, int32_t x, int32_t y,
                           double* before);
int32_t GetWeftBandAtY(const WeaveBand* bands, int32_t count, int32_t x, int32_t y, double* before);
int32_t GetWeftBoundaryAtY(const WeaveBand* bands, int32_t count, int32_t x, int32_t y,
                           double* before);

// The image column (side 0) or row (side 1) under ruler pixel `pixel`.
int32_t RulerPixelToImageIndex(int side, int32_t pixel);
// The ruler pixel where image column or row `index` starts; `length` is the ruler's client
// length, over which the visible columns are stretched in the percentage view.
int64_t ImageIndexToRulerPixel(int side, int64_t index, int32_t length);

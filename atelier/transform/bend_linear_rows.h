// The linear bend's rows: a table of the arc's columns built once per move, and the rows that
// read their sources through it.
#pragma once

#include "transform/bend_source.h"

#include "platform/types.h"

#include <cstdint>

// The arc's columns r.left .. r.right, kept until the next call; 0 when memory ran out.
int BuildLinearBendColumns(Rect r);
// The frame rectangle (inclusive) that the table's points of `within` can read; the whole
// frame when any of them has no arc row.
Rect LinearBendSources(Rect within);
// Whether every frame pixel that the table's points of `within` can read lies in the frame's
// shape; scanned row by row over the bands of columns that read each row, so that the arc's
// rise adds few pixels to the scan.
int LinearBendSourcesInShape(Rect within);
// `count` pixels of image row y from column left into out (out may be that row of the image);
// `frameWhole` when the whole frame rectangle lies in the frame's shape, so that no source needs
// its plane test.
void LinearBendRow(const BendSourceRule& rule, int frameWhole, int32_t left, int32_t y,
                   int32_t count, uint8_t* out);
// The points of image row y at the `width` image columns `columns` (all in the table), one
// pixel each into out.
void LinearBendColumns(const BendSourceRule& rule, int frameWhole, const int32_t* columns,
                       int32_t width, int32_t y, uint8_t* out);
// The rows of `block` (right and bottom exclusive) into out bottom-up, strideBytes apart, the
// last row first; never in place.
void LinearBendBlock(const BendSourceRule& rule, int frameWhole, const Rect& block, uint8_t* out,
                     int32_t strideBytes);
void FreeLinearBendColumns();

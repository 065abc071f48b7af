// The linear bend's rows: a table of the arc's columns built once per move, and the row kernels
// that read a row's sources through it, eight pixels a step where the processor allows.
#pragma once

#include "transform/bend_source.h"

#include "platform/types.h"

#include <cstdint>

// The arc's columns r.left .. r.right, kept until the next call; 0 when memory ran out.
int BuildLinearBendColumns(Rect r);
// Marks the table's columns of `within` whose sources, over the frame rows that its rows read,
// all lie in the frame's shape, so that their pixels skip the plane test.
void MarkWholeLinearBendColumns(Rect within);
// `count` pixels of image row y from column left into out (out may be that row of the image).
void LinearBendRow(const BendSourceRule& rule, int32_t left, int32_t y, int32_t count,
                   uint8_t* out);
// The rows of `block` (right and bottom exclusive) into out bottom-up, strideBytes apart, the
// last row first; never in place.
void LinearBendBlock(const BendSourceRule& rule, const Rect& block, uint8_t* out,
                     int32_t strideBytes);
void FreeLinearBendColumns();

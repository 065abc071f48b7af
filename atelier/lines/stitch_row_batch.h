// A commit's row runs gathered over all its pieces and painted in one walk of the rows at its
// end. Each row's undo record widens through the row's runs in the order the pieces put them,
// as a save per piece would; the columns it newly covers are copied before the row is painted.
// A save copies only columns no piece has painted yet and every piece paints the current
// colour, so image, record and undo copy come out as with a save and a fill per piece.
#pragma once

#include "lines/stitch_dot_bar.h"
#include "platform/types.h"

#include <cstdint>

void BeginRowBatch();
// Columns left .. right of image row y, clamped into the image as a save and a fill clamp them.
void AddRowBatchRun(int32_t y, int32_t left, int32_t right);
// AddRowBatchRun for each row of the shape moved to `at`, in the shape's order.
void AddRowBatchShape(Point at, const DotBarShape& shape);
// Saves into the current undo level's record when there is one, paints, and empties the batch.
void PaintRowBatch();

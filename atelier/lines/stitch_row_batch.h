// A commit's row runs gathered over all its pieces and painted in one walk of the rows at its
// end. Each row's undo record widens through the row's runs in the order the pieces put them,
// as a save per piece would; the columns it newly covers are copied before the row is painted.
// A save copies only columns no piece has painted yet and every piece paints the current
// colour, so image, record and undo copy come out as with a save and a fill per piece.
#pragma once

#include "drawarea/undo.h"

#include <algorithm>
#include <cstdint>

void BeginRowBatch();
// Columns left .. right of image row y, clamped into the image as a save and a fill clamp them.
void AddRowBatchRun(int32_t y, int32_t left, int32_t right);
// Saves into the current undo level's record when there is one, paints, and empties the batch.
void PaintRowBatch();

// A commit of thousands of dots widens its rows' records and paints them in passes over its
// dashes instead of listing their runs: the entries of the rows a stretch of dashes reaches are
// kept, each run widens its entry in the dashes' order (WidenRowBatchEntry), the columns the
// entries newly cover are copied, and only then are the stretch's runs painted. Every painted
// column lies in its row's record, so a newly covered one holds no paint of the commit yet and
// the copy takes the image as it was.
// Keeps the entries of image rows top .. bottom (within the image) of the current record.
void KeepRowEntries(int32_t top, int32_t bottom);
// Copies into the undo copy what the kept rows' entries now cover and did not.
void CopyNewlyCoveredRows();

// WidenRowSpans without copies, its cases for runs that come in column order settled inline:
// from span 2's start on (span 2 lies right of span 1, so no earlier case holds), the row's
// first run, one within span 1, one right of span 1 when there is no span 2.
inline void WidenRowBatchEntry(RowSpanPair* e, int32_t a, int32_t b, int32_t y) {
    if (e->right2 != -1 && a >= e->left2) {
        e->right2 = std::max(e->right2, b);
        return;
    }
    if (e->right1 == -1) {
        e->left1 = a, e->right1 = b;
        return;
    }
    if (a >= e->left1 && b <= e->right1) return;
    if (e->right2 == -1 && a > e->right1) {
        e->left2 = a, e->right2 = b;
        return;
    }
    WidenRowSpans(e, a, b, y, SpanCopiedByCaller);
}

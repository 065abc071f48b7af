// Shape span buffers: the rows a drawing tool's shape covers, filled into the image in the
// current colour and taken back from the undo copy.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// One entry per image row. The saved copy holds the previous preview's spans; the row flags
// (0 = untouched) mark rows that already got a span in the current rasterising pass.
extern RowSpanPair* g_ShapeSpans;
extern RowSpanPair* g_ShapeSpansSaved;
extern int32_t* g_ShapeRowFlags;
// The second set of the curve tools, held besides the shape set.
extern RowSpanPair* g_CurveSpans;
extern RowSpanPair* g_CurveSpansSaved;
extern int32_t* g_CurveRowFlags;

// Rows top .. bottom - 1 of a table: where spans may lie.
struct SpanRowRange {
    int32_t top, bottom;
};
// The writers of the two sets' tables widen the table's range by the rows they wrote, so that
// the resets empty and the passes walk only those. A table that no writer reported on since its
// last reset counts as filled on every row (a reset then looks for its filled rows itself); so
// does any other table. A saved copy keeps the rows it got at the reset.
void NoteSpanRows(const RowSpanPair* table, int32_t top, int32_t bottom);
SpanRowRange FilledSpanRows(const RowSpanPair* table);
// A writer that knows it left every row of the table empty says so, so that the next reset
// need not look for filled rows; a range already reported stays as it is.
void NoteSpanTableEmpty(const RowSpanPair* table);

// The current colour as Blue | Green << 8 | Red << 16, as the span fills write it.
uint32_t PackedCurrentColour();

// Allocate the set with every span empty, the saved copy too, and the flags 0; answer the
// table (null when memory ran out).
RowSpanPair* AllocShapeSpans();
void FreeShapeSpans();
// The table becomes the saved copy; the table is emptied and the flags cleared.
void ResetShapeSpans();
RowSpanPair* AllocCurveSpans();
void FreeCurveSpans();
void ResetCurveSpans();

// Rows top .. bottom - 1 of the table painted into the image in the current colour; with an
// undo table each span is saved first (the caller takes the snapshot before and redraws after).
// left and right are for the knit twins.
void FillShapeSpansWithCurrentColour(WindowHandle window, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, const RowSpanPair* spans,
                                     RowSpanPair* undoSpans);
// The spans' pixels copied back from the undo copy.
void RestoreShapeSpansFromUndo(WindowHandle window, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, const RowSpanPair* spans);

// Columns left .. right (clamped into the image) of image row y of an image-layout buffer.
// colour: Blue in the low byte.
void FillImageRowSpan(uint8_t* buffer, int32_t left, int32_t right, int32_t y, uint32_t colour);
void CopyImageRowSpan(uint8_t* destination, const uint8_t* source, int32_t left, int32_t right,
                      int32_t y);

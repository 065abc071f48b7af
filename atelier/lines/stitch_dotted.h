// The Dotted stitch style: dashes of g_StitchLength pixels with gaps of g_SkipLength on 1 to 5
// parallel tracks, in three passes (rubber band, its erase, paint into the image).
#pragma once

#include "drawarea/undo.h"
#include "lines/stitch_dot_bar.h"
#include "lines/stitch_pieces.h"
#include "platform/types.h"

#include <cstdint>

void PreviewDottedLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans);
void EraseDottedLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            RowSpanPair* spans);
// The caller has opened the undo level; the union of the dashes is redrawn once at the end.
void CommitDottedLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      RowSpanPair* spans);
// A pass with every dash rasterised into the table and put out on its own: what the passes
// above leave, pixel for pixel and in the undo record.
void RunDottedLineDashByDash(WindowHandle window, StitchPassKind pass, int32_t x1, int32_t y1,
                             int32_t x2, int32_t y2, RowSpanPair* spans);

struct StitchDash {
    Point from, to;
};
// Dash k of a track from a to b, cut against the tracks' common length: 0 when the walk ended
// before it, 2 when it is the last (it ends at b), else 1.
int StitchDashAt(Point a, Point b, double length, int64_t k, StitchDash* dash);

// The Whip and Flatlock stitch styles: a band SegmentHeight wide beside the line, as open boxes
// (Whip), or as a middle thread with small loops and, half a segment on, circles inside large
// loops (Flatlock).
#pragma once

#include "lines/stitch_pieces.h"

#include <cstdint>

int32_t WhipFigure(StitchOutput* out, Point p1, Point p2);
int32_t FlatlockFigure(StitchOutput* out, Point p1, Point p2);

void PreviewWhipLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     RowSpanPair* spans);
void EraseWhipLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void CommitWhipLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    RowSpanPair* spans);
void PreviewFlatlockLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         RowSpanPair* spans);
void EraseFlatlockLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              RowSpanPair* spans);
void CommitFlatlockLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        RowSpanPair* spans);

// The Zigzag, Interlock and Picot Edge stitch styles: a saw-tooth, a chain of loops and a row of
// scallops SegmentHeight off the line, one figure per segment of about SegmentWidth pixels.
#pragma once

#include "lines/stitch_pieces.h"
#include "lines/stitch_segments.h"

#include <cstdint>

int32_t ZigzagFigure(StitchOutput* out, Point p1, Point p2);
int32_t InterlockFigure(StitchOutput* out, Point p1, Point p2);
int32_t PicotEdgeFigure(StitchOutput* out, Point p1, Point p2);

// The loop of one segment: two curves from the segment's middle to `top`, bulging out to just
// beside its ends; Overlock B and Flatlock draw it too.
void PutStitchLoop(StitchOutput* out, const StitchSegment& s, Point top);
// The zigzag apex h above the middle of the segment, from the untruncated far points.
Point ZigzagApex(const StitchSegment& s);

void PreviewZigzagLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans);
void EraseZigzagLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            RowSpanPair* spans);
void CommitZigzagLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      RowSpanPair* spans);
void PreviewInterlockLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void EraseInterlockLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               RowSpanPair* spans);
void CommitInterlockLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         RowSpanPair* spans);
void PreviewPicotEdgeLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void ErasePicotEdgeLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               RowSpanPair* spans);
void CommitPicotEdgeLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         RowSpanPair* spans);

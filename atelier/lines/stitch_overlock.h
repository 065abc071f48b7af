// The six Overlock stitch styles: one band SegmentHeight wide beside the line, of straight
// threads and of zigzags (A), loops (B) or twisted curve pairs (5-thread) across it once per
// segment.
#pragma once

#include "lines/stitch_pieces.h"

#include <cstdint>

// The figures share one signature so that RunStitchFigure can take them as a parameter and
// RecordStitchFigure can list their pieces without drawing. The result is a segment count; 0 tells
// a commit that there is nothing to refresh.
int32_t Overlock3AFigure(StitchOutput* out, Point p1, Point p2);
int32_t Overlock3BFigure(StitchOutput* out, Point p1, Point p2);
// Walks the line twice, at half the band and at the full band, but returns the count of the first
// walk only.
int32_t Overlock4AFigure(StitchOutput* out, Point p1, Point p2);
int32_t Overlock4BFigure(StitchOutput* out, Point p1, Point p2);
// The 5-thread figures walk offset segments, so their pieces do not start where those of the 3-
// and 4-thread figures do.
int32_t Overlock5AFigure(StitchOutput* out, Point p1, Point p2);
int32_t Overlock5BFigure(StitchOutput* out, Point p1, Point p2);

// The endpoints are image coordinates, and spans is a working table that is emptied before the
// pass and again after each piece; a null table makes the call do nothing.
void PreviewOverlock3ALine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans);
// Call it before changing the segment width or height, because the area to restore is worked out
// from the current settings.
void EraseOverlock3ALinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans);
// A commit does not take the preview away by itself; it paints the image and then refreshes the
// changed part of the window.
void CommitOverlock3ALine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void PreviewOverlock3BLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans);
void EraseOverlock3BLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans);
void CommitOverlock3BLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void PreviewOverlock4ALine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans);
void EraseOverlock4ALinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans);
void CommitOverlock4ALine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void PreviewOverlock4BLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans);
void EraseOverlock4BLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans);
void CommitOverlock4BLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void PreviewOverlock5ALine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans);
void EraseOverlock5ALinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans);
void CommitOverlock5ALine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);
void PreviewOverlock5BLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans);
void EraseOverlock5BLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans);
void CommitOverlock5BLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans);

// Temporary pictures on the Drawing Area window that leave the image alone: rubber bands (spans
// in the current colour) and outlines of image rectangles, both wiped from the back buffer.
#pragma once

#include "drawarea/span_preview.h"
#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// Rows top .. bottom - 1 of the table; left and right serve the knit twins. Nothing is erased
// before painting: the caller wipes what it painted before it paints again.
void RubberBandPaintSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, const RowSpanPair* spans);
void RubberBandEraseSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, const RowSpanPair* spans);
void RubberBandEraseSpanRow(DcHandle dc, DcHandle memory, int32_t left, int32_t right, int32_t y,
                            const SpanView& view);

// The window rectangle (right and bottom exclusive) whose one-pixel frame outlines image
// rectangle (x1, y1) .. (x2, y2), corners inclusive in any order.
Rect ImageRectOutlineBounds(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A yellow one-window-pixel outline; nothing when x1 or x2 is -1.
void OutlineImageRect(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void EraseImageRectOutline(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

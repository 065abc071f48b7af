// Ellipses as span rows: the ring of the pen width around an ellipse given by its centre and a
// radius point, or the solid ellipse grown by half the pen width; painted, previewed and
// smoothed. Rows are limited to minY .. maxY and to the image; columns are left to the fill
// and preview services. The arithmetic is done in double: the products overflow 32 bits from
// radii of a few hundred, and points beside the image give radii of tens of thousands.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

Rect RasteriseEllipseOutline(RowSpanPair* spans, int32_t cx, int32_t cy, int32_t px, int32_t py,
                             int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
Rect RasteriseSolidEllipse(RowSpanPair* spans, int32_t cx, int32_t cy, int32_t px, int32_t py,
                           int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);

// Empty the table, rasterise over the whole image, fill saving undo spans, smooth when
// smoothing is on and redraw. CommitEllipseOutline is the Circle tool's name for the first.
void PaintEllipseOutline(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                         RowSpanPair* spans);
void CommitEllipseOutline(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                          RowSpanPair* spans);
void PaintSolidEllipse(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                       RowSpanPair* spans);
// Empty the table, rasterise over the visible rows and preview, wiping the previous preview.
void PreviewEllipseOutline(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                           RowSpanPair* spans);
void RefreshEllipseOutlinePreview(WindowHandle window, int32_t cx, int32_t cy, int32_t px,
                                  int32_t py, RowSpanPair* spans);
void PreviewSolidEllipse(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                         RowSpanPair* spans);
// Empties the table and previews nothing, which wipes the shape shown.
void RemoveShapePreview(WindowHandle window, RowSpanPair* spans);

void SmoothEllipseOutlineEdges(int32_t cx, int32_t cy, int32_t px, int32_t py);
void SmoothSolidEllipseEdge(int32_t cx, int32_t cy, int32_t px, int32_t py);
void PlotSmoothEllipsePoints(double cx, double cy, double dx, double dy);

// Edge smoothing of lines, curves and ellipses just painted into the image: each outline point,
// at its exact position, softens the pixel nearest to it by blending it with two neighbours.
// It writes the image directly and saves nothing for undo: the pixels it changes are the
// painted shape's own edge pixels, already saved by the fill.
#pragma once

#include <cstdint>

void PlotSmoothPoint(double x, double y);
// The points of AddSpanEdge's walk, unrounded.
void PlotSmoothLine(double x1, double y1, double x2, double y2);
// (cx - dx, cy - dy), (cx + dx, cy - dy), (cx - dx, cy + dy), (cx + dx, cy + dy).
void PlotSmoothDiscPoints(double cx, double cy, double dx, double dy);
// The outline of the segment as RasterisePenSegment draws it at g_PenWidth, caps included.
void SmoothThickLineEdges(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

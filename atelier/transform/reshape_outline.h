// Reshape's outline: the edges that stand still are marks (0x20) in the frame plane, which the
// renderers show in overlay mode 2 and the apply walks; the edges that move with the dragged
// corner are drawn on the Drawing Area window and erased from the back buffer.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

struct ReshapeSegment {
    Point a, b;
};
// The segments that move with corner k dragged to c (partner at q in the pair modes), in the
// current mode; answers their number (2 or 3).
int ReshapeMovingSegments(int k, Point c, Point q, ReshapeSegment out[3]);

void MarkReshapeEdge(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     RowSpanPair* spans);
// Clears 0x20 and the fill marks 0x40 and 0x80 on the edge's pixels.
void UnmarkReshapeEdge(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans);
// The moving edges of k at their places in ReshapeQuad; k outside 0..3 does nothing.
void MarkMovingEdges(WindowHandle window, int k);
void UnmarkMovingEdges(WindowHandle window, int k);
// The moving edges of k taken out of the plane; the pixels they share with the standing edges
// keep their marks, so the outline stays closed when the corner comes back.
void TakeOutMovingEdges(WindowHandle window, int k);
void MarkAllReshapeEdges(WindowHandle window);
void UnmarkAllReshapeEdges(WindowHandle window);

void DrawReshapeOutline(WindowHandle window, Point c, Point q, int k, RowSpanPair* spans);
void EraseReshapeOutline(WindowHandle window, Point c, Point q, int k, RowSpanPair* spans);

/*
 * Shows the reshape quadrilateral in two ways: as mark bits in the frame plane, and as temporary
 * spans on the window while a corner is dragged. In both, ReshapeMovingSegments turns a corner and
 * the current mode into two or three segments, which are rasterised one at a time into a span
 * table that the next segment overwrites. A window outline is erased by rasterising it again, so
 * the erase needs the same points, corner, mode and view as the draw before it.
 */
#include "transform/reshape_outline.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "transform/reshape_state.h"

#include "platform/draw.h"

#include <algorithm>

namespace {

int Next(int k) {
    return (k + 1) % 4;
}
// Adds 3 rather than taking 1 away, so corner 0 gives 3 and not -1.
int Previous(int k) {
    return (k + 3) % 4;
}
// The neighbour of k that is not `other`.
int OtherNeighbour(int k, int other) {
    // `other` has to be a neighbour of k: for k 0, other 3 gives 1 and other 1 gives 3.
    return Next(k) == other ? Previous(k) : Next(k);
}

// Rasterises one segment at width 1 into a fresh table; answers the changed rectangle.
Rect Rasterise(RowSpanPair* spans, Point a, Point b, const Rect& clip) {
    int32_t width = g_PenWidth;
    // The pen width is a global setting, so it is 1 just for this call and is put back before
    // returning.
    g_PenWidth = 1;
    ResetShapeSpans();
    Rect changed = {-1, 0, 0, 0};
    RasterisePenSegment(&changed, spans, a.x, a.y, b.x, b.y, clip.left, clip.top, clip.right,
                        clip.bottom);
    g_PenWidth = width;
    return changed;
}

// The clip includes its right and bottom, hence the last column and row: 0 to 99 for a width of
// 100.
Rect ImageClip() {
    return {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
}

// kFrameMarkBits is the part that stays; the other bits of each byte are cleared. Columns are
// clamped, and a span wholly outside the image leaves left beyond right, so the loop does nothing.
// The row is not clamped.
void ClearPlaneMarkBits(uint8_t* plane, int32_t left, int32_t right, int32_t y) {
    left = std::max(left, 0);
    right = std::min(right, g_ImageWidth - 1);
    uint8_t* p = plane + ImagePixelIndex(0, y);
    for (int32_t x = left; x <= right; ++x)
        p[x] &= kFrameMarkBits;
}

void UnmarkSpanRows(int32_t top, int32_t bottom, const RowSpanPair* spans) {
    ForEachSpan(top, bottom, spans, [](int32_t left, int32_t right, int32_t y) {
        ClearPlaneMarkBits(g_FramePlane, left, right, y);
    });
}

using EdgeAction = void (*)(WindowHandle, int32_t, int32_t, int32_t, int32_t, RowSpanPair*);

void ForMovingEdges(WindowHandle window, int k, EdgeAction action) {
    if (k < 0 || k > 3) return;
    // Outside the pair modes q is only a filler, which ReshapeMovingSegments does not read.
    int q = ReshapePairMode() ? ReshapePartner(k) : k;
    ReshapeSegment s[3];
    int n = ReshapeMovingSegments(k, ReshapeQuad[k], ReshapeQuad[q], s);
    for (int i = 0; i < n; ++i)
        action(window, s[i].a.x, s[i].a.y, s[i].b.x, s[i].b.y, g_ReshapeSpans);
}

// The edges that touch neither k nor its partner stay where they are.
void MarkStandingEdges(WindowHandle window, int k) {
    int q = ReshapePairMode() ? ReshapePartner(k) : k;
    for (int i = 0; i < 4; ++i) {
        int j = Next(i);
        // With k 0 and partner 3 only edge 1-2 is left; with k 0 alone, edges 1-2 and 2-3 are.
        if (i == k || i == q || j == k || j == q) continue;
        const Point &a = ReshapeQuad[i], &b = ReshapeQuad[j];
        MarkReshapeEdge(window, a.x, a.y, b.x, b.y, g_ReshapeSpans);
    }
}

Rect VisibleClip() {
    const Rect& v = g_VisibleRect;
    return {v.left, v.top, v.right - 1, v.bottom - 1};
}

// Each on-screen segment rasterised within the view, then drawn or erased row by row.
void ForOutlineSpans(WindowHandle window, Point c, Point q, int k, RowSpanPair* spans, int erase) {
    if (!spans || k < 0 || k > 3) return;
    SpanSurface s;
    if (!OpenSpanSurface(window, erase, &s)) return;
    // The surface's own brush is deleted before its handle is overwritten, or it would be lost.
    DeleteObject(s.brush);
    s.brush = CreateSolidBrush(g_FrameColour);
    ReshapeSegment segments[3];
    int n = ReshapeMovingSegments(k, c, q, segments);
    for (int i = 0; i < n; ++i) {
        Rasterise(spans, segments[i].a, segments[i].b, VisibleClip());
        // In Knit S2 the span view lays each row on the step's cells: a block of the frame
        // colour, taken back as one copy from the back buffer.
        if (erase) {
            EraseSpanRows(s, g_VisibleRect.top, g_VisibleRect.bottom, spans);
        } else {
            DrawSpanRows(s, g_VisibleRect.top, g_VisibleRect.bottom, spans);
        }
    }
    CloseSpanSurface(&s);
}

} // namespace

// For k 0 the normal mode gives 3 to c and c to 1. With partner 3 the chain is 1 to c, c to q, q
// to 2. The array needs room for three in either case.
int ReshapeMovingSegments(int k, Point c, Point q, ReshapeSegment out[3]) {
    if (!ReshapePairMode()) {
        out[0] = {ReshapeQuad[Previous(k)], c};
        out[1] = {c, ReshapeQuad[Next(k)]};
        return 2;
    }
    int partner = ReshapePartner(k);
    out[0] = {ReshapeQuad[OtherNeighbour(k, partner)], c};
    out[1] = {c, q};
    out[2] = {q, ReshapeQuad[OtherNeighbour(partner, k)]};
    return 3;
}

void MarkReshapeEdge(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     RowSpanPair* spans) {
    if (!spans) return;
    Rect r = Rasterise(spans, {x1, y1}, {x2, y2}, ImageClip());
    if (r.left == -1) return;
    MarkFrameMaskSpans(r.top, r.bottom, spans);
    // Without a window the plane is still marked, and nothing is refreshed.
    if (window) RefreshImageRect(window, r);
}

void UnmarkReshapeEdge(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans) {
    if (!spans) return;
    Rect r = Rasterise(spans, {x1, y1}, {x2, y2}, ImageClip());
    if (r.left == -1) return;
    // Pixels shared with a neighbouring edge lose their marks too, which is why TakeOutMovingEdges
    // marks the standing edges again.
    UnmarkSpanRows(r.top, r.bottom, spans);
    if (window) RefreshImageRect(window, r);
}

void MarkMovingEdges(WindowHandle window, int k) {
    ForMovingEdges(window, k, MarkReshapeEdge);
}

void UnmarkMovingEdges(WindowHandle window, int k) {
    ForMovingEdges(window, k, UnmarkReshapeEdge);
}

void TakeOutMovingEdges(WindowHandle window, int k) {
    if (k < 0 || k > 3) return;
    // Unmarking comes first; in the other order the shared corner pixels would end up cleared.
    UnmarkMovingEdges(window, k);
    MarkStandingEdges(window, k);
}

void MarkAllReshapeEdges(WindowHandle window) {
    // Going round all four corners reaches every edge in every mode, some more than once.
    for (int k = 0; k < 4; ++k)
        MarkMovingEdges(window, k);
}

void UnmarkAllReshapeEdges(WindowHandle window) {
    for (int k = 0; k < 4; ++k)
        UnmarkMovingEdges(window, k);
}

void DrawReshapeOutline(WindowHandle window, Point c, Point q, int k, RowSpanPair* spans) {
    ForOutlineSpans(window, c, q, k, spans, 0);
}

void EraseReshapeOutline(WindowHandle window, Point c, Point q, int k, RowSpanPair* spans) {
    ForOutlineSpans(window, c, q, k, spans, 1);
}

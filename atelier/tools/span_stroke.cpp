/*
 * Applies a row operation to the pixels a pen segment covers, using a span table that lasts over
 * many pieces. Each piece fills the table, works through its rows, refreshes the window and
 * empties those rows again, or the next piece would apply the old spans once more.
 */
#include "tools/span_stroke.h"

#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "shell/alloc.h"
#include "tools/pen_segment.h"

#include <algorithm>

namespace {

void ApplySpan(int32_t left, int32_t right, int32_t y, SpanRowOperation operation) {
    // An empty span, left = width + 1 and right = -1, still has right < left after clamping and is
    // dropped.
    left = std::max(left, 0);
    right = std::min(right, g_ImageWidth - 1);
    if (right < left) return;
    // Undo has to save the pixels before the operation changes them.
    SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
    operation(left, right, y);
}

} // namespace

void EmptySpanRows(RowSpanPair* spans, const Rect& r) {
    RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, g_ImageHeight);
    if (top < bottom) std::fill(spans + top, spans + bottom, empty);
}

RowSpanPair* AllocEmptySpanTable() {
    auto* spans =
        static_cast<RowSpanPair*>(AllocOrWarn(size_t(g_ImageHeight) * sizeof(RowSpanPair), 0));
    // A failed allocation is passed on as null.
    if (spans) EmptySpanRows(spans, {0, 0, g_ImageWidth, g_ImageHeight});
    return spans;
}

void ApplyPenStrokePiece(WindowHandle window, RowSpanPair* spans, Point p0, Point p1,
                         SpanRowOperation operation, SegmentRasteriser rasterise) {
    Rect r;
    rasterise(&r, spans, p0.x, p0.y, p1.x, p1.y, 0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
    if (r.left == -1 || r.bottom <= r.top) return;
    int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, g_ImageHeight);
    for (int32_t y = top; y < bottom; ++y) {
        ApplySpan(spans[y].left1, spans[y].right1, y, operation);
        ApplySpan(spans[y].left2, spans[y].right2, y, operation);
    }
    RefreshImageRect(window, r);
    EmptySpanRows(spans, r);
}

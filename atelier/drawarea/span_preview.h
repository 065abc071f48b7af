// On-screen previews of span rows at every zoom level: each span is one fill on the window, each
// erase one copy from the back buffer; the image is not rendered.
#pragma once

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "platform/types.h"

#include <algorithm>
#include <cstdint>

// How image rows and columns reach the window at the current level: the cell size at levels 1 to
// 5, the reverse tables of the shown size (row mode 2) at fit and in the percentage view.
struct SpanView {
    int32_t level;
    int32_t vx;
    int32_t vy;
    int32_t cellWidth;
    int32_t cellHeight;
    int32_t gridCells; // 1: levels 4 and 5 draw each column inset in its grid cell
    Rect extent;       // the shown size at fit and in the percentage view
    const uint32_t* reverseColumns;
    const uint32_t* reverseRows;
};

SpanView MakeSpanView(WindowHandle window);
// The window area of columns left .. right of image row y (clamped to the image); empty (right
// <= left) when none of it shows.
Rect SpanRowArea(const SpanView& view, int32_t left, int32_t right, int32_t y);

// Copies the window area of one span back from the back buffer held by `memory`.
void EraseSpanRowAtZoom(DcHandle dc, DcHandle memory, int32_t left, int32_t right, int32_t y,
                        const SpanView& view);
// Draws one span in `brush`.
void DrawSpanRowAtZoom(DcHandle dc, BrushHandle brush, int32_t left, int32_t right, int32_t y,
                       const SpanView& view);

// The window's DC, a memory DC holding the back buffer and a brush in the current colour, for
// one pass over many spans.
struct SpanSurface {
    WindowHandle window;
    DcHandle dc;
    DcHandle memory;
    GdiHandle previousBitmap;
    BrushHandle brush;
    SpanView view;
};
// withBackBuffer 0 leaves memory null. Answers 0 when the window gives no DC or the back buffer
// asked for does not exist.
int OpenSpanSurface(WindowHandle window, int withBackBuffer, SpanSurface* s);
void CloseSpanSurface(SpanSurface* s);

// Rows top .. bottom - 1 (clamped to the rows the table may fill) of `spans`: f(slot, left,
// right, y) per non-empty span, span 1 (slot 0) before span 2 (slot 1); ForEachSpan without the
// slot.
template <typename F>
void ForEachSpanSlot(int32_t top, int32_t bottom, const RowSpanPair* spans, F f) {
    if (!spans) return;
    SpanRowRange rows = FilledSpanRows(spans);
    int32_t first = std::max(top, rows.top), end = std::min(bottom, rows.bottom);
    for (int32_t y = first; y < end; ++y) {
        const RowSpanPair& s = spans[y];
        if (s.left1 <= s.right1) f(0, s.left1, s.right1, y);
        if (s.left2 <= s.right2) f(1, s.left2, s.right2, y);
    }
}
template <typename F> void ForEachSpan(int32_t top, int32_t bottom, const RowSpanPair* spans, F f) {
    ForEachSpanSlot(top, bottom, spans, [&](int, int32_t a, int32_t b, int32_t y) { f(a, b, y); });
}

// Rows top .. bottom - 1 of `spans` wiped from the back buffer, or drawn in the surface's
// brush. Equal spans on consecutive rows make one copy or fill: the same pixels as row by row,
// and since every window row belongs to one image row, erasing all old rows before drawing the
// new ones gives what the row-by-row order gives.
void EraseSpanRows(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans);
void DrawSpanRows(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans);

// Rows top .. bottom - 1: the previous preview's spans (the saved copy of the table's set)
// erased, the table's spans drawn in the current colour. left and right serve the knit twins.
void PreviewShapeSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, const RowSpanPair* spans);
void PreviewShapeSpansAtZoom(WindowHandle window, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, const RowSpanPair* spans);
// Two tables previewed at once, each in its own colour, outside the knit modes: both erased
// before either is drawn, so that the second one's erase never takes back what the first has just
// drawn where the two meet.
void PreviewShapeSpanPair(WindowHandle window, int32_t top, int32_t bottom,
                          const RowSpanPair* first, Colour firstColour, const RowSpanPair* second,
                          Colour secondColour);

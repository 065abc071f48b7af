/*
 * Turns two corner points into per-row spans, then previews or fills them. RunShapeTool receives
 * the messages together with a table of callbacks that set the corners, preview the shape and
 * paint it. Painting and previewing take the same path: empty the spans, rasterise into a table
 * indexed by image row, and hand that table to the span routines. Painting covers the whole image
 * and previewing the visible rectangle. Four mode flags choose between rectangle and square and
 * between outline and solid, and SetKind leaves exactly one of them set.
 */
#include "tools/rect_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "tools/ellipse_spans.h"
#include "tools/measure_units.h"
#include "tools/pen_state.h"
#include "tools/shape_tool.h"
#include "tools/size_readouts.h"

#include <algorithm>
#include <cstdlib>

Point g_RectCursorPoint = {0, 0};
RowSpanPair* g_RectSpans = nullptr;
int32_t g_RectOutlineMode = 1;
int32_t g_RectSolidMode = 0;
int32_t g_SquareOutlineMode = 0;
int32_t g_SquareSolidMode = 0;
SubCommandTable<6> DrawRectSubCommands;

namespace {

constexpr int kRedefineRecord = 1, kFirstKindRecord = 2;

// Index k pairs with sub-command record kFirstKindRecord + k and with the number a command passes
// to SetKind, so the order must agree in all three places. For example, k = 2 is the square
// outline, record 4.
int32_t* const kKinds[4] = {&g_RectOutlineMode, &g_RectSolidMode, &g_SquareOutlineMode,
                            &g_SquareSolidMode};

struct Box {
    int64_t left, top, right, bottom;
};

// The edges are inclusive. Corners at 10 and 20 with a pen width of 3 give h = 1 and edges 9 and
// 21. The 64-bit fields keep corners near the 32-bit limits from overflowing when h is added.
Box OuterBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int64_t h = g_PenWidth / 2;
    return {std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h};
}

// Writes only the first span of a row, so the second must already be empty from the reset. The row
// check protects the table, which is indexed by image row; the columns are stored unclipped.
void SetRow(RowSpanPair* spans, int64_t y, int64_t minY, int64_t maxY, int64_t a, int64_t b) {
    if (y < minY || y > maxY || y < 0 || y >= g_ImageHeight) return;
    spans[y].left1 = int32_t(a);
    spans[y].right1 = int32_t(b);
}

// Both spans have inclusive ends and are p pixels wide. A box from 9 to 21 with p = 3 gives 9 ..
// 11 and 19 .. 21.
void SetSides(RowSpanPair* spans, int64_t y, int64_t minY, int64_t maxY, const Box& b, int64_t p) {
    if (y < minY || y > maxY || y < 0 || y >= g_ImageHeight) return;
    RowSpanPair& s = spans[y];
    s.left1 = int32_t(b.left), s.right1 = int32_t(b.left + p - 1);
    s.left2 = int32_t(b.right - p + 1), s.right2 = int32_t(b.right);
}

// Changes inclusive edges to a Rect with exclusive right and bottom, hence the + 1. Only the rows
// are limited. A box wholly above or below minY .. maxY yields a bottom no greater than its top,
// which is an empty rectangle.
Rect BoxRect(const Box& b, int32_t minY, int32_t maxY) {
    return {int32_t(b.left), int32_t(std::max<int64_t>(b.top, minY)), int32_t(b.right + 1),
            int32_t(std::min<int64_t>(b.bottom, maxY) + 1)};
}

int SquareKind() {
    return g_SquareOutlineMode || g_SquareSolidMode;
}
// Independent of SquareKind: a solid square satisfies both tests, so the corner constraint and the
// fill style are decided separately.
int SolidKind() {
    return g_RectSolidMode || g_SquareSolidMode;
}

// Setting both corners makes the shape start as a single point instead of reaching to the second
// corner of the previous shape.
void SetFirstCorner(Point p) {
    g_RectFirstCorner = g_RectSecondCorner = p;
}

// A square's side is the horizontal distance; it extends up unless the cursor is below.
void SetSecondCorner(Point p) {
    g_RectSecondCorner = p;
    if (!SquareKind()) return;
    int32_t side = std::abs(p.x - g_RectFirstCorner.x);
    int32_t y0 = g_RectFirstCorner.y;
    // From a first corner (100, 100), a cursor at (130, 110) has side 30 and gives (130, 130); a
    // cursor at (130, 100) or higher gives (130, 70). The x is always the cursor's own.
    g_RectSecondCorner.y = y0 < p.y ? y0 + side : y0 - side;
}

void Preview(WindowHandle w) {
    auto preview = SolidKind() ? PreviewSolidRectangle : PreviewRectangleOutline;
    preview(w, g_RectFirstCorner.x, g_RectFirstCorner.y, g_RectSecondCorner.x, g_RectSecondCorner.y,
            g_RectSpans);
}

// The knit modes snap to the outline rectangle of their own table, which has no squares.
void DrawShape(WindowHandle w, const Point* snapped) {
    int knitStep = snapped && KnitWorkMode();
    if (knitStep) g_RectSecondCorner = *snapped;
    // The snapshot has to precede the painting, which changes the image.
    TakeUndoSnapshot(1);
    // A snapped shape in a knit mode is painted as an outline even when a solid kind is selected.
    auto paint = SolidKind() && !knitStep ? PaintSolidRectangle : PaintRectangleOutline;
    paint(w, g_RectFirstCorner.x, g_RectFirstCorner.y, g_RectSecondCorner.x, g_RectSecondCorner.y,
          g_RectSpans);
}

LPARAM ReadoutPanel() {
    return LPARAM(RectangleReadoutPanelProc);
}

// Holds the address of g_RectSpans rather than its value, which is still null when this table is
// initialised.
const ShapeToolOps kRectOps = {&g_RectSpans, &g_RectCursorPoint, SetFirstCorner, SetSecondCorner,
                               Preview,      DrawShape,          ReadoutPanel};

// Updates the mode flags, which the drawing code reads, together with the record states, so the
// two cannot disagree after a command.
void SetKind(int kind) {
    for (int k = 0; k < 4; ++k) {
        *kKinds[k] = k == kind;
        DrawRectSubCommands[kFirstKindRecord + k].state = k == kind;
    }
}

void Paint(WindowHandle w, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RowSpanPair* spans,
           int solid) {
    // Needed before rasterising because a solid row or a full outline row writes only its first
    // span; a right-hand side left from an earlier outline would otherwise be filled too.
    ResetShapeSpans();
    auto rasterise = solid ? RasteriseSolidRectangle : RasteriseRectangleOutline;
    Rect r = rasterise(spans, x0, y0, x1, y1, 0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
    // The fill also receives g_UndoRowSpans to save undo spans, and the redraw follows once the
    // pixels are changed.
    FillShapeSpansWithCurrentColour(w, r.left, r.top, r.right, r.bottom, spans, g_UndoRowSpans);
    RefreshImageRect(w, r);
}

void Preview(WindowHandle w, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RowSpanPair* spans,
             int solid) {
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    auto rasterise = solid ? RasteriseSolidRectangle : RasteriseRectangleOutline;
    // The returned box is ignored, because the preview call below is given the whole visible
    // rectangle.
    rasterise(spans, x0, y0, x1, y1, v.left, v.top, v.right, v.bottom);
    PreviewShapeSpans(w, v.left, v.top, v.right, v.bottom, spans);
}

} // namespace

Rect RasteriseRectangleOutline(RowSpanPair* spans, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               int32_t, int32_t minY, int32_t, int32_t maxY) {
    Box b = OuterBox(x0, y0, x1, y1);
    int64_t p = g_PenWidth;
    // The loop runs over the rows common to the box, the caller's limits and the image. If there
    // are none, first is greater than last and no row is written.
    int64_t first = std::max<int64_t>(b.top, std::max(minY, 0));
    int64_t last = std::min<int64_t>(b.bottom, std::min(maxY, g_ImageHeight - 1));
    for (int64_t y = first; y <= last; ++y) {
        // Rows in the top or bottom band are filled across; the others get only the two sides. For
        // a box from 9 to 21 with p = 3, rows 9 .. 11 and 19 .. 21 are full and 12 .. 18 have
        // sides. A box from 9 to 13 has no room for a middle, so all its rows are full.
        int band = b.bottom - p < b.top + p || y < b.top + p || y > b.bottom - p;
        if (band) {
            SetRow(spans, y, minY, maxY, b.left, b.right);
        } else {
            SetSides(spans, y, minY, maxY, b, p);
        }
    }
    NoteSpanRows(spans, int32_t(first), int32_t(last + 1));
    return BoxRect(b, minY, maxY);
}

Rect RasteriseSolidRectangle(RowSpanPair* spans, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t, int32_t minY, int32_t, int32_t maxY) {
    // The pen width counts for a solid shape too, which gives it the same outer edge as the
    // outline between the same corners.
    Box b = OuterBox(x0, y0, x1, y1);
    int64_t first = std::max<int64_t>(b.top, std::max(minY, 0));
    int64_t last = std::min<int64_t>(b.bottom, std::min(maxY, g_ImageHeight - 1));
    for (int64_t y = first; y <= last; ++y)
        SetRow(spans, y, minY, maxY, b.left, b.right);
    NoteSpanRows(spans, int32_t(first), int32_t(last + 1));
    return BoxRect(b, minY, maxY);
}

void PaintRectangleOutline(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           RowSpanPair* spans) {
    Paint(window, x0, y0, x1, y1, spans, 0);
}

void PaintSolidRectangle(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         RowSpanPair* spans) {
    Paint(window, x0, y0, x1, y1, spans, 1);
}

void PreviewRectangleOutline(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             RowSpanPair* spans) {
    Preview(window, x0, y0, x1, y1, spans, 0);
}

void PreviewSolidRectangle(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           RowSpanPair* spans) {
    Preview(window, x0, y0, x1, y1, spans, 1);
}

LRESULT DrawRectProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // The flags outlive a run of the tool, so the records are set from them at each start. The
    // start message then still goes on to RunShapeTool like the others.
    if (message == UM_COMMAND_START)
        for (int k = 0; k < 4; ++k)
            DrawRectSubCommands[kFirstKindRecord + k].state = *kKinds[k];
    return RunShapeTool(kRectOps, window, message, wParam, lParam);
}

void DrawRectRedefineFirstCornerCmd() {
    // No corner is changed here. The record's state is cleared and the step back is requested by
    // message.
    DrawRectSubCommands[kRedefineRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void DrawRectNCmd() {
    SetKind(0);
}

void DrawRectSCmd() {
    SetKind(1);
}

void DrawSqNCmd() {
    SetKind(2);
}

void DrawSqSCmd() {
    SetKind(3);
}

// Writes records 1 to 6 and leaves 0 alone. Record 1 must stay the step back and 2 to 5 the four
// kinds in kKinds order, because the code above finds them by number.
void FillDrawRectSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 1018, 562, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(DrawRectRedefineFirstCornerCmd));
    SetCommandRecord(&t[2], 1019, 563, "DrawRectN", "DrawRectN", kKindSelfToggling, 1, 0, 0,
                     HandlerAction(DrawRectNCmd));
    SetCommandRecord(&t[3], 1020, 564, "DrawRectS", "DrawRectS", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawRectSCmd));
    SetCommandRecord(&t[4], 1021, 565, "DrawSqN", "DrawSqN", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawSqNCmd));
    SetCommandRecord(&t[5], 1022, 566, "DrawSqS", "DrawSqS", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawSqSCmd));
    SetCommandRecord(&t[6], 838, 1499, "ChangeUnit", "ChangeUnit", kKindMomentary, 0, 0, 0,
                     HandlerAction(ChangeUnitCmd));
}

/*
 * Shows a shape on the window while the image itself stays unchanged: the old spans are copied
 * back from the back buffer, then the new ones are filled with a brush. MakeSpanView records how
 * image cells map to the window, RowArea turns one span into a window rectangle, and the row
 * passes gather these rectangles for a single call. A SpanSurface holds the drawing handles from
 * OpenSpanSurface to CloseSpanSurface. The erase reads the saved copy of the table's set, so the
 * set must be reset before the new spans are written, and the preview comes after that.
 */
#include "drawarea/span_preview.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/shape_spans.h"
#include "drawarea/view_geometry.h"
#include "knitedit/knit_shape_preview.h"
#include "knits2/knits2_geometry.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <vector>

namespace {

// Window pixels left free on each side of a grid cell, so a cell 16 wide gets a fill 12 wide.
constexpr int32_t kGridInset = 2;

// The window areas of one erase or draw, put out in one call; kept between mouse moves.
std::vector<Rect> g_PassAreas;

int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

Size ShownSize(const Rect& client, int32_t level) {
    // Level -1 takes the size of the shown image, the fit level that of the client area. The
    // minimum of 1 keeps a collapsed window from asking for zoom tables of size zero.
    if (level == -1) return ShownImageSize();
    return {std::max(client.right - client.left, 1), std::max(client.bottom - client.top, 1)};
}

// Columns left .. right of row y, clamped to the image: cells at the zoom levels; at fit and in
// the percentage view the samples of the shown image, rows and columns outside it giving nothing
// rather than the clamped edge.
Rect RowArea(const SpanView& view, int32_t left, int32_t right, int32_t y) {
    int32_t a = std::max(left, 0), b = std::min(right, g_ImageWidth - 1);
    if (b < a || y < 0 || y >= g_ImageHeight) return {};
    if (view.level > 0) {
        // With vx 10 and cells 8 wide, columns 12..14 give x 16 and a right edge of 40. Columns
        // before the view give negative positions, which the window's DC clips.
        int32_t x = (a - view.vx) * view.cellWidth, top = (y - view.vy) * view.cellHeight;
        return {x, top, x + (b - a + 1) * view.cellWidth, top + view.cellHeight};
    }
    // Only the start is raised to the view's first column; a span that ends before it has sb below
    // 0 and gives nothing.
    int32_t sa = std::max(a - view.vx, 0), sb = b - view.vx, sy = y - view.vy;
    if (sb < sa || sy < 0 || sy >= g_ImageHeight) return {};
    return ImageRectToWindowRect(view.extent, {sa, sy, std::min(sb, g_ImageWidth - 1) + 1, sy + 1},
                                 view.reverseColumns, view.reverseRows);
}

// Takes columns already clamped to the image. With cells 16 wide, the column two after vx starts
// at 32 and is filled from 34 up to, but not including, 46.
void FillCells(DcHandle dc, BrushHandle brush, int32_t a, int32_t b, int32_t y,
               const SpanView& view) {
    int32_t cw = view.cellWidth, ch = view.cellHeight;
    int32_t top = ch * (y - view.vy);
    for (int32_t x = a; x <= b; ++x) {
        int32_t left = cw * (x - view.vx);
        FillRect(
            dc,
            {left + kGridInset, top + kGridInset, left + cw - kGridInset, top + ch - kGridInset},
            brush);
    }
}

// Joins the window areas of one span slot on consecutive rows while they stack exactly.
struct AreaRun {
    Rect area;
    int open;
};

// Passes an area to f only when the next one does not continue it, so the caller must put out the
// last open run itself. Areas 40..48 and 48..56 with equal sides become 40..56.
template <typename F> void AddArea(AreaRun* run, const Rect& r, F f) {
    Rect& a = run->area;
    if (run->open && r.left == a.left && r.right == a.right && r.top == a.bottom) {
        a.bottom = r.bottom;
        return;
    }
    if (run->open) f(a);
    *run = {r, 1};
}

// f(area) for the window areas of rows top .. bottom - 1, equal spans of consecutive rows joined.
template <typename F>
void ForEachJoinedArea(const SpanView& view, int32_t top, int32_t bottom, const RowSpanPair* spans,
                       F f) {
    // One run for each slot: the two spans of a row arrive in turn, and a shared run would be
    // broken by each change of slot.
    AreaRun runs[2] = {};
    ForEachSpanSlot(top, bottom, spans, [&](int slot, int32_t a, int32_t b, int32_t y) {
        Rect r = RowArea(view, a, b, y);
        // A row without window pixels is skipped and does not close the run, so its neighbours
        // still join if they touch.
        if (!IsEmpty(r)) AddArea(&runs[slot], r, f);
    });
    for (const AreaRun& run : runs)
        if (run.open) f(run.area);
}

} // namespace

SpanView MakeSpanView(WindowHandle window) {
    SpanView v = {};
    v.level = EffectiveZoomLevel();
    v.vx = g_VisibleRect.left;
    v.vy = g_VisibleRect.top;
    // Knit S2 counts its cell views in the step's cells; its other views map as here.
    if (g_WorkMode == kWorkModeKnitS2 && KnitS2CellView(&v.cellWidth, &v.cellHeight)) {
        // A level of at least 1 sends RowArea down its cell branch, which uses the sizes just
        // received.
        v.level = std::max(v.level, 1);
        return v;
    }
    if (v.level <= 0) {
        Rect client;
        GetClientRect(window, &client);
        Size shown = ShownSize(client, v.level);
        // The tables must belong to the same shown size as extent, because RowArea hands both to
        // one conversion.
        const ZoomTables& t = GetZoomTables(shown.cx, shown.cy, 2);
        v.extent = {0, 0, shown.cx, shown.cy};
        v.reverseColumns = t.reverseColumns;
        v.reverseRows = t.reverseRows;
        // The fit view shows the whole image, so no scroll origin may shift its rows and columns.
        if (v.level == 0) v.vx = v.vy = 0;
        return v;
    }
    ZoomCellSize(v.level, &v.cellWidth, &v.cellHeight);
    v.gridCells = v.level >= 4 && g_GridState && g_WorkMode != kWorkModeKnitS1;
    return v;
}

Rect SpanRowArea(const SpanView& view, int32_t left, int32_t right, int32_t y) {
    return RowArea(view, left, right, y);
}

void EraseSpanRowAtZoom(DcHandle dc, DcHandle memory, int32_t left, int32_t right, int32_t y,
                        const SpanView& view) {
    Rect r = SpanRowArea(view, left, right, y);
    if (IsEmpty(r)) return;
    // Source and target positions are equal, since the back buffer is laid out in window
    // coordinates.
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
}

void DrawSpanRowAtZoom(DcHandle dc, BrushHandle brush, int32_t left, int32_t right, int32_t y,
                       const SpanView& view) {
    Rect r = SpanRowArea(view, left, right, y);
    if (IsEmpty(r)) return;
    // At fit and in the percentage view only the first window row of an image row is drawn, as
    // DrawSpanRows does it.
    if (view.level <= 0) r.bottom = r.top + 1;
    if (!view.gridCells) {
        FillRect(dc, r, brush);
        return;
    }
    // FillCells works from columns and not from the clamped area, so the columns are clamped again
    // here.
    FillCells(dc, brush, std::max(left, 0), std::min(right, g_ImageWidth - 1), y, view);
}

// Both failures return before a memory DC or brush exists, so a caller that gets 0 has nothing to
// close. After a 1, CloseSpanSurface must follow.
int OpenSpanSurface(WindowHandle window, int withBackBuffer, SpanSurface* s) {
    *s = {};
    if (withBackBuffer && !g_hBackBuffer) return 0;
    s->window = window;
    s->dc = GetWindowDc(window);
    if (!s->dc) return 0;
    if (withBackBuffer) {
        s->memory = CreateMemoryDc(s->dc);
        s->previousBitmap = SelectObject(s->memory, g_hBackBuffer);
    }
    // g_CurrentColour holds Blue first and MakeColour takes Red first, hence the reversed indices.
    s->brush =
        CreateSolidBrush(MakeColour(g_CurrentColour[2], g_CurrentColour[1], g_CurrentColour[0]));
    s->view = MakeSpanView(window);
    return 1;
}

void CloseSpanSurface(SpanSurface* s) {
    if (s->memory) {
        // The back buffer has to leave the memory DC before that DC is deleted; it outlives the
        // surface and can then be selected again.
        SelectObject(s->memory, s->previousBitmap);
        DeleteDc(s->memory);
    }
    DeleteObject(s->brush);
    if (s->dc) ReleaseWindowDc(s->window, s->dc);
    *s = {};
}

void EraseSpanRows(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans) {
    // The list is shared by all passes, so each one clears it first; its capacity stays for the
    // next mouse move.
    g_PassAreas.clear();
    ForEachJoinedArea(s.view, top, bottom, spans, [](const Rect& r) { g_PassAreas.push_back(r); });
    // Needs a surface opened with the back buffer, as s.memory is the source of the copy.
    CopyRects(s.dc, s.memory, g_PassAreas.data(), g_PassAreas.size());
}

void DrawSpanRows(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans) {
    // Grid cells leave gaps between columns, so their spans cannot be joined into larger areas and
    // are drawn cell by cell.
    if (s.view.gridCells) {
        ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
            DrawSpanRowAtZoom(s.dc, s.brush, a, b, y, s.view);
        });
        return;
    }
    g_PassAreas.clear();
    if (s.view.level <= 0) {
        // One window row per image row: the fit view's rows are not joined.
        ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
            Rect r = RowArea(s.view, a, b, y);
            // An image row stretched over three window rows is drawn on the first only, while the
            // erase copies back all three.
            if (!IsEmpty(r)) g_PassAreas.push_back({r.left, r.top, r.right, r.top + 1});
        });
    } else {
        ForEachJoinedArea(s.view, top, bottom, spans,
                          [](const Rect& r) { g_PassAreas.push_back(r); });
    }
    FillRects(s.dc, g_PassAreas.data(), g_PassAreas.size(), s.brush);
}

void PreviewShapeSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, const RowSpanPair* spans) {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        return KnitPreviewShapeSpans(window, left, top, right, bottom, spans);
    }
    PreviewShapeSpansAtZoom(window, left, top, right, bottom, spans);
}

namespace {

// The previous preview of a table: the saved copy of the table's set.
const RowSpanPair* SavedSpansOf(const RowSpanPair* spans) {
    // Any table other than the shape table is paired with the saved curve spans, so callers pass
    // the live table of one of the two sets.
    return spans == g_ShapeSpans ? g_ShapeSpansSaved : g_CurveSpansSaved;
}

void EraseSavedSpans(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans) {
    if (const RowSpanPair* saved = SavedSpansOf(spans)) EraseSpanRows(s, top, bottom, saved);
}

} // namespace

void PreviewShapeSpansAtZoom(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                             const RowSpanPair* spans) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    // Erasing first matters where old and new spans overlap: the other order would wipe fresh
    // pixels.
    EraseSavedSpans(s, top, bottom, spans);
    DrawSpanRows(s, top, bottom, spans);
    CloseSpanSurface(&s);
}

void PreviewShapeSpanPair(WindowHandle window, int32_t top, int32_t bottom,
                          const RowSpanPair* first, Colour firstColour, const RowSpanPair* second,
                          Colour secondColour) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    const RowSpanPair* tables[2] = {first, second};
    for (const RowSpanPair* table : tables)
        EraseSavedSpans(s, top, bottom, table);
    Colour colours[2] = {firstColour, secondColour};
    // The surface's own brush is set aside while the two colours take its place, and put back so
    // that CloseSpanSurface deletes it and not a brush already deleted in the loop.
    BrushHandle own = s.brush;
    for (int i = 0; i < 2; ++i) {
        s.brush = CreateSolidBrush(colours[i]);
        DrawSpanRows(s, top, bottom, tables[i]);
        DeleteObject(s.brush);
    }
    s.brush = own;
    CloseSpanSurface(&s);
}

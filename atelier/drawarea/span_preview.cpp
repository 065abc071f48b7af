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

#include <utility>
#include <vector>

namespace {

constexpr int32_t kGridInset = 2;

// The window areas of one erase or draw, put out in one call; kept between mouse moves.
std::vector<Rect> g_PassAreas;

int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

Size ShownSize(const Rect& client, int32_t level) {
    if (level == -1) return ShownImageSize();
    return {std::max(client.right - client.left, 1), std::max(client.bottom - client.top, 1)};
}

// The window rows of one image row, worked out once for all of the row's spans.
struct RowBand {
    int32_t top, bottom;
    int shown; // 0: the row is outside the image or the view, and none of its spans shows
};

// Row y's cells at the zoom levels; at fit and in the percentage view the samples of row y' of
// the shown image, a row outside it giving nothing rather than the clamped edge.
inline RowBand BandOfRow(const SpanView& view, int32_t y) {
    if (y < 0 || y >= g_ImageHeight) return {};
    if (view.level > 0) {
        int32_t top = (y - view.vy) * view.cellHeight;
        return {top, top + view.cellHeight, 1};
    }
    int32_t hi = g_ImageHeight, sy = y - view.vy;
    if (sy < 0 || sy >= hi) return {};
    // ImageRectToWindowRect's rows for the one row sy.
    int32_t h = view.extent.bottom - view.extent.top;
    uint32_t v = view.reverseRows[hi - 1 - sy];
    return {h - 1 - int32_t(v & kWindowIndexMask), h - int32_t(RoundUp(v)), 1};
}

// The window area of columns left .. right (clamped to the image) in a shown row's band; at fit
// and in the percentage view columns outside the shown image give nothing.
inline Rect AreaInBand(const SpanView& view, const RowBand& band, int32_t left, int32_t right) {
    int32_t wi = g_ImageWidth;
    int32_t a = std::max(left, 0), b = std::min(right, wi - 1);
    if (b < a) return {};
    if (view.level > 0) {
        int32_t cw = view.cellWidth, x = (a - view.vx) * cw;
        return {x, band.top, x + (b - a + 1) * cw, band.bottom};
    }
    int32_t sa = std::max(a - view.vx, 0), sb = b - view.vx;
    if (sb < sa) return {};
    // ImageRectToWindowRect's columns. From an origin at or right of the image's left edge both
    // ends already lie in the image, and its clamps change nothing.
    int32_t l = sa, r = sb + 1;
    if (view.vx < 0)
        l = std::clamp(sa, 0, wi - 1), r = std::clamp(std::min(sb, wi - 1), 0, wi - 1) + 1;
    return {int32_t(RoundUp(view.reverseColumns[l])), band.top,
            int32_t(view.reverseColumns[r - 1] & kWindowIndexMask) + 1, band.bottom};
}

inline Rect RowArea(const SpanView& view, int32_t left, int32_t right, int32_t y) {
    RowBand band = BandOfRow(view, y);
    return band.shown ? AreaInBand(view, band, left, right) : Rect{};
}

// The band of row y, kept while a pass stays on the row.
struct BandCache {
    int32_t y = INT32_MIN;
    RowBand band = {};
    const RowBand& Of(const SpanView& view, int32_t row) {
        if (row != y) band = BandOfRow(view, y = row);
        return band;
    }
};

// RowArea through the cache.
inline Rect CachedRowArea(const SpanView& view, BandCache* cache, int32_t a, int32_t b, int32_t y) {
    const RowBand& band = cache->Of(view, y);
    return band.shown ? AreaInBand(view, band, a, b) : Rect{};
}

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
    AreaRun runs[2] = {};
    BandCache bands;
    ForEachSpanSlot(top, bottom, spans, [&](int slot, int32_t a, int32_t b, int32_t y) {
        Rect r = CachedRowArea(view, &bands, a, b, y);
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
        v.level = std::max(v.level, 1);
        return v;
    }
    if (v.level <= 0) {
        Rect client;
        GetClientRect(window, &client);
        Size shown = ShownSize(client, v.level);
        const ZoomTables& t = GetZoomTables(shown.cx, shown.cy, 2);
        v.extent = {0, 0, shown.cx, shown.cy};
        v.reverseColumns = t.reverseColumns;
        v.reverseRows = t.reverseRows;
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
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
}

void DrawSpanRowAtZoom(DcHandle dc, BrushHandle brush, int32_t left, int32_t right, int32_t y,
                       const SpanView& view) {
    Rect r = SpanRowArea(view, left, right, y);
    if (IsEmpty(r)) return;
    if (view.level <= 0) r.bottom = r.top + 1;
    if (!view.gridCells) {
        FillRect(dc, r, brush);
        return;
    }
    FillCells(dc, brush, std::max(left, 0), std::min(right, g_ImageWidth - 1), y, view);
}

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
    s->brush =
        CreateSolidBrush(MakeColour(g_CurrentColour[2], g_CurrentColour[1], g_CurrentColour[0]));
    s->view = MakeSpanView(window);
    return 1;
}

void CloseSpanSurface(SpanSurface* s) {
    if (s->memory) {
        SelectObject(s->memory, s->previousBitmap);
        DeleteDc(s->memory);
    }
    DeleteObject(s->brush);
    if (s->dc) ReleaseWindowDc(s->window, s->dc);
    *s = {};
}

void EraseSpanRows(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans) {
    g_PassAreas.clear();
    ForEachJoinedArea(s.view, top, bottom, spans, [](const Rect& r) { g_PassAreas.push_back(r); });
    CopyRects(s.dc, s.memory, g_PassAreas.data(), g_PassAreas.size());
}

namespace {

// The window area the draw of span a .. b fills in a shown row's band: all of its row area but
// at fit, where it fills the area's first window row; empty where the draw fills cells inset in
// the grid.
Rect FilledSpanArea(const SpanView& view, const RowBand& band, int32_t a, int32_t b) {
    if (a > b || view.gridCells) return {};
    Rect r = AreaInBand(view, band, a, b);
    if (view.level <= 0) r.bottom = std::min(r.bottom, r.top + 1);
    return r;
}

// Whether `filled` covers erase area r. Only a wholly covered area is left out: cutting the rest
// in pieces would make more copies than it saves pixels.
int CoversArea(const Rect& filled, const Rect& r) {
    return filled.top <= r.top && filled.bottom >= r.bottom && filled.left <= r.left &&
           filled.right >= r.right;
}

// Whether span a .. b fills columns a' .. b', both inside the image.
inline int SpanHolds(int32_t a, int32_t b, int32_t inA, int32_t inB) {
    return a <= inA && inB <= b;
}

// AreasBesideFill of the cell views: cells map columns to the window one to one and in order,
// so an area covers another where its span holds the other's, and the test stays in the image.
template <typename F>
void AreasBesideCellFill(const SpanView& view, const RowBand& band, const RowSpanPair& saved,
                         const RowSpanPair& drawn, F f) {
    int32_t last = g_ImageWidth - 1;
    for (auto [a, b] :
         {std::pair{saved.left1, saved.right1}, std::pair{saved.left2, saved.right2}}) {
        int32_t inA = std::max(a, 0), inB = std::min(b, last);
        if (inB < inA) continue;
        if (!view.gridCells && (SpanHolds(drawn.left1, drawn.right1, inA, inB) ||
                                SpanHolds(drawn.left2, drawn.right2, inA, inB)))
            continue;
        f(AreaInBand(view, band, a, b));
    }
}

// The areas of the saved spans on a shown row of the fit or percentage view that the draw's
// areas there, `filled`, do not cover.
template <typename F>
void AreasBesideFill(const SpanView& view, const RowBand& band, const RowSpanPair& saved,
                     const Rect* filled, F f) {
    for (auto [a, b] :
         {std::pair{saved.left1, saved.right1}, std::pair{saved.left2, saved.right2}}) {
        if (a > b) continue;
        Rect r = AreaInBand(view, band, a, b);
        if (IsEmpty(r) || CoversArea(filled[0], r) || CoversArea(filled[1], r)) continue;
        f(r);
    }
}

int IsEmptyPair(const RowSpanPair& s) {
    return s.left1 > s.right1 && s.left2 > s.right2;
}

// The window areas of the draw at fit and in the percentage view, kept between mouse moves:
// each span's first window row, rows not joined; one list for each table of a pass.
std::vector<Rect> g_FillAreas[2];

// The areas EraseSpanRowsBesideDraw copies, added to g_PassAreas. At fit and in the percentage
// view with `fills`, the draw's areas go there in the same pass over both tables' rows, each
// row's band and fills worked out once for both.
void AddAreasBesideDraw(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* saved,
                        const RowSpanPair* spans, std::vector<Rect>* fills = nullptr) {
    SpanRowRange rows = saved ? FilledSpanRows(saved) : SpanRowRange{0, 0};
    // The draw walks only the rows its table may fill.
    SpanRowRange drawn = spans ? FilledSpanRows(spans) : SpanRowRange{0, 0};
    const RowSpanPair none = {1, 0, 1, 0};
    AreaRun run = {};
    auto add = [&run](const Rect& r) {
        AddArea(&run, r, [](const Rect& joined) { g_PassAreas.push_back(joined); });
    };
    int32_t first = std::max(top, fills ? std::min(rows.top, drawn.top) : rows.top);
    int32_t end = std::min(bottom, fills ? std::max(rows.bottom, drawn.bottom) : rows.bottom);
    for (int32_t y = first; y < end; ++y) {
        const RowSpanPair& old = y >= rows.top && y < rows.bottom ? saved[y] : none;
        const RowSpanPair& now = y >= drawn.top && y < drawn.bottom ? spans[y] : none;
        if (IsEmptyPair(old) && (!fills || IsEmptyPair(now))) continue;
        RowBand band = BandOfRow(s.view, y);
        if (!band.shown) continue;
        if (s.view.level > 0) {
            AreasBesideCellFill(s.view, band, old, now, add);
            continue;
        }
        Rect filled[2] = {FilledSpanArea(s.view, band, now.left1, now.right1),
                          FilledSpanArea(s.view, band, now.left2, now.right2)};
        if (fills)
            for (const Rect& r : filled)
                if (!IsEmpty(r)) fills->push_back(r);
        AreasBesideFill(s.view, band, old, filled, add);
    }
    if (run.open) g_PassAreas.push_back(run.area);
}

} // namespace

void EraseSpanRowsBesideDraw(const SpanSurface& s, int32_t top, int32_t bottom,
                             const RowSpanPair* saved, const RowSpanPair* spans) {
    if (!saved) return;
    g_PassAreas.clear();
    AddAreasBesideDraw(s, top, bottom, saved, spans);
    CopyRects(s.dc, s.memory, g_PassAreas.data(), g_PassAreas.size());
}

void DrawSpanRows(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans) {
    if (s.view.gridCells) {
        ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
            DrawSpanRowAtZoom(s.dc, s.brush, a, b, y, s.view);
        });
        return;
    }
    g_PassAreas.clear();
    if (s.view.level <= 0) {
        // One window row per image row: the fit view's rows are not joined.
        BandCache bands;
        ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
            Rect r = CachedRowArea(s.view, &bands, a, b, y);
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
    return spans == g_ShapeSpans ? g_ShapeSpansSaved : g_CurveSpansSaved;
}

// Table i's erase areas added to g_PassAreas and, at fit and in the percentage view, its draw's
// areas to g_FillAreas[i] in the same pass.
void AddTableAreas(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans,
                   int i) {
    g_FillAreas[i].clear();
    AddAreasBesideDraw(s, top, bottom, SavedSpansOf(spans), spans,
                       s.view.level <= 0 ? &g_FillAreas[i] : nullptr);
}

// Table i's draw in the surface's brush: the areas AddTableAreas gathered, or its rows in the
// cell views.
void DrawTable(const SpanSurface& s, int32_t top, int32_t bottom, const RowSpanPair* spans, int i) {
    if (s.view.level > 0) return DrawSpanRows(s, top, bottom, spans);
    FillRects(s.dc, g_FillAreas[i].data(), g_FillAreas[i].size(), s.brush);
}

} // namespace

void PreviewShapeSpansAtZoom(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                             const RowSpanPair* spans) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    g_PassAreas.clear();
    AddTableAreas(s, top, bottom, spans, 0);
    CopyRects(s.dc, s.memory, g_PassAreas.data(), g_PassAreas.size());
    DrawTable(s, top, bottom, spans, 0);
    CloseSpanSurface(&s);
}

void PreviewShapeSpanPair(WindowHandle window, int32_t top, int32_t bottom,
                          const RowSpanPair* first, Colour firstColour, const RowSpanPair* second,
                          Colour secondColour) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    // The back buffer is the copies' only source: one call copies both tables' areas.
    g_PassAreas.clear();
    const RowSpanPair* tables[2] = {first, second};
    for (int i = 0; i < 2; ++i)
        AddTableAreas(s, top, bottom, tables[i], i);
    CopyRects(s.dc, s.memory, g_PassAreas.data(), g_PassAreas.size());
    Colour colours[2] = {firstColour, secondColour};
    BrushHandle own = s.brush;
    for (int i = 0; i < 2; ++i) {
        s.brush = CreateSolidBrush(colours[i]);
        DrawTable(s, top, bottom, tables[i], i);
        DeleteObject(s.brush);
    }
    s.brush = own;
    CloseSpanSurface(&s);
}

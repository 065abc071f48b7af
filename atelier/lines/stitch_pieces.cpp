#include "lines/stitch_pieces.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/view_geometry.h"
#include "lines/line_settings.h"
#include "lines/stitch_row_batch.h"
#include "shell/view_toggles.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"
#include "tools/ellipse_spans.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/span_stroke.h"
#include "tools/stitch_dash.h"
#include "tools/tool_protocol.h"

#include "platform/draw.h"
#include "platform/window.h"

#include <algorithm>
#include <climits>

namespace {

struct SpanRun {
    int32_t y, left, right;
    int32_t previous; // the row's run before this one; -1: none
};

// The window runs of one preview or erase pass, put out together at its end; kept between
// passes so that a mouse move allocates nothing.
std::vector<SpanRun> g_StitchRuns;
// Per image row, the index of the row's last run (-1: none yet), each run linking to the row's
// run before it, so the pass's runs are put in order row by row without sorting them all.
// Neighbouring pieces mostly overlap, so a run that touches the row's last run widens it.
std::vector<int32_t> g_LastRunOfRow;
int32_t g_FirstRunRow = 0, g_LastRunRow = -1;
// One row's runs in column order, then the whole pass's runs merged, row by row.
std::vector<SpanRun> g_RowRuns;
std::vector<SpanRun> g_MergedRuns;
// The window areas of the row being put out, and those of the rows above still growing down.
std::vector<Rect> g_RowAreas;
std::vector<Rect> g_OpenAreas;
// The areas of the whole pass, put out together.
std::vector<Rect> g_PassAreas;
// A preview's or erase's view, and per image row the pass (times 2) that last asked whether the
// row shows, plus the answer; a pass outside the grid cells drops runs of rows shown nowhere.
SpanView g_RunView;
int g_DropHiddenRows = 0;
std::vector<uint32_t> g_RowSeen;
uint32_t g_RunPass = 0;
// A preview's or erase's rows that the view shows, for its curves (null: every row).
const int32_t* g_PassShownRows = nullptr;

// Everything a preview's runs depend on: the line's shape, the pen and curve settings every
// piece reads, and what MakeSpanView, the clip and the shown area read of the view.
struct KeptRunsKey {
    StitchRunsShape shape;
    int32_t penWidth, dragEndPoint, dashOn;
    StitchViewKey view;
    bool operator==(const KeptRunsKey& o) const {
        return shape == o.shape && penWidth == o.penWidth && dragEndPoint == o.dragEndPoint &&
               dashOn == o.dashOn && SameStitchView(view, o.view);
    }
};
// The last kept preview's merged runs; swapped with g_MergedRuns, so keeping copies nothing.
KeptRunsKey g_KeptKey = {};
std::vector<SpanRun> g_KeptRuns;
int g_HaveKeptRuns = 0;

constexpr Rect kNothing = {-1, 0, 0, 0};
constexpr Rect kEverywhere = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

int32_t* RowFlagsOf(const RowSpanPair* spans) {
    return spans == g_CurveSpans ? g_CurveRowFlags : g_ShapeRowFlags;
}

void EmptyTableOf(const RowSpanPair* spans) {
    if (spans == g_CurveSpans) {
        ResetCurveSpans();
    } else {
        ResetShapeSpans();
    }
}

// Rows top .. bottom - 1 emptied again, so the next piece finds an empty table without a
// reset of every image row.
void EmptyPieceRows(RowSpanPair* spans, const Rect& r) {
    int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, g_ImageHeight);
    if (bottom <= top) return;
    EmptySpanRows(spans, r);
    if (int32_t* flags = RowFlagsOf(spans)) std::fill(flags + top, flags + bottom, 0);
}

// Whether image row y shows on some window row: a row that has an area of no height for its
// whole width has one for every run (an area's rows are its image row's), as most rows at fit.
int RowShows(int32_t y) {
    uint32_t& seen = g_RowSeen[size_t(y)];
    if (seen >> 1 != g_RunPass) {
        Rect r = SpanRowArea(g_RunView, 0, g_ImageWidth - 1, y);
        seen = g_RunPass << 1 | uint32_t(r.right <= r.left || r.bottom > r.top);
    }
    return int(seen & 1);
}

void AddRun(int32_t left, int32_t right, int32_t y) {
    if (g_DropHiddenRows && !RowShows(y)) return;
    int32_t& last = g_LastRunOfRow[size_t(y)];
    if (last >= 0) {
        SpanRun& run = g_StitchRuns[size_t(last)];
        if (left <= run.right + 1 && right >= run.left - 1) {
            run.left = std::min(run.left, left);
            run.right = std::max(run.right, right);
            return;
        }
    }
    g_StitchRuns.push_back({y, left, right, last});
    last = int32_t(g_StitchRuns.size()) - 1;
    g_FirstRunRow = std::min(g_FirstRunRow, y);
    g_LastRunRow = std::max(g_LastRunRow, y);
}

void CollectPieceRuns(const RowSpanPair* spans, const Rect& r) {
    ForEachSpan(r.top, r.bottom, spans, AddRun);
}

void BeginRuns(const SpanView* view) {
    g_StitchRuns.clear();
    g_FirstRunRow = g_ImageHeight, g_LastRunRow = -1;
    if (g_LastRunOfRow.size() != size_t(g_ImageHeight))
        g_LastRunOfRow.assign(size_t(g_ImageHeight), -1);
    g_DropHiddenRows = view && !view->gridCells;
    if (!g_DropHiddenRows) return;
    g_RunView = *view;
    if (g_RowSeen.size() != size_t(g_ImageHeight) || ++g_RunPass >= 1u << 31) {
        g_RowSeen.assign(size_t(g_ImageHeight), 0);
        g_RunPass = 1;
    }
}

Rect ClippedToImage(Rect r) {
    r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth),
         std::min(r.bottom, g_ImageHeight)};
    return r.right > r.left && r.bottom > r.top ? r : kNothing;
}

void NoteCommittedPiece(StitchOutput* out, const Rect& r) {
    Rect painted = ClippedToImage(r);
    if (painted.left != -1) out->changed = UniteRects(out->changed, painted);
}

void GatherPieceRows(const RowSpanPair* spans, const Rect& r) {
    ForEachSpan(r.top, r.bottom, spans,
                [](int32_t left, int32_t right, int32_t y) { AddRowBatchRun(y, left, right); });
}

// The piece now in the table put out as the pass says, its rows then emptied.
void FinishPiece(StitchOutput* out, Rect r, int filledInTable) {
    if (out->pass == StitchPassKind::Commit) {
        if (filledInTable && out->gathered) {
            GatherPieceRows(out->spans, r);
        } else if (filledInTable) {
            FillShapeSpansWithCurrentColour(out->window, r.left, r.top, r.right, r.bottom,
                                            out->spans, g_UndoRowSpans);
        }
        NoteCommittedPiece(out, r);
    } else {
        CollectPieceRuns(out->spans, r);
    }
    EmptyPieceRows(out->spans, r);
}

int IsRecording(StitchOutput* out, StitchPiece piece) {
    if (out->pass != StitchPassKind::Record) return 0;
    out->record->push_back(piece);
    return 1;
}

// A row's runs in column order. They were collected newest first along a walk, so reversed
// they are mostly in order and an insertion sort settles them in about one pass; a row far out
// of order is sorted outright. The merge below makes the order of equal starts immaterial.
void SortRowRuns(std::vector<SpanRun>& row) {
    std::reverse(row.begin(), row.end());
    size_t moves = 0, budget = 4 * row.size() + 16;
    for (size_t i = 1; i < row.size(); ++i) {
        SpanRun run = row[i];
        size_t j = i;
        for (; j > 0 && row[j - 1].left > run.left; --j) {
            row[j] = row[j - 1];
            if (++moves > budget) break;
        }
        row[j] = run;
        if (moves > budget) {
            std::sort(row.begin(), row.end(),
                      [](const SpanRun& a, const SpanRun& b) { return a.left < b.left; });
            return;
        }
    }
}

// Adjacent and overlapping runs of a row become one, so a long line needs few fills or copies.
void MergeRowRuns(std::vector<SpanRun>& row) {
    SortRowRuns(row);
    for (const SpanRun& run : row) {
        SpanRun* last = g_MergedRuns.empty() ? nullptr : &g_MergedRuns.back();
        if (last && last->y == run.y && run.left <= last->right + 1) {
            last->right = std::max(last->right, run.right);
        } else {
            g_MergedRuns.push_back(run);
        }
    }
}

// Every row's runs merged into g_MergedRuns, top row first, and the rows marked free again.
void MergeRuns() {
    g_MergedRuns.clear();
    for (int32_t y = g_FirstRunRow; y <= g_LastRunRow; ++y) {
        int32_t& last = g_LastRunOfRow[size_t(y)];
        g_RowRuns.clear();
        for (int32_t i = last; i >= 0; i = g_StitchRuns[size_t(i)].previous)
            g_RowRuns.push_back(g_StitchRuns[size_t(i)]);
        last = -1;
        MergeRowRuns(g_RowRuns);
    }
}

// The window area the row's own fill or copy would cover; empty when it shows nowhere.
Rect RunArea(const SpanView& view, const SpanRun& run, int erase) {
    Rect r = SpanRowArea(view, run.left, run.right, run.y);
    if (!erase && view.level <= 0 && r.bottom > r.top) r.bottom = r.top + 1;
    return r;
}

// The pass's areas in one copy from the back buffer or one fill.
void FlushAreas(const SpanSurface& s, int erase) {
    if (erase) {
        CopyRects(s.dc, s.memory, g_PassAreas.data(), g_PassAreas.size());
    } else {
        FillRects(s.dc, g_PassAreas.data(), g_PassAreas.size(), s.brush);
    }
}

// The band's areas (left to right) continue the open areas above them that have the same
// columns and end where they start; open areas not continued are put out.
void JoinRowAreas() {
    size_t open = 0;
    for (Rect& a : g_RowAreas) {
        while (open < g_OpenAreas.size() && g_OpenAreas[open].left < a.left)
            g_PassAreas.push_back(g_OpenAreas[open++]);
        if (open == g_OpenAreas.size()) continue;
        const Rect& o = g_OpenAreas[open];
        if (o.left == a.left && o.right == a.right && o.bottom == a.top) {
            a.top = o.top;
            ++open;
        }
    }
    for (; open < g_OpenAreas.size(); ++open)
        g_PassAreas.push_back(g_OpenAreas[open]);
    std::swap(g_OpenAreas, g_RowAreas);
}

// The areas of one window band (equal top and bottom) left to right, overlapping or touching
// ones as one: at fit several image rows share a window row, and one fill or copy of a union
// leaves the pixels that one per area leaves.
void MergeBandAreas() {
    // A band of one image row (magnified) comes in column order already.
    auto byLeft = [](const Rect& a, const Rect& b) { return a.left < b.left; };
    if (!std::is_sorted(g_RowAreas.begin(), g_RowAreas.end(), byLeft))
        std::sort(g_RowAreas.begin(), g_RowAreas.end(), byLeft);
    size_t kept = 0;
    for (size_t i = 1; i < g_RowAreas.size(); ++i) {
        Rect& last = g_RowAreas[kept];
        const Rect& a = g_RowAreas[i];
        if (a.left <= last.right) {
            last.right = std::max(last.right, a.right);
        } else {
            g_RowAreas[++kept] = a;
        }
    }
    g_RowAreas.resize(kept + 1);
}

void PutBand() {
    if (g_RowAreas.empty()) return;
    MergeBandAreas();
    JoinRowAreas();
    g_RowAreas.clear();
}

int IsSameBand(const Rect& a, const Rect& b) {
    return a.top == b.top && a.bottom == b.bottom;
}

// Equal areas of consecutive bands make one fill or copy: the same pixels as one call per run,
// with a fraction of the calls for the short stacked runs of dots and steep strokes.
void JoinAreas(const SpanView& view, int erase) {
    g_OpenAreas.clear();
    g_PassAreas.clear();
    g_RowAreas.clear();
    for (const SpanRun& run : g_MergedRuns) {
        Rect r = RunArea(view, run, erase);
        if (r.right <= r.left || r.bottom <= r.top) continue;
        if (!g_RowAreas.empty() && !IsSameBand(r, g_RowAreas[0])) PutBand();
        g_RowAreas.push_back(r);
    }
    PutBand();
    for (const Rect& r : g_OpenAreas)
        g_PassAreas.push_back(r);
}

void PutOutMergedRuns(WindowHandle window, StitchPassKind pass) {
    if (g_MergedRuns.empty()) return;
    // Work modes 2 and 3: the knit twins of the rubber band calls take these runs once they
    // exist.
    int erase = pass == StitchPassKind::Erase;
    SpanSurface s;
    if (!OpenSpanSurface(window, erase, &s)) return;
    if (!s.view.gridCells) {
        JoinAreas(s.view, erase);
        FlushAreas(s, erase);
        CloseSpanSurface(&s);
        return;
    }
    for (const SpanRun& run : g_MergedRuns) {
        if (erase) {
            RubberBandEraseSpanRow(s.dc, s.memory, run.left, run.right, run.y, s.view);
        } else {
            DrawSpanRowAtZoom(s.dc, s.brush, run.left, run.right, run.y, s.view);
        }
    }
    CloseSpanSurface(&s);
}

void PutOutRuns(WindowHandle window, StitchPassKind pass) {
    MergeRuns();
    PutOutMergedRuns(window, pass);
}

// The rasterisers drop rows outside the clip; magnified, the columns left of the view or past
// the window's last (partly) shown cell map off the window, so their pieces leave no pixel.
Rect ShownArea(WindowHandle window, const SpanView& view, const Rect& clip) {
    Rect shown = {INT32_MIN, clip.top, INT32_MAX, clip.bottom};
    if (view.level <= 0 || view.cellWidth <= 0) return shown;
    Rect client;
    GetClientRect(window, &client);
    int32_t width = std::max(client.right - client.left, 0);
    shown.left = view.vx;
    shown.right = view.vx + (width + view.cellWidth - 1) / view.cellWidth;
    return shown;
}

void Redraw(const StitchOutput& out, StitchRedraw redraw) {
    if (out.changed.left != -1) {
        RefreshImageRect(out.window, out.changed);
    } else if (redraw == StitchRedraw::Visible) {
        RefreshImageRect(out.window, g_VisibleRect);
    }
}

KeptRunsKey KeyOfRuns(WindowHandle window, const StitchRunsShape& shape) {
    return {shape, g_PenWidth, g_DrawCurveEPState, g_StitchDashOn, StitchViewKeyOf(window)};
}

} // namespace

int StitchPieceMayShow(const StitchOutput& out, const Rect& bound) {
    const Rect& s = out.shown;
    return bound.right >= s.left && bound.left <= s.right && bound.bottom >= s.top &&
           bound.top <= s.bottom;
}

Rect StitchPieceBound(Point a, Point b, int32_t reach) {
    return {std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
            std::max(a.y, b.y) + reach};
}

void PutStitchStroke(StitchOutput* out, Point from, Point to) {
    if (IsRecording(out, {StitchPiece::Stroke, {from, to, {}}, 0})) return;
    if (!StitchPieceMayShow(*out, StitchPieceBound(from, to, g_PenWidth + 2))) return;
    const Rect& c = out->clip;
    Rect r;
    RasterisePenSegment(&r, out->spans, from.x, from.y, to.x, to.y, c.left, c.top, c.right,
                        c.bottom);
    FinishPiece(out, r, 1);
}

void PutStitchCurve(StitchOutput* out, Point first, Point second, Point third) {
    if (IsRecording(out, {StitchPiece::Curve, {first, second, third}, 0})) return;
    RowSpanPair* table = g_CurveStrokeSpans;
    g_CurveStrokeSpans = out->spans;
    int paint = out->pass == StitchPassKind::Commit;
    // Magnified, most of a long line's curves lie beside the window's columns; at fit most
    // image rows show on no window row.
    g_CurveShownLeft = out->shown.left, g_CurveShownRight = out->shown.right;
    if (!paint) g_CurveNextShownRow = g_PassShownRows;
    if (out->gathered) g_CurvePaintRunSink = AddRowBatchRun;
    Rect r = TraceThreePointCurve(out->window, first, second, third, out->clip, paint);
    g_CurvePaintRunSink = nullptr;
    g_CurveShownLeft = INT32_MIN, g_CurveShownRight = INT32_MAX;
    g_CurveNextShownRow = nullptr;
    g_CurveStrokeSpans = table;
    if (r.left == -1) return;
    // A painted curve is already in the image or the batch, with its undo spans.
    FinishPiece(out, r, 0);
}

void PutStitchCircle(StitchOutput* out, Point centre, int32_t radius) {
    if (IsRecording(out, {StitchPiece::Circle, {centre, {}, {}}, radius})) return;
    if (!StitchPieceMayShow(*out, StitchPieceBound(centre, centre, radius + g_PenWidth + 2)))
        return;
    const Rect& c = out->clip;
    int32_t px = centre.x + radius, py = centre.y + radius;
    Rect r = RasteriseEllipseOutline(out->spans, centre.x, centre.y, px, py, c.left, c.top, c.right,
                                     c.bottom);
    FinishPiece(out, r, 1);
    if (out->pass != StitchPassKind::Commit || !g_SmoothLinesOn) return;
    // The smoothing blends with what the image holds, this circle included.
    if (out->gathered) PaintRowBatch();
    SmoothEllipseOutlineEdges(centre.x, centre.y, px, py);
}

StitchOutput BeginStitchPass(WindowHandle window, StitchPassKind pass, RowSpanPair* spans) {
    EmptyTableOf(spans);
    Rect clip = pass == StitchPassKind::Commit ? Rect{0, 0, g_ImageWidth - 1, g_ImageHeight - 1}
                                               : g_VisibleRect;
    if (pass == StitchPassKind::Commit) {
        BeginRuns(nullptr);
        return {pass, window, spans, clip, kNothing, kEverywhere, nullptr, 0};
    }
    SpanView view = MakeSpanView(window);
    BeginRuns(&view);
    g_PassShownRows = NextShownPreviewRows(window);
    return {pass, window, spans, clip, kNothing, ShownArea(window, view, clip), nullptr, 0};
}

void PutStitchSpans(StitchOutput* out, const Rect& r) {
    FinishPiece(out, r, 1);
}

void EndStitchPass(StitchOutput* out, int32_t n, StitchRedraw redraw) {
    if (out->pass != StitchPassKind::Commit) {
        PutOutRuns(out->window, out->pass);
        return;
    }
    if (out->gathered) PaintRowBatch();
    if (n >= 1) Redraw(*out, redraw);
}

int GatherStitchCommit(StitchOutput* out) {
    if (out->pass != StitchPassKind::Commit || g_WorkMode == kWorkModeKnitS1 ||
        g_WorkMode == kWorkModeKnitS2)
        return 0;
    BeginRowBatch();
    out->gathered = 1;
    return 1;
}

void PutStitchRun(StitchOutput* out, int32_t y, int32_t left, int32_t right) {
    if (out->pass == StitchPassKind::Commit) {
        AddRowBatchRun(y, left, right);
    } else {
        AddRun(left, right, y);
    }
}

void EndStitchPiece(StitchOutput* out, const Rect& r) {
    if (out->pass == StitchPassKind::Commit) NoteCommittedPiece(out, r);
}

StitchViewKey StitchViewKeyOf(WindowHandle window) {
    StitchViewKey k;
    k.window = window;
    GetClientRect(window, &k.client);
    k.visible = g_VisibleRect;
    k.imageWidth = g_ImageWidth, k.imageHeight = g_ImageHeight;
    k.workMode = g_WorkMode, k.zoomLevel = g_ZoomLevel, k.gridState = g_GridState;
    k.view = MakeSpanView(window);
    return k;
}

int SameStitchView(const StitchViewKey& a, const StitchViewKey& b) {
    const SpanView &u = a.view, &v = b.view;
    return a.window == b.window && a.client == b.client && a.visible == b.visible &&
           a.imageWidth == b.imageWidth && a.imageHeight == b.imageHeight &&
           a.workMode == b.workMode && a.zoomLevel == b.zoomLevel && a.gridState == b.gridState &&
           u.level == v.level && u.vx == v.vx && u.vy == v.vy && u.cellWidth == v.cellWidth &&
           u.cellHeight == v.cellHeight && u.gridCells == v.gridCells && u.extent == v.extent &&
           u.reverseColumns == v.reverseColumns && u.reverseRows == v.reverseRows;
}

void KeepStitchPreviewRuns(WindowHandle window, const StitchRunsShape& shape) {
    // Knit S2's cell view depends on more than the key holds.
    g_HaveKeptRuns = !KnitWorkMode();
    if (!g_HaveKeptRuns) return;
    g_KeptKey = KeyOfRuns(window, shape);
    std::swap(g_KeptRuns, g_MergedRuns);
}

int PutKeptStitchRuns(WindowHandle window, StitchPassKind pass, const StitchRunsShape& shape) {
    if (!g_HaveKeptRuns || !(KeyOfRuns(window, shape) == g_KeptKey)) return 0;
    std::swap(g_KeptRuns, g_MergedRuns);
    PutOutMergedRuns(window, pass);
    std::swap(g_KeptRuns, g_MergedRuns);
    return 1;
}

void RunStitchFigure(WindowHandle window, StitchPassKind pass, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2, RowSpanPair* spans, StitchFigure figure, StitchRedraw redraw) {
    if (!spans) return;
    StitchRunsShape shape = {reinterpret_cast<const void*>(figure), x1, y1, x2, y2, {}};
    shape.settings[0] = g_ZigZagSegmentWidth, shape.settings[1] = g_ZigZagSegmentHeight;
    // The same line again (a move within one magnified cell, a colour hover) shows the kept runs.
    if (pass != StitchPassKind::Commit && PutKeptStitchRuns(window, pass, shape)) return;
    StitchOutput out = BeginStitchPass(window, pass, spans);
    GatherStitchCommit(&out);
    EndStitchPass(&out, figure(&out, {x1, y1}, {x2, y2}), redraw);
    if (pass == StitchPassKind::Preview) KeepStitchPreviewRuns(window, shape);
}

void RecordStitchFigure(StitchFigure figure, Point p1, Point p2, std::vector<StitchPiece>* pieces) {
    StitchOutput out = {StitchPassKind::Record, nullptr, nullptr, {}, kNothing, {}, pieces, 0};
    figure(&out, p1, p2);
}

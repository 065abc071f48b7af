#include "tools/curve_strokes.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "tools/curve_geometry.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/stitch_dash.h"
#include "tools/tool_protocol.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// PreviewSpans works out a preview's table without showing it, for a caller that shows two.
enum class CurveUse { Preview, PreviewSpans, Rasterise, Commit, Paint, Restore };

Rect WholeImage() {
    return {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
}

// start, middle, end after pruning; 0 when they are collinear.
int IsCurve(Point start, Point middle, Point end) {
    Point points[3] = {start, middle, end};
    g_CurvePointCount = 3;
    PruneCollinearPoints(points);
    return g_CurvePointCount >= 3;
}

// Two pen segments, a to b and b to c: what a straight curve is drawn as.
Rect StraightCurve(RowSpanPair* spans, Point a, Point b, Point c, const Rect& clip) {
    Rect first, second;
    RasterisePenSegment(&first, spans, a.x, a.y, b.x, b.y, clip.left, clip.top, clip.right,
                        clip.bottom);
    RasterisePenSegment(&second, spans, b.x, b.y, c.x, c.y, clip.left, clip.top, clip.right,
                        clip.bottom);
    return UniteRects(first, second);
}

// The rows of the last fit or percentage view asked for: the view, and so the rows, only change
// when one of these does.
struct ShownRowsKey {
    int32_t level, vy, imageWidth, imageHeight;
    Rect extent;
    const uint32_t* reverseRows;
    bool operator==(const ShownRowsKey&) const = default;
};
ShownRowsKey g_ShownRowsKey = {};
std::vector<int32_t> g_NextShownRow;
// Counts the times the rows were worked out, so that a kept segment knows which rows it holds.
uint32_t g_NextShownRowMade = 0;

} // namespace

const int32_t* NextShownPreviewRows(WindowHandle window) {
    if (KnitWorkMode()) return nullptr;
    SpanView view = MakeSpanView(window);
    if (view.level > 0) return nullptr;
    ShownRowsKey key = {view.level,    view.vy,     g_ImageWidth,
                        g_ImageHeight, view.extent, view.reverseRows};
    if (key == g_ShownRowsKey && g_NextShownRow.size() == size_t(g_ImageHeight) + 1)
        return g_NextShownRow.data();
    g_NextShownRow.assign(size_t(g_ImageHeight) + 1, g_ImageHeight);
    for (int32_t y = g_ImageHeight - 1; y >= 0; --y) {
        Rect r = SpanRowArea(view, 0, g_ImageWidth - 1, y);
        g_NextShownRow[size_t(y)] = r.bottom > r.top ? y : g_NextShownRow[size_t(y) + 1];
    }
    g_ShownRowsKey = key;
    ++g_NextShownRowMade;
    return g_NextShownRow.data();
}

namespace {

// The first segment of a joined stroke's preview as it fills empty rows, kept for the next
// move: with the stroke after it still being dragged, that segment does not follow the mouse.
struct KeptSegmentKey {
    int32_t points[8];
    int32_t penWidth, clipTop, clipBottom, imageWidth, imageHeight;
    const int32_t* shownRows;
    uint32_t shownRowsMade;
    bool operator==(const KeptSegmentKey&) const = default;
};
struct KeptSegment {
    KeptSegmentKey key;
    int valid;
    // The segment's dot bounds and its rows bounds.top .. bounds.bottom in a table of its own,
    // empty elsewhere.
    Rect bounds;
    std::vector<RowSpanPair> table;
};
KeptSegment g_KeptSegment = {};

int HasDots(const Rect& b) {
    return b.top <= b.bottom;
}

RowSpanPair EmptyRow() {
    return {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
}

int AreRowsEmpty(const RowSpanPair* spans, int32_t top, int32_t bottom) {
    const RowSpanPair empty = EmptyRow();
    return std::all_of(spans + top, spans + bottom + 1,
                       [&](const RowSpanPair& r) { return r == empty; });
}

// Walks the segment into the kept table, emptied of the last segment's rows first.
void WalkKeptSegment(KeptSegment& k, const KeptSegmentKey& key, Rect clip, RowSpanPair* undo) {
    const RowSpanPair empty = EmptyRow();
    if (!k.valid || k.key.imageWidth != g_ImageWidth || k.table.size() != size_t(g_ImageHeight)) {
        k.table.assign(size_t(g_ImageHeight), empty);
    } else if (HasDots(k.bounds)) {
        std::fill(k.table.begin() + k.bounds.top, k.table.begin() + k.bounds.bottom + 1, empty);
    }
    Rect outer = g_CurveDotBounds;
    ClearCurveDotBounds();
    const int32_t* p = key.points;
    RasteriseSplineSegmentInto(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], clip, undo,
                               k.table.data());
    k.bounds = g_CurveDotBounds;
    g_CurveDotBounds = outer;
    k.key = key;
    k.valid = 1;
}

// The first segment of a stroke with a next neighbour into spans: the kept rows copied where
// the table is empty on them, as the walk would have filled them, with the rows noted and the
// dot bounds widened as the walk does.
void FirstSegmentOfJoinedStroke(Point p0, Point p1, Point p2, Point p3, Rect clip,
                                RowSpanPair* undo, RowSpanPair* spans) {
    KeptSegmentKey key = {{p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y},
                          g_PenWidth,
                          clip.top,
                          clip.bottom,
                          g_ImageWidth,
                          g_ImageHeight,
                          g_CurveNextShownRow,
                          g_NextShownRowMade};
    KeptSegment& k = g_KeptSegment;
    // Metered dots depend on the stitches before them.
    if (g_StitchDashOn == 1) {
        RasteriseSplineSegmentInto(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, clip, undo,
                                   spans);
        return;
    }
    if (!k.valid || !(k.key == key)) WalkKeptSegment(k, key, clip, undo);
    const Rect& b = k.bounds;
    if (!HasDots(b)) return;
    if (!AreRowsEmpty(spans, b.top, b.bottom)) {
        RasteriseSplineSegmentInto(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, clip, undo,
                                   spans);
        return;
    }
    std::copy(k.table.begin() + b.top, k.table.begin() + b.bottom + 1, spans + b.top);
    NoteSpanRows(spans, b.top, b.bottom + 1);
    Rect& d = g_CurveDotBounds;
    d = {std::min(d.left, b.left), std::min(d.top, b.top), std::max(d.right, b.right),
         std::max(d.bottom, b.bottom)};
}

void ShowSpans(WindowHandle window, const RowSpanPair* spans) {
    const Rect& v = g_VisibleRect;
    PreviewShapeSpans(window, v.left, v.top, v.right, v.bottom, spans);
}

void ThreePointCurve(WindowHandle window, Point start, Point end, Point middle, CurveUse use) {
    int painting = use == CurveUse::Paint;
    ResetShapeSpans();
    TraceThreePointCurve(window, start, end, middle, painting ? WholeImage() : g_VisibleRect,
                         painting);
    if (use == CurveUse::Preview) ShowSpans(window, g_CurveStrokeSpans);
}

// The stroke's colour and width for the call's duration; restore paints from the undo copy.
struct StrokeDrawing {
    uint8_t colour[4];
    int32_t penWidth;
    StrokeDrawing(const CurveStroke& s, CurveUse use) : penWidth(g_PenWidth) {
        std::memcpy(colour, g_CurrentColour, sizeof colour);
        g_PenWidth = s.penWidth;
        uint32_t c = use == CurveUse::Restore ? 0xFFFFFFu : uint32_t(s.colour);
        g_CurrentColour[0] = uint8_t(c >> 16);
        g_CurrentColour[1] = uint8_t(c >> 8);
        g_CurrentColour[2] = uint8_t(c);
        if (use == CurveUse::Restore) g_CurveRestoreMode = 1;
    }
    ~StrokeDrawing() {
        std::memcpy(g_CurrentColour, colour, sizeof colour);
        g_PenWidth = penWidth;
        g_CurveRestoreMode = 0;
    }
};

void FinishStraightStroke(WindowHandle window, Rect r, RowSpanPair* spans, CurveUse use) {
    switch (use) {
    case CurveUse::Preview:
        ShowSpans(window, spans);
        break;
    case CurveUse::PreviewSpans:
        break;
    case CurveUse::Commit:
        FillShapeSpansWithCurrentColour(window, r.left, r.top, r.right, r.bottom, spans,
                                        g_UndoRowSpans);
        RefreshImageRect(window, r);
        break;
    case CurveUse::Paint:
        FillShapeSpansWithCurrentColour(window, r.left, r.top, r.right, r.bottom, spans, nullptr);
        break;
    default:
        RestoreShapeSpansFromUndo(window, r.left, r.top, r.right, r.bottom, spans);
    }
}

void CurveStrokeOp(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                   RowSpanPair* spans, CurveUse use) {
    StrokeDrawing drawing(s, use);
    int preview = use == CurveUse::Preview || use == CurveUse::PreviewSpans;
    g_CurveSpanMode = preview ? 1 : 0;
    Point start = {s.startX, s.startY}, second = {s.secondX, s.secondY};
    Point third = {s.thirdX, s.thirdY};
    Rect clip = preview ? g_VisibleRect : WholeImage();
    if (!IsCurve(start, third, second)) {
        FinishStraightStroke(window, StraightCurve(spans, start, second, third, clip), spans, use);
        return;
    }
    Point middle = StrokeMiddlePoint(s), end = StrokeEndPoint(s);
    RowSpanPair* undo =
        use == CurveUse::Paint || use == CurveUse::Restore ? nullptr : g_UndoRowSpans;
    if (preview) g_CurveNextShownRow = NextShownPreviewRows(window);
    if (preview && n.next.x != kNoPoint) {
        FirstSegmentOfJoinedStroke(n.prev, start, middle, end, clip, undo, spans);
    } else {
        RasteriseSplineSegmentInto(n.prev.x, n.prev.y, start.x, start.y, middle.x, middle.y, end.x,
                                   end.y, clip, undo, spans);
    }
    RasteriseSplineSegmentInto(start.x, start.y, middle.x, middle.y, end.x, end.y, n.next.x,
                               n.next.y, clip, undo, spans);
    g_CurveNextShownRow = nullptr;
    const Rect& v = g_VisibleRect;
    if (use == CurveUse::Preview) {
        // Elsewhere the preview draws these spans again after its erase, over the rubber band.
        if (KnitWorkMode()) RubberBandPaintSpans(window, v.left, v.top, v.right, v.bottom, spans);
        ShowSpans(window, spans);
    } else if (use == CurveUse::Commit) {
        RefreshImageRect(window, v);
    }
}

} // namespace

Rect TraceThreePointCurve(WindowHandle window, Point start, Point end, Point middle, Rect clip,
                          int paint) {
    g_CurveSpanMode = paint ? 0 : 1;
    if (!IsCurve(start, middle, end)) {
        Rect r = StraightCurve(g_CurveStrokeSpans, start, end, middle, clip);
        if (paint && g_CurvePaintRunSink && !KnitWorkMode()) {
            ForEachSpan(r.top, r.bottom, g_CurveStrokeSpans,
                        [](int32_t a, int32_t b, int32_t y) { g_CurvePaintRunSink(y, a, b); });
        } else if (paint) {
            FillShapeSpansWithCurrentColour(window, r.left, r.top, r.right, r.bottom,
                                            g_CurveStrokeSpans, g_UndoRowSpans);
        }
        return r;
    }
    // Kept as the tool option says for every caller: the curve then ends at the middle argument.
    if (g_DrawCurveEPState == 1) std::swap(middle, end);
    ClearCurveDotBounds();
    RasteriseSplineSegment(kNoPoint, 0, start.x, start.y, middle.x, middle.y, end.x, end.y, clip,
                           g_UndoRowSpans);
    RasteriseSplineSegment(start.x, start.y, middle.x, middle.y, end.x, end.y, kNoPoint, 0, clip,
                           g_UndoRowSpans);
    const Rect& b = g_CurveDotBounds;
    if (b.top > b.bottom) return {-1, 0, 0, 0};
    // Columns may lie beside the image; -1 must keep meaning nothing.
    return {std::max(b.left, 0), b.top, b.right + 1, b.bottom + 1};
}

void PreviewPenLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    RowSpanPair* spans) {
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    Rect changed;
    RasterisePenSegment(&changed, spans, x1, y1, x2, y2, v.left, v.top, v.right, v.bottom);
    ShowSpans(window, spans);
}

void PreviewThreePointCurve(WindowHandle window, int32_t startX, int32_t startY, int32_t endX,
                            int32_t endY, int32_t middleX, int32_t middleY) {
    ThreePointCurve(window, {startX, startY}, {endX, endY}, {middleX, middleY}, CurveUse::Preview);
}

void RasteriseThreePointCurve(WindowHandle window, int32_t startX, int32_t startY, int32_t endX,
                              int32_t endY, int32_t middleX, int32_t middleY) {
    ThreePointCurve(window, {startX, startY}, {endX, endY}, {middleX, middleY},
                    CurveUse::Rasterise);
}

void PaintThreePointCurve(WindowHandle window, int32_t startX, int32_t startY, int32_t endX,
                          int32_t endY, int32_t middleX, int32_t middleY) {
    ThreePointCurve(window, {startX, startY}, {endX, endY}, {middleX, middleY}, CurveUse::Paint);
}

void PreviewCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                        RowSpanPair* spans) {
    CurveStrokeOp(window, s, n, spans, CurveUse::Preview);
}

namespace {

// The brush colour of the stroke's own colour.
Colour StrokeColour(const CurveStroke& s) {
    auto c = uint32_t(s.colour);
    return MakeColour(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

} // namespace

void PreviewJoinedCurveStrokes(WindowHandle window, const CurveStroke& previous,
                               StrokeNeighbours previousNeighbours, RowSpanPair* previousSpans,
                               const CurveStroke& defined, StrokeNeighbours neighbours,
                               RowSpanPair* spans) {
    // The knit previews draw row by row over their rubber bands, each table in turn.
    if (KnitWorkMode()) {
        PreviewCurveStroke(window, previous, previousNeighbours, previousSpans);
        PreviewCurveStroke(window, defined, neighbours, spans);
        return;
    }
    CurveStrokeOp(window, previous, previousNeighbours, previousSpans, CurveUse::PreviewSpans);
    CurveStrokeOp(window, defined, neighbours, spans, CurveUse::PreviewSpans);
    const Rect& v = g_VisibleRect;
    PreviewShapeSpanPair(window, v.top, v.bottom, previousSpans, StrokeColour(previous), spans,
                         StrokeColour(defined));
}

void CommitCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                       RowSpanPair* spans) {
    CurveStrokeOp(window, s, n, spans, CurveUse::Commit);
}

void PaintCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                      RowSpanPair* spans) {
    CurveStrokeOp(window, s, n, spans, CurveUse::Paint);
}

void RestoreCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                        RowSpanPair* spans) {
    CurveStrokeOp(window, s, n, spans, CurveUse::Restore);
}

Point StrokeMiddlePoint(const CurveStroke& s) {
    return s.order == 1 ? Point{s.thirdX, s.thirdY} : Point{s.secondX, s.secondY};
}

Point StrokeEndPoint(const CurveStroke& s) {
    return s.order == 1 ? Point{s.secondX, s.secondY} : Point{s.thirdX, s.thirdY};
}

Point GetLastStrokeMiddlePoint(const CurveStroke* strokes, int32_t count, int32_t enabled) {
    if (count < 1 || enabled == 0) return {kNoPoint, kNoPoint};
    return StrokeMiddlePoint(strokes[count - 1]);
}

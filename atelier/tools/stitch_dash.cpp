#include "tools/stitch_dash.h"

#include "drawarea/draw_area.h"
#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "shell/alloc.h"
#include "tools/curve_geometry.h"
#include "tools/pen_state.h"
#include "tools/span_stroke.h"
#include "tools/tool_protocol.h"

#include "platform/draw.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <vector>

int32_t g_StitchDashOn = 0;
int32_t g_StitchDashMode = 0;
int32_t g_StitchDashSegment = 1;
double g_StitchDotCount = 0;
double g_StitchGapCount = 0;
StitchRange* g_StitchRanges = nullptr;
int32_t g_StitchRangeCapacity = 0;
int32_t g_StitchRangeLast = -1;
int32_t g_StitchReplayIndex = 0;
int32_t g_StitchReplayInGap = 0;
StitchDashAreaLog* g_StitchDashAreaLog = nullptr;

namespace {

// The table a piece replays; null while none does.
const StitchRange* g_StitchReplayTable = nullptr;
// 1 while the stitch being metered has its entry in the table.
int32_t g_StitchRecorded = 0;
// The rows of the shown dash, bottom exclusive; top >= bottom when none.
int32_t g_DashTop = 0, g_DashBottom = 0;
// Opening a window surface costs far more than putting out one small dash.
SpanSurface g_DashSurface = {};
int32_t g_DashSurfaceOpen = 0;
// The surface's window area: areas beside it change no pixel, at 1:1 most of a long curve's.
Rect g_DashClient = {};
// The window areas of the dashes put out through the surface since it opened, all erased or all
// drawn: a fill or copy call costs far more than a dash's few areas, and since the dashes are
// drawn in one brush or copied from one back buffer their areas may go out in any order.
std::vector<Rect> g_DashAreas;
int g_DashAreasErase = 0;

// The rows a dot of the width stamps, relative to its rounded point: its chord pairs' rows.
struct DotRows {
    int32_t width, top, bottom;
};
DotRows g_DotRows = {0, 0, 0};

const DotRows& DotRowsOf(int32_t width) {
    if (g_DotRows.width == width) return g_DotRows;
    g_DotRows = {width, INT32_MAX, INT32_MIN};
    for (const ChordOffsets& c : PenDotChordPairs(width)) {
        g_DotRows.top = std::min(g_DotRows.top, c.top);
        g_DotRows.bottom = std::max(g_DotRows.bottom, c.bottom);
    }
    return g_DotRows;
}

int Erasing() {
    return g_StitchDashMode == 2 || g_StitchDashMode == 4;
}

void PutOutDashAreas() {
    if (g_DashAreas.empty()) return;
    const SpanSurface& s = g_DashSurface;
    if (g_DashAreasErase) {
        CopyRects(s.dc, s.memory, g_DashAreas.data(), g_DashAreas.size());
    } else {
        FillRects(s.dc, g_DashAreas.data(), g_DashAreas.size(), s.brush);
    }
    g_DashAreas.clear();
}

// The spans of the dash's rows through f, each row emptied as it is read. Rows that get no runs
// (at fit most rows) are left out: they are empty already.
template <typename F> void TakeDashSpans(int32_t top, int32_t bottom, F f) {
    RowSpanPair* spans = g_CurveStrokeSpans;
    const RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    const int32_t* next = g_CurveNextShownRow;
    for (int32_t y = next ? next[top] : top; y < bottom; y = next ? next[y + 1] : y + 1) {
        RowSpanPair s = spans[y];
        spans[y] = empty;
        if (s.left1 <= s.right1) f(s.left1, s.right1, y);
        if (s.left2 <= s.right2) f(s.left2, s.right2, y);
    }
}

// The areas EraseSpanRows copies or DrawSpanRows fills, which at fit fills only an area's first
// window row; they join equal areas of consecutive rows, which covers the same pixels. The
// dash's rows are emptied.
void GatherDashAreas(int32_t top, int32_t bottom, int erase) {
    if (erase != g_DashAreasErase) PutOutDashAreas();
    g_DashAreasErase = erase;
    const SpanView& view = g_DashSurface.view;
    int firstRowOnly = !erase && view.level <= 0;
    TakeDashSpans(top, bottom, [&](int32_t a, int32_t b, int32_t y) {
        Rect r = SpanRowArea(view, a, b, y);
        if (r.right <= r.left || r.bottom <= r.top) return;
        const Rect& c = g_DashClient;
        if (r.right <= c.left || r.left >= c.right || r.bottom <= c.top || r.top >= c.bottom)
            return;
        if (g_StitchDashAreaLog) g_StitchDashAreaLog->areas.push_back(r);
        if (firstRowOnly) r.bottom = std::min(r.bottom, r.top + 1);
        g_DashAreas.push_back(r);
    });
}

// Through the surface the dashes' areas go out together, but for the grid cells, whose draws
// inset each column in its cell.
int GathersDashAreas() {
    return g_DashSurfaceOpen && !g_DashSurface.view.gridCells;
}

void PutOutDash(int32_t top, int32_t bottom) {
    if (g_StitchDashAreaLog) g_StitchDashAreaLog->whole = 0;
    if (g_DashSurfaceOpen) {
        if (Erasing()) {
            EraseSpanRows(g_DashSurface, top, bottom, g_CurveStrokeSpans);
        } else {
            DrawSpanRows(g_DashSurface, top, bottom, g_CurveStrokeSpans);
        }
        return;
    }
    const Rect& v = g_VisibleRect;
    if (Erasing()) {
        RubberBandEraseSpans(g_hDrawArea, v.left, top, v.right, bottom, g_CurveStrokeSpans);
    } else {
        RubberBandPaintSpans(g_hDrawArea, v.left, top, v.right, bottom, g_CurveStrokeSpans);
    }
}

bool Metering() {
    return g_StitchDashMode == 1 || (g_CurveSpanMode && g_StitchDashMode == 2);
}
bool Replaying() {
    return g_StitchDashMode == 3 || (g_CurveSpanMode && g_StitchDashMode == 4);
}

// The meter's counts in locals over a run of dots: through the globals every dot would wait on
// the store of the dot before.
struct MeterCounts {
    double dots, gaps;
    int32_t recorded;
};

MeterCounts CurrentCounts() {
    return {g_StitchDotCount, g_StitchGapCount, g_StitchRecorded};
}

void LeaveCounts(const MeterCounts& c) {
    g_StitchDotCount = c.dots, g_StitchGapCount = c.gaps, g_StitchRecorded = c.recorded;
}

void RecordStitchDot(MeterCounts* c, double u) {
    if (!g_StitchRanges) return;
    if (c->dots == 0) {
        c->recorded =
            ReserveToolRecords(reinterpret_cast<void**>(&g_StitchRanges), g_StitchRangeLast + 1,
                               &g_StitchRangeCapacity, 1000, sizeof(StitchRange));
        if (c->recorded) g_StitchRanges[++g_StitchRangeLast].first = u;
    }
    if (c->recorded) g_StitchRanges[g_StitchRangeLast].last = u;
}

// The dash ends where `flush` is called: dot by dot that puts it out, over a run it is noted.
template <typename Flush> inline int MeterDot(MeterCounts* c, double u, Flush flush) {
    if (int64_t(c->dots) == g_StitchLength) {
        if (int64_t(c->gaps) == g_SkipLength) {
            c->dots = c->gaps = 0;
            flush();
        } else {
            c->gaps += 1;
        }
        return 0;
    }
    RecordStitchDot(c, u);
    c->dots += 1;
    return 1;
}

// Where a replay stands in the table.
struct ReplayPlace {
    int32_t index, inGap;
};

// Neither the table nor its last index changes while a piece replays it.
template <typename Flush>
inline int ReplayDot(const StitchRange* table, int32_t last, ReplayPlace* at, double u,
                     Flush flush) {
    if (!table) return 0;
    while (at->index <= last) {
        const StitchRange& r = table[at->index];
        if (u < r.first) return 0;
        if (u <= r.last || at->inGap == 1) {
            at->inGap = 0;
            return 1;
        }
        ++at->index;
        at->inGap = 1;
        flush();
    }
    return 0;
}

template <typename Flush> int MeterOneDot(double u, Flush flush) {
    if (g_StitchDashSegment == 2) u += 1;
    // Most tracks of a pass follow the first.
    if (Replaying()) {
        ReplayPlace at = {g_StitchReplayIndex, g_StitchReplayInGap};
        int stamp = ReplayDot(g_StitchReplayTable, g_StitchRangeLast, &at, u, flush);
        g_StitchReplayIndex = at.index, g_StitchReplayInGap = at.inGap;
        return stamp;
    }
    MeterCounts c = CurrentCounts();
    int stamp = 0;
    if (Metering()) {
        stamp = MeterDot(&c, u, flush);
    } else {
        // A measuring pass: the drivers fit the stitch length to the count.
        c.dots += 1;
    }
    LeaveCounts(c);
    return stamp;
}

} // namespace

int AllocStitchRanges(int32_t first) {
    FreeStitchRanges();
    g_StitchRanges = static_cast<StitchRange*>(AllocOrWarn(size_t(first) * sizeof(StitchRange), 0));
    if (!g_StitchRanges) return 0;
    g_StitchRangeCapacity = first;
    return 1;
}

void FreeStitchRanges() {
    FreeBlock(g_StitchRanges);
    g_StitchRanges = nullptr;
    g_StitchRangeCapacity = 0;
    g_StitchRangeLast = -1;
}

void BeginStitchDashPiece() {
    if (g_StitchDashOn != 1 || !Replaying() || !g_StitchRanges || g_StitchRangeLast < 0) return;
    // Only a metering records stitches, so the table stays as it is while a piece replays it: a
    // copy per piece would only repeat it.
    g_StitchReplayTable = g_StitchRanges;
}

void EndStitchDashPiece() {
    g_StitchReplayTable = nullptr;
}

int MeterStitchDot(double u) {
    return MeterOneDot(u, [] { FlushStitchDash(); });
}

void MeterStitchDots(const CurveWalkDot* dots, size_t count, uint8_t* events) {
    uint8_t event = 0;
    auto flush = [&] { event = kFlushBeforeStamp; };
    int secondSegment = g_StitchDashSegment == 2;
    if (Replaying()) {
        ReplayPlace at = {g_StitchReplayIndex, g_StitchReplayInGap};
        const StitchRange* table = g_StitchReplayTable;
        int32_t last = g_StitchRangeLast;
        for (size_t i = 0; i < count; ++i) {
            event = 0;
            double u = secondSegment ? dots[i].u + 1 : dots[i].u;
            int stamp = ReplayDot(table, last, &at, u, flush);
            events[i] = uint8_t(event | stamp);
        }
        g_StitchReplayIndex = at.index, g_StitchReplayInGap = at.inGap;
        return;
    }
    MeterCounts c = CurrentCounts();
    int metering = Metering();
    for (size_t i = 0; i < count; ++i) {
        event = 0;
        double u = secondSegment ? dots[i].u + 1 : dots[i].u;
        if (metering) {
            int stamp = MeterDot(&c, u, flush);
            events[i] = uint8_t(event | stamp);
        } else {
            c.dots += 1;
            events[i] = 0;
        }
    }
    LeaveCounts(c);
}

void NoteStitchDotRow(double y) {
    double centre = std::floor(y + 0.5);
    if (!(std::fabs(centre) < 1e9)) return;
    int32_t top, bottom;
    if (g_DashSurfaceOpen) {
        // The rows the dot stamps: only they hold its runs.
        const DotRows& d = DotRowsOf(std::max(g_PenWidth, 1));
        top = int32_t(centre) + d.top, bottom = int32_t(centre) + d.bottom + 1;
    } else {
        // The rubber bands are given half the width each way and one more row each side.
        int32_t reach = std::max(g_PenWidth, 1) / 2 + 1;
        top = int32_t(centre) - reach, bottom = int32_t(centre) + reach + 1;
    }
    if (g_DashTop >= g_DashBottom) {
        g_DashTop = top, g_DashBottom = bottom;
        return;
    }
    g_DashTop = std::min(g_DashTop, top);
    g_DashBottom = std::max(g_DashBottom, bottom);
}

void FlushStitchDash() {
    int32_t top = std::max(g_DashTop, 0), bottom = std::min(g_DashBottom, g_ImageHeight);
    g_DashTop = g_DashBottom = 0;
    if (!g_CurveSpanMode || !g_CurveStrokeSpans || top >= bottom) return;
    // Only the dash's rows hold spans, so only they are put out and emptied: a whole-table pass
    // per dash would walk every image row thousands of times on a fine curve.
    if (GathersDashAreas()) return GatherDashAreas(top, bottom, Erasing());
    // The span-row passes walk the table's reported rows; the walk reports its rows when it
    // ends, so the dash reports its own first.
    NoteSpanRows(g_CurveStrokeSpans, top, bottom);
    PutOutDash(top, bottom);
    EmptySpanRows(g_CurveStrokeSpans, {0, top, 0, bottom});
}

void OpenStitchDashSurface(WindowHandle window, int erasing) {
    CloseStitchDashSurface();
    // Work modes 2 and 3: the knit rubber bands take the dashes once they exist.
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) return;
    g_DashSurfaceOpen = OpenSpanSurface(window, erasing, &g_DashSurface);
    if (g_DashSurfaceOpen) GetClientRect(window, &g_DashClient);
}

int PutOutErasedDashAreas(const std::vector<Rect>& areas) {
    const SpanSurface& s = g_DashSurface;
    if (!g_DashSurfaceOpen || !s.memory || s.view.gridCells) return 0;
    PutOutDashAreas();
    if (!areas.empty()) CopyRects(s.dc, s.memory, areas.data(), areas.size());
    return 1;
}

void CloseStitchDashSurface() {
    if (!g_DashSurfaceOpen) return;
    PutOutDashAreas();
    CloseSpanSurface(&g_DashSurface);
    g_DashSurfaceOpen = 0;
}

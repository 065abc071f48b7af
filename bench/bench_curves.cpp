// The curve rasteriser against same-run references: a long three-point curve into spans
// against a plain loop merging the same dots' chord rows by per-row min and max; the same curve
// painted with undo spans (over its own undo record, and from an empty one as a commit) against
// a plain loop writing the same dots' pixels and against one copy of the pixels it covers (as
// one block, and where they lie); and the Curve tool's preview per mouse move with a joined
// previous stroke, at pen widths 20 and 99, against one refresh of both strokes' box and
// against one full refresh of the 1280 x 1024 Drawing Area at the same zoom.
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"
#include "tools/curve_tool.h"
#include "tools/pen_state.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// About 3000 pixels of arch.
constexpr Point kStart = {1000, 2000}, kEnd = {3400, 2000}, kMiddle = {2200, 1200};

WindowHandle g_Area = nullptr;

void OpenDrawArea(int32_t level, Point origin) {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    g_Area = OpenRoutedDrawArea(level, origin);
    g_CurrentColour[0] = 20, g_CurrentColour[1] = 200, g_CurrentColour[2] = 240;
}

void CloseDrawArea() {
    CloseBenchDrawArea(g_Area);
    FreeUndoLevels();
    FreeImageBuffers();
    FreeZoomTables();
    FreeDisplayBuffer();
    g_ZoomLevel = 0;
    g_PenWidth = 1;
}

// The dot centres of the curve: painted at width 1 into a cleared image and read back.
std::vector<Point> CurveDots() {
    std::fill(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel, 0);
    int32_t width = g_PenWidth;
    g_PenWidth = 1;
    PaintThreePointCurve(g_Area, kStart.x, kStart.y, kEnd.x, kEnd.y, kMiddle.x, kMiddle.y);
    g_PenWidth = width;
    std::vector<Point> dots;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            if (g_ImageBits[ImagePixelIndex(x, y) * kBytesPerPixel] == 20) dots.push_back({x, y});
    return dots;
}

void BM_ThreePointCurveSpans(benchmark::State& state) {
    OpenDrawArea(0, {0, 0});
    g_CurveStrokeSpans = AllocShapeSpans();
    g_PenWidth = int32_t(state.range(0));
    for (auto _ : state) {
        RasteriseThreePointCurve(g_Area, kStart.x, kStart.y, kEnd.x, kEnd.y, kMiddle.x, kMiddle.y);
        benchmark::ClobberMemory();
    }
    FreeShapeSpans();
    CloseDrawArea();
}
BENCHMARK(BM_ThreePointCurveSpans)->Arg(1)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

void BM_MergeChordRowsReference(benchmark::State& state) {
    OpenDrawArea(0, {0, 0});
    g_PenWidth = int32_t(state.range(0));
    std::vector<Point> dots = CurveDots();
    const std::vector<ChordOffsets>& pairs = PenDotChordPairs(g_PenWidth);
    auto rows = size_t(g_ImageHeight);
    std::vector<int32_t> left(rows), right(rows);
    auto merge = [&](int32_t y, int32_t a, int32_t b) {
        if (y < 0 || y >= g_ImageHeight) return;
        left[size_t(y)] = std::min(left[size_t(y)], a);
        right[size_t(y)] = std::max(right[size_t(y)], b);
    };
    for (auto _ : state) {
        std::fill(left.begin(), left.end(), g_ImageWidth + 1);
        std::fill(right.begin(), right.end(), -1);
        for (const Point& d : dots)
            for (const ChordOffsets& c : pairs) {
                merge(d.y + c.top, d.x + c.left, d.x + c.right);
                merge(d.y + c.bottom, d.x + c.left, d.x + c.right);
            }
        benchmark::ClobberMemory();
    }
    CloseDrawArea();
}
BENCHMARK(BM_MergeChordRowsReference)->Arg(1)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

void BM_PaintThreePointCurve(benchmark::State& state) {
    OpenDrawArea(0, {0, 0});
    g_CurveStrokeSpans = AllocShapeSpans();
    g_PenWidth = int32_t(state.range(0));
    TakeUndoSnapshot(1);
    for (auto _ : state) {
        PaintThreePointCurve(g_Area, kStart.x, kStart.y, kEnd.x, kEnd.y, kMiddle.x, kMiddle.y);
        benchmark::ClobberMemory();
    }
    FreeShapeSpans();
    CloseDrawArea();
}
BENCHMARK(BM_PaintThreePointCurve)->Arg(1)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

// The same paint as a commit makes it, from an empty undo record each time: every row's undo
// copy is saved again.
void BM_CommitThreePointCurve(benchmark::State& state) {
    OpenDrawArea(0, {0, 0});
    g_CurveStrokeSpans = AllocShapeSpans();
    g_PenWidth = int32_t(state.range(0));
    for (auto _ : state) {
        TakeUndoSnapshot(1);
        PaintThreePointCurve(g_Area, kStart.x, kStart.y, kEnd.x, kEnd.y, kMiddle.x, kMiddle.y);
        benchmark::ClobberMemory();
    }
    FreeShapeSpans();
    CloseDrawArea();
}
BENCHMARK(BM_CommitThreePointCurve)->Arg(1)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

void BM_WriteDotPixelsReference(benchmark::State& state) {
    OpenDrawArea(0, {0, 0});
    g_PenWidth = int32_t(state.range(0));
    std::vector<Point> dots = CurveDots();
    const std::vector<ChordOffsets>& pairs = PenDotChordPairs(g_PenWidth);
    auto write = [](int32_t y, int32_t a, int32_t b) {
        if (y < 0 || y >= g_ImageHeight) return;
        uint8_t* p = g_ImageBits + ImagePixelIndex(std::max(a, 0), y) * kBytesPerPixel;
        for (int32_t x = std::max(a, 0); x <= b && x < g_ImageWidth; ++x, p += 3)
            p[0] = 20, p[1] = 200, p[2] = 240;
    };
    for (auto _ : state) {
        for (const Point& d : dots)
            for (const ChordOffsets& c : pairs) {
                write(d.y + c.top, d.x + c.left, d.x + c.right);
                write(d.y + c.bottom, d.x + c.left, d.x + c.right);
            }
        benchmark::ClobberMemory();
    }
    CloseDrawArea();
}
BENCHMARK(BM_WriteDotPixelsReference)->Arg(1)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

// One copy of the pixels the painted curve covers, as a row of that many pixels.
void BM_CurvePixelsCopyReference(benchmark::State& state) {
    OpenDrawArea(0, {0, 0});
    g_CurveStrokeSpans = AllocShapeSpans();
    g_PenWidth = int32_t(state.range(0));
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    std::fill(g_ImageBits, g_ImageBits + bytes, 0);
    PaintThreePointCurve(g_Area, kStart.x, kStart.y, kEnd.x, kEnd.y, kMiddle.x, kMiddle.y);
    size_t covered = 0;
    for (size_t i = 0; i < bytes; i += kBytesPerPixel)
        covered += g_ImageBits[i] == 20;
    FreeShapeSpans();
    CloseDrawArea();
    MemcpyReference(state, covered * kBytesPerPixel);
    state.counters["pixels"] = double(covered);
}
BENCHMARK(BM_CurvePixelsCopyReference)->Arg(1)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

// The same pixels copied where they lie, from the undo copy into the image: each row's runs of
// covered pixels, which lie in rows far apart, as the commit writes them.
void BM_CurveSpansCopyReference(benchmark::State& state) {
    OpenDrawArea(0, {0, 0});
    g_CurveStrokeSpans = AllocShapeSpans();
    g_PenWidth = int32_t(state.range(0));
    std::fill(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel, 0);
    PaintThreePointCurve(g_Area, kStart.x, kStart.y, kEnd.x, kEnd.y, kMiddle.x, kMiddle.y);
    std::vector<CurveDotRun> runs;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            if (g_ImageBits[ImagePixelIndex(x, y) * kBytesPerPixel] != 20) continue;
            if (runs.empty() || runs.back().row != y || runs.back().right != x - 1)
                runs.push_back({y, x, x});
            runs.back().right = x;
        }
    for (auto _ : state) {
        for (const CurveDotRun& r : runs) {
            size_t at = ImagePixelIndex(r.left, r.row) * kBytesPerPixel;
            std::memcpy(g_ImageBits + at, g_UndoBits + at,
                        size_t(r.right - r.left + 1) * kBytesPerPixel);
        }
        benchmark::ClobberMemory();
    }
    FreeShapeSpans();
    CloseDrawArea();
    state.counters["runs"] = double(runs.size());
}
BENCHMARK(BM_CurveSpansCopyReference)->Arg(1)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

// The client point over image point p: the mapping grows with the client point on each axis.
LPARAM ClientPointFor(Point p) {
    int32_t lo = 0, hi = kBenchViewWidth - 1;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        WindowToImagePoint(g_Area, mid, 0).x < p.x ? lo = mid + 1 : hi = mid;
    }
    int32_t x = lo;
    lo = 0, hi = kBenchViewHeight - 1;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        WindowToImagePoint(g_Area, 0, mid).y < p.y ? lo = mid + 1 : hi = mid;
    }
    return MakeLParam(x, lo);
}

constexpr Point kStrokeStart = {1100, 1300}, kStrokeEnd = {1500, 1300};
constexpr Point kStrokeMiddle = {1300, 1100}, kNextEnd = {1900, 1300};
// The box of both strokes, the moving third point and the pen's reach.
constexpr Rect kStrokesBox = {1070, 1070, 1931, 1631};

void Click(Point p) {
    SendMessage(g_Area, WM_LBUTTONDOWN, MK_LBUTTON, ClientPointFor(p));
}

void BM_JoinedCurvePreviewMove(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)), {1000, 1000});
    g_PenWidth = int32_t(state.range(1));
    WindowProc previous = g_ToolProc;
    g_ToolProc = CurveProc;
    SendMessage(g_Area, UM_COMMAND_START, 0, 0);
    // Drag Middle Point, the tool's default: the next stroke starts at the last one's end.
    g_DrawCurveMPState = 1;
    g_ContinuousCurveState = 1;
    for (Point p : {kStrokeStart, kStrokeEnd, kStrokeMiddle, kNextEnd})
        Click(p);
    if (g_ToolState != 3 || g_CurveStrokeCount != 1) state.SkipWithError("the tool did not run");
    LPARAM moves[2] = {ClientPointFor({1700, 1500}), ClientPointFor({1720, 1580})};
    int step = 0;
    for (auto _ : state)
        SendMessage(g_Area, WM_MOUSEMOVE, 0, moves[step++ & 1]);
    SendMessage(g_Area, UM_COMMAND_END, 0, 0);
    g_ContinuousCurveState = 0;
    g_DrawCurveMPState = 0;
    g_ToolProc = previous;
    CloseDrawArea();
}
BENCHMARK(BM_JoinedCurvePreviewMove)
    ->Args({0, 20})
    ->Args({1, 20})
    ->Args({0, 99})
    ->Args({1, 99})
    ->Unit(benchmark::kMicrosecond);

void BM_StrokesBoxRefreshReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)), {1000, 1000});
    for (auto _ : state)
        RefreshImageRect(g_Area, kStrokesBox);
    CloseDrawArea();
}
BENCHMARK(BM_StrokesBoxRefreshReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)), {1000, 1000});
    RefreshFullView(state, g_Area);
    CloseDrawArea();
}
BENCHMARK(BM_RefreshFullViewReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_ThreePointCurveSpans/1", "BM_MergeChordRowsReference/1"},
                   {"BM_ThreePointCurveSpans/30", "BM_MergeChordRowsReference/30"},
                   {"BM_ThreePointCurveSpans/99", "BM_MergeChordRowsReference/99"},
                   {"BM_PaintThreePointCurve/1", "BM_WriteDotPixelsReference/1"},
                   {"BM_PaintThreePointCurve/30", "BM_WriteDotPixelsReference/30"},
                   {"BM_PaintThreePointCurve/99", "BM_WriteDotPixelsReference/99"},
                   {"BM_PaintThreePointCurve/1", "BM_CurvePixelsCopyReference/1"},
                   {"BM_PaintThreePointCurve/30", "BM_CurvePixelsCopyReference/30"},
                   {"BM_PaintThreePointCurve/99", "BM_CurvePixelsCopyReference/99"},
                   {"BM_PaintThreePointCurve/1", "BM_CurveSpansCopyReference/1"},
                   {"BM_PaintThreePointCurve/30", "BM_CurveSpansCopyReference/30"},
                   {"BM_PaintThreePointCurve/99", "BM_CurveSpansCopyReference/99"},
                   {"BM_CommitThreePointCurve/1", "BM_CurvePixelsCopyReference/1"},
                   {"BM_CommitThreePointCurve/30", "BM_CurvePixelsCopyReference/30"},
                   {"BM_CommitThreePointCurve/99", "BM_CurvePixelsCopyReference/99"},
                   {"BM_CommitThreePointCurve/1", "BM_CurveSpansCopyReference/1"},
                   {"BM_CommitThreePointCurve/30", "BM_CurveSpansCopyReference/30"},
                   {"BM_CommitThreePointCurve/99", "BM_CurveSpansCopyReference/99"},
                   {"BM_JoinedCurvePreviewMove/0/20", "BM_StrokesBoxRefreshReference/0"},
                   {"BM_JoinedCurvePreviewMove/1/20", "BM_StrokesBoxRefreshReference/1"},
                   {"BM_JoinedCurvePreviewMove/0/99", "BM_StrokesBoxRefreshReference/0"},
                   {"BM_JoinedCurvePreviewMove/1/99", "BM_StrokesBoxRefreshReference/1"},
                   {"BM_JoinedCurvePreviewMove/0/20", "BM_RefreshFullViewReference/0"},
                   {"BM_JoinedCurvePreviewMove/1/20", "BM_RefreshFullViewReference/1"},
                   {"BM_JoinedCurvePreviewMove/0/99", "BM_RefreshFullViewReference/0"},
                   {"BM_JoinedCurvePreviewMove/1/99", "BM_RefreshFullViewReference/1"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

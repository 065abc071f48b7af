// Reshape per mouse move at fit: erasing and drawing the three moving edges of a whole-image
// frame in Parallel Reshape, against one refresh of their bounding rectangle (at fit, the whole
// view).
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "transform/reshape_outline.h"
#include "transform/reshape_state.h"

#include "platform/app.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

namespace {

WindowHandle g_Area = nullptr;

void OpenFitView() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    g_Area = OpenRoutedDrawArea(0, {0, 0});
    const int32_t r = g_ImageWidth - 1, b = g_ImageHeight - 1;
    const Point corners[4] = {{0, b}, {0, 0}, {r, 0}, {r, b}};
    for (int i = 0; i < 4; ++i)
        ReshapeQuad[i] = corners[i];
    for (int i = kNormalReshapeRecord; i <= kReshapeVerticalRecord; ++i)
        ReshapeSubCommands[i].state = i == kParallelReshapeRecord || i == kReshapeHorizontalRecord;
    g_ReshapeSpans = AllocShapeSpans();
}

void CloseFitView() {
    FreeShapeSpans();
    g_ReshapeSpans = nullptr;
    CloseBenchDrawArea(g_Area);
    FreeUndoLevels();
    FreeImageBuffers();
    FreeZoomTables();
    FreeDisplayBuffer();
}

void BM_ReshapeMoveAtFit(benchmark::State& state) {
    OpenFitView();
    const int32_t r = g_ImageWidth - 1, b = g_ImageHeight - 1;
    // Corner 0 sheared sideways, its partner 3 with it.
    const Point drag[2][2] = {{{40, b}, {r, b}}, {{60, b}, {r, b}}};
    int step = 0;
    for (auto _ : state) {
        const Point* from = drag[step & 1];
        const Point* to = drag[++step & 1];
        EraseReshapeOutline(g_Area, from[0], from[1], 0, g_ReshapeSpans);
        DrawReshapeOutline(g_Area, to[0], to[1], 0, g_ReshapeSpans);
    }
    CloseFitView();
}
BENCHMARK(BM_ReshapeMoveAtFit)->Unit(benchmark::kMicrosecond);

void BM_EdgesBoxRefreshReference(benchmark::State& state) {
    OpenFitView();
    for (auto _ : state)
        RefreshImageRect(g_Area, {0, 0, g_ImageWidth, g_ImageHeight});
    CloseFitView();
}
BENCHMARK(BM_EdgesBoxRefreshReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_ReshapeMoveAtFit", "BM_EdgesBoxRefreshReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// Reshape per mouse move at fit: erasing and drawing the three moving edges of a whole-image
// frame in Parallel Reshape, against one refresh of their bounding rectangle.
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "shell/private_messages.h"
#include "transform/reshape_outline.h"
#include "transform/reshape_state.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 1024;

WindowHandle g_Parent = nullptr;
WindowHandle g_Area = nullptr;

LRESULT ParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_REDRAW_VIEW || message == UM_VIEW_CHANGED)
        return SendMessage(g_Area, UM_REDRAW_VIEW, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

void OpenFitView() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    WindowClass cls;
    cls.name = "BenchReshapeParent";
    cls.proc = ParentProc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = "BenchReshapeParent";
    p.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    p.width = kClientWidth;
    p.height = kClientHeight;
    g_Parent = CreateWindow(p);
    g_Area = CreateDrawArea(g_Parent, 0, 0, kClientWidth, kClientHeight);
    g_ZoomLevel = 0;
    SendMessage(g_Area, UM_REDRAW_VIEW, 2, 0);
    DispatchPendingMessages(1000);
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
    DestroyWindow(g_Parent);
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

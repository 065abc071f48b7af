// A pen's span preview at level 3 (four times) moving one pixel per mouse move: the old spans
// erased from the back buffer, the new ones drawn, against one memcpy of the window rows the two
// shapes cover and against one full refresh of the 1280 x 1024 Drawing Area at that level.
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/view_geometry.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

namespace {

// A round pen of 99 pixels in 9 rows, centred on its widest row.
constexpr int32_t kPenRows = 9;
constexpr int32_t kPenWidths[kPenRows] = {7, 11, 11, 13, 15, 13, 11, 11, 7};
constexpr int32_t kPenColumns = 15;
constexpr int32_t kZoomLevel = 3;
constexpr int32_t kCellSize = 4;

WindowHandle OpenView() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    AllocImageBuffers();
    AllocFramePlane();
    WindowHandle view = OpenRoutedDrawArea(kZoomLevel, {100, 100});
    g_CurrentColour[0] = 20, g_CurrentColour[1] = 200, g_CurrentColour[2] = 240;
    return view;
}

void CloseView(WindowHandle view) {
    CloseBenchDrawArea(view);
    FreeImageBuffers();
    FreeZoomTables();
    FreeDisplayBuffer();
}

void RasterisePen(int32_t x, int32_t y) {
    for (int32_t r = 0; r < kPenRows; ++r) {
        int32_t inset = (kPenColumns - kPenWidths[r]) / 2;
        g_ShapeSpans[y + r].left1 = x + inset;
        g_ShapeSpans[y + r].right1 = x + inset + kPenWidths[r] - 1;
    }
}

// repaint 1: the toolkit also puts the changed window rows on the screen after each move.
void BM_PenPreviewPerMouseMove(benchmark::State& state) {
    int repaint = int(state.range(0));
    WindowHandle view = OpenView();
    AllocShapeSpans();
    int32_t x0 = g_VisibleRect.left + 20, y0 = g_VisibleRect.top + 20, step = 0;
    for (auto _ : state) {
        int32_t x = x0 + (step & 15), y = y0 + (step >> 4 & 1);
        ++step;
        ResetShapeSpans();
        RasterisePen(x, y);
        PreviewShapeSpans(view, x - 1, y - 1, x + kPenColumns + 1, y + kPenRows + 1, g_ShapeSpans);
        if (repaint) DispatchPendingMessages(100);
    }
    FreeShapeSpans();
    CloseView(view);
}
BENCHMARK(BM_PenPreviewPerMouseMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The window rows of the old and the new shape (one image row apart), 32-bit pixels.
void BM_MemcpyOfTheAffectedRowsReference(benchmark::State& state) {
    MemcpyReference(state, size_t(kPenRows + 1) * kCellSize * kBenchViewWidth * 4);
}
BENCHMARK(BM_MemcpyOfTheAffectedRowsReference)->Unit(benchmark::kMicrosecond);

void BM_RefreshFullViewReference(benchmark::State& state) {
    WindowHandle view = OpenView();
    RefreshFullView(state, view);
    CloseView(view);
}
BENCHMARK(BM_RefreshFullViewReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_PenPreviewPerMouseMove/0", "BM_MemcpyOfTheAffectedRowsReference"},
                   {"BM_PenPreviewPerMouseMove/1", "BM_RefreshFullViewReference"},
                   {"BM_PenPreviewPerMouseMove/1", "BM_PenPreviewPerMouseMove/0"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

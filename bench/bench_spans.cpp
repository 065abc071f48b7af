// A pen's span preview at level 3 (four times) moving one pixel per mouse move: the old spans
// erased from the back buffer, the new ones drawn, against one memcpy of the window rows the two
// shapes cover.
#include "bench_ratio.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/view_geometry.h"
#include "shell/private_messages.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 1024;
// A round pen of 99 pixels in 9 rows, centred on its widest row.
constexpr int32_t kPenRows = 9;
constexpr int32_t kPenWidths[kPenRows] = {7, 11, 11, 13, 15, 13, 11, 11, 7};
constexpr int32_t kPenColumns = 15;
constexpr int32_t kZoomLevel = 3;
constexpr int32_t kCellSize = 4;

WindowHandle g_Parent = nullptr;
WindowHandle g_Area = nullptr;

LRESULT ParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_REDRAW_VIEW || message == UM_SCROLL_VIEW)
        return SendMessage(g_Area, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

void OpenDrawArea() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    AllocImageBuffers();
    AllocFramePlane();
    WindowClass cls;
    cls.name = "BenchSpansParent";
    cls.proc = ParentProc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = "BenchSpansParent";
    p.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    p.width = kClientWidth;
    p.height = kClientHeight;
    g_Parent = CreateWindow(p);
    g_Area = CreateDrawArea(g_Parent, 0, 0, kClientWidth, kClientHeight);
    g_ZoomLevel = kZoomLevel;
    SendMessage(g_Area, UM_REDRAW_VIEW, 2, MakeLParam(100, 100));
    DispatchPendingMessages(1000);
    g_CurrentColour[0] = 20, g_CurrentColour[1] = 200, g_CurrentColour[2] = 240;
}

void CloseDrawArea() {
    DestroyWindow(g_Parent);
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
    OpenDrawArea();
    AllocShapeSpans();
    int32_t x0 = g_VisibleRect.left + 20, y0 = g_VisibleRect.top + 20, step = 0;
    for (auto _ : state) {
        int32_t x = x0 + (step & 15), y = y0 + (step >> 4 & 1);
        ++step;
        ResetShapeSpans();
        RasterisePen(x, y);
        PreviewShapeSpans(g_Area, x - 1, y - 1, x + kPenColumns + 1, y + kPenRows + 1,
                          g_ShapeSpans);
        if (repaint) DispatchPendingMessages(100);
    }
    FreeShapeSpans();
    CloseDrawArea();
}
BENCHMARK(BM_PenPreviewPerMouseMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The window rows of the old and the new shape (one image row apart), 32-bit pixels.
void BM_MemcpyOfTheAffectedRowsReference(benchmark::State& state) {
    size_t bytes = size_t(kPenRows + 1) * kCellSize * kClientWidth * 4;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheAffectedRowsReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_PenPreviewPerMouseMove/0", "BM_MemcpyOfTheAffectedRowsReference"},
                   {"BM_PenPreviewPerMouseMove/1", "BM_PenPreviewPerMouseMove/0"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

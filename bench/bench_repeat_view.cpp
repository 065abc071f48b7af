// A Repeated View paint (600 x 400 client, 100 x 100 cell, 1000 x 1000 tile) against a memcpy of
// the client's pixels, and Shift Origin of a 2000 x 2000 tile against two memcpys of its rows.
#include "bench_ratio.h"
#include "bench_repeat_image.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"
#include "repeat/repeat_view.h"
#include "repeat/shift_origin.h"
#include "shell/alloc.h"

#include "platform/app.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kClientWidth = 600, kClientHeight = 400;

// The undo count and the drawing area size are global settings that OpenRepeatImage changed, so
// both go back to their defaults once the buffers are freed.
void CloseImage() {
    FreeImageBuffers();
    SetUndoCountSetting(kDefaultUndoCount);
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
}

// A bare popup has no border or caption, so the requested 600 x 400 is all client area, the size
// that the copy reference assumes.
WindowHandle OpenClient() {
    WindowClass cls;
    cls.name = "BenchRepeatView";
    cls.proc = DefWindowProc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = cls.name;
    p.style = WS_POPUP | WS_VISIBLE;
    p.width = kClientWidth, p.height = kClientHeight;
    return CreateWindow(p);
}

void BM_RepeatedViewPaint(benchmark::State& state) {
    OpenRepeatImage(1200, 1200);
    // The tile is 1000 pixels square inside a 1200 x 1200 image, leaving a 100-pixel margin on
    // each side. A 100-pixel cell therefore shows it at a tenth of its size, and 6 x 4 cells cover
    // the client.
    g_RepeatViewTile = {100, 100, 1100, 1100};
    g_RepeatViewCellWidth = g_RepeatViewCellHeight = 100;
    g_RepeatKind = REPEAT_KIND_SHIFT;
    WindowHandle client = OpenClient();
    for (auto _ : state) {
        int32_t stride = 0;
        // The caller owns the rendered cell and must free it with FreeBlock in the same pass;
        // rendering, tiling and freeing are all timed.
        uint8_t* cell = RenderRepeatViewCell(&stride);
        DcHandle dc = GetWindowDc(client);
        TileCells(client, dc, {cell, 100, 100, stride});
        ReleaseWindowDc(client, dc);
        FreeBlock(cell);
    }
    DestroyWindow(client);
    g_RepeatKind = REPEAT_KIND_NORMAL;
    CloseImage();
}
BENCHMARK(BM_RepeatedViewPaint)->Unit(benchmark::kMicrosecond);

void BM_ClientPixelsCopyReference(benchmark::State& state) {
    // Four bytes a pixel, so 600 x 400 x 4 = 960,000 bytes per pass.
    MemcpyReference(state, size_t(kClientWidth) * kClientHeight * 4);
}
BENCHMARK(BM_ClientPixelsCopyReference)->Unit(benchmark::kMicrosecond);

void BM_ShiftOrigin(benchmark::State& state) {
    OpenRepeatImage(2000, 2000);
    g_RepeatPosition = {0, 0, 2000, 2000};
    g_RepeatKind = REPEAT_KIND_NORMAL;
    BuildRegisteredNeighbours();
    for (auto _ : state) {
        // Nothing is reset between passes: each shift starts from the tile the previous one left,
        // with the same amount of work to do.
        ShiftOriginToPoint(300, 700);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    // The position is global and would otherwise go on describing a 2000 x 2000 image that
    // CloseImage frees.
    g_RepeatPosition = {-1, 0, 0, 0};
    CloseImage();
}
BENCHMARK(BM_ShiftOrigin)->Unit(benchmark::kMillisecond);

void BM_TileTwoCopiesReference(benchmark::State& state) {
    TwoMemcpysReference(state, size_t(2000) * 2000 * 3);
}
BENCHMARK(BM_TileTwoCopiesReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The benchmark library goes first because it removes its own flags from argc and argv,
    // leaving the rest for the platform.
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_RepeatedViewPaint", "BM_ClientPixelsCopyReference"},
                   {"BM_ShiftOrigin", "BM_TileTwoCopiesReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

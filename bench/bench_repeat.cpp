// The Repeat preview over a 1280 x 1024 view at 1:1 and at 12-pixel cells, each against a memcpy
// of the output bitmap's bytes, and a commit over the whole default image from an irregular
// 300 x 200 tile against two memcpys of the rectangle's bytes (read and write).
#include "bench_ratio.h"
#include "bench_repeat_image.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "repeat/repeat_tool.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

namespace {

void OpenImage() {
    OpenRepeatImage(kDefaultImageWidth, kDefaultImageHeight);
    FillRepeatSubCommands(RepeatSubCommands);
}

void CloseImage() {
    FreeToolPreviewBuffer();
    FreeImageBuffers();
    SetUndoCountSetting(kDefaultUndoCount);
}

// The view shows image columns 0 .. 1280 / cell at the level.
void PreviewAtLevel(benchmark::State& state, int32_t level, int32_t cell) {
    OpenImage();
    ShapeRepeatTile();
    g_ZoomLevel = level;
    g_GridState = 0;
    g_VisibleRect = {0, 0, 1280 / cell, 1024 / cell};
    Rect r = {0, 0, 1280 / cell - 1, 1024 / cell - 1};
    for (auto _ : state) {
        DrawRepeat(nullptr, r);
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    CloseImage();
}

void BM_RepeatPreview1x(benchmark::State& state) {
    PreviewAtLevel(state, 1, 1);
}
BENCHMARK(BM_RepeatPreview1x)->Unit(benchmark::kMillisecond);

void BM_RepeatPreviewCells12(benchmark::State& state) {
    PreviewAtLevel(state, 4, 12);
}
BENCHMARK(BM_RepeatPreviewCells12)->Unit(benchmark::kMillisecond);

void BM_PreviewBitmapCopyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(DisplayStride(1280)) * 1024 * 3);
}
BENCHMARK(BM_PreviewBitmapCopyReference)->Unit(benchmark::kMillisecond);

void BM_RepeatCommit(benchmark::State& state) {
    OpenImage();
    for (auto _ : state) {
        state.PauseTiming();
        ShapeRepeatTile();
        state.ResumeTiming();
        CommitRepeat(0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    CloseImage();
}
BENCHMARK(BM_RepeatCommit)->Unit(benchmark::kMillisecond);

void BM_CommitTwoCopiesReference(benchmark::State& state) {
    TwoMemcpysReference(state, size_t(kDefaultImageWidth) * kDefaultImageHeight * 3);
}
BENCHMARK(BM_CommitTwoCopiesReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_RepeatPreview1x", "BM_PreviewBitmapCopyReference"},
                   {"BM_RepeatPreviewCells12", "BM_PreviewBitmapCopyReference"},
                   {"BM_RepeatCommit", "BM_CommitTwoCopiesReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// The Repeat previews per mouse move over a 1280 x 1024 Drawing Area on the default image, at fit
// and 1:1: regular, half-drop and shift, each against one full refresh of the Drawing Area at the
// same zoom; and the half-drop and shift commits over the whole image against two copies of its
// bytes (read and write).
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "bench_repeat_image.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "repeat/repeat_tool.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

WindowHandle s_View = nullptr;

// The default image with some structure, and the Drawing Area over it.
void OpenView() {
    if (s_View) return;
    OpenRepeatImage(kDefaultImageWidth, kDefaultImageHeight);
    FillRepeatSubCommands(RepeatSubCommands);
    s_View = OpenBenchDrawArea();
    ShapeRepeatTile();
}

// 0 regular, 1 shift, 2 half drop, at 30 % of the tile's side.
void SetMode(int mode) {
    RepeatSubCommands[kReptShift].state = mode == 1;
    RepeatSubCommands[kReptHalfDrop].state = mode == 2;
    g_RepeatShiftPercent = g_RepeatDropPercent = 30.0;
    UpdateDropShiftValue();
}

// range(0): the zoom level (0 fit, 1 for 1:1); range(1): the mode.
void BM_RepeatPreviewMove(benchmark::State& state) {
    OpenView();
    Rect r = SetBenchZoom(s_View, int32_t(state.range(0)));
    int mode = int(state.range(1));
    SetMode(mode);
    for (auto _ : state) {
        if (mode == 0) {
            DrawRepeat(s_View, r);
        } else {
            DrawDropRepeat(s_View, r.left, r.top, r.right, r.bottom);
        }
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    SetMode(0);
}
BENCHMARK(BM_RepeatPreviewMove)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond);

void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenView();
    SetBenchZoom(s_View, int32_t(state.range(0)));
    RefreshFullView(state, s_View);
}
BENCHMARK(BM_RefreshFullViewReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0): the mode, shift or half drop.
void BM_DropShiftCommit(benchmark::State& state) {
    OpenView();
    SetMode(int(state.range(0)));
    // The first commit pays for the undo copy's fresh pages.
    CommitDropRepeat(0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
    for (auto _ : state) {
        state.PauseTiming();
        ShapeRepeatTile();
        state.ResumeTiming();
        CommitDropRepeat(0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    SetMode(0);
    ShapeRepeatTile();
}
BENCHMARK(BM_DropShiftCommit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CommitTwoCopiesReference(benchmark::State& state) {
    TwoMemcpysReference(state, size_t(kDefaultImageWidth) * kDefaultImageHeight * 3);
}
BENCHMARK(BM_CommitTwoCopiesReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* level : {"0", "1"})
        for (const char* mode : {"0", "1", "2"})
            pairs.push_back({std::string("BM_RepeatPreviewMove/") + level + "/" + mode,
                             std::string("BM_RefreshFullViewReference/") + level});
    pairs.push_back({"BM_DropShiftCommit/1", "BM_CommitTwoCopiesReference"});
    pairs.push_back({"BM_DropShiftCommit/2", "BM_CommitTwoCopiesReference"});
    RunWithRatios(pairs);
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

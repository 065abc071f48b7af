// The floating image's preview per mouse move against the plain refresh of the same rectangle
// and against one full refresh of the 2048 x 1600 Drawing Area it draws in, measured in the same
// run: a 2000 x 1500 picture over the default drawing, at fit and 1:1.
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_render.h"
#include "file/read_image_alloc.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"

#include "platform/app.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kClientWidth = 2048;
constexpr int32_t kClientHeight = 1600;
constexpr int32_t kFloatWidth = 2000;
constexpr int32_t kFloatHeight = 1500;

WindowHandle s_area = nullptr;

void FillPatterned(uint8_t* bits, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        bits[i] = uint8_t(i * 7 + i / 4099);
}

void OpenView(int32_t level) {
    if (!StartBenchPlatform()) return;
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    FillPatterned(g_ImageBits, ImagePixelCount() * 3);
    AllocReadImage(&g_FloatBitmap, kFloatWidth, kFloatHeight);
    FillPatterned(g_FloatBitmap.bits, size_t(g_FloatBitmap.stride) * kFloatHeight);
    g_FloatSourceRect = {0, 0, kFloatWidth, kFloatHeight};
    s_area = OpenRoutedDrawArea(level, {0, 0}, kWorkModeNormal, {kClientWidth, kClientHeight});
}

void CloseView() {
    CloseBenchDrawArea(s_area);
    s_area = nullptr;
    FreeFloatingImage(0);
    FreeImageBuffers();
    FreeDisplayBuffer();
    FreeZoomTables();
}

// The target moves by one pixel each time, as under the mouse.
Rect Target(int64_t step) {
    int32_t left = 10 + int32_t(step % 16);
    return {left, 20, left + kFloatWidth - 1, 20 + kFloatHeight - 1};
}

void BM_DrawFloatingImage(benchmark::State& state) {
    OpenView(int32_t(state.range(0)));
    int64_t step = 0;
    for (auto _ : state) {
        Rect t = Target(step++);
        DrawFloatingImage(s_area, t.left, t.top, t.right, t.bottom);
    }
    CloseView();
}

// The same rectangle rendered from the drawing alone and put on the window in one transfer.
void BM_RenderImageRectReference(benchmark::State& state) {
    OpenView(int32_t(state.range(0)));
    int64_t step = 0;
    for (auto _ : state) {
        Rect t = Target(step++);
        RenderAndShowRect(s_area, {t.left, t.top, t.right + 1, t.bottom + 1});
    }
    CloseView();
}

void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenView(int32_t(state.range(0)));
    RefreshFullView(state, s_area);
    CloseView();
}

BENCHMARK(BM_DrawFloatingImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderImageRectReference)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RefreshFullViewReference)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* level : {"0", "1"})
        pairs.push_back({std::string("BM_DrawFloatingImage/") + level + "/real_time",
                         std::string("BM_RenderImageRectReference/") + level + "/real_time"});
    for (const char* level : {"0", "1"})
        pairs.push_back({std::string("BM_DrawFloatingImage/") + level + "/real_time",
                         std::string("BM_RefreshFullViewReference/") + level + "/real_time"});
    RunWithRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

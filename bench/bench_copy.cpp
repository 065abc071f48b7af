// Copy and Move: the floating frame's preview per mouse move, plain and mirrored at 50 %, against
// the plain refresh of the same rectangle; and the put-down of a 5100 x 1650 frame at 50 %
// against one memcpy of its rows. The previews are also compared with one full refresh of the
// 1200 x 1100 Drawing Area they draw in. References are measured in the same run.
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_preview.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "shell/private_messages.h"

#include "platform/app.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kClientWidth = 1200;
constexpr int32_t kClientHeight = 1100;
constexpr int32_t kFrameSide = 1000;

WindowHandle s_area = nullptr;

void FillPatterned(uint8_t* bits, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        bits[i] = uint8_t(i * 7 + i / 4099);
}

void AllocPatternedImage(int32_t width, int32_t height) {
    SetDrawingAreaSize(width, height);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    FillPatterned(g_ImageBits, ImagePixelCount() * 3);
}

void OpenView(int32_t level) {
    if (!StartBenchPlatform()) return;
    AllocPatternedImage(kDefaultImageWidth, kDefaultImageHeight);
    MarkFrameBorder(100, 100, 100 + kFrameSide, 100 + kFrameSide);
    g_FrameRect = {100, 100, 100 + kFrameSide, 100 + kFrameSide};
    s_area = OpenRoutedDrawArea(level, {0, 0}, kWorkModeNormal, {kClientWidth, kClientHeight});
}

void CloseView() {
    CloseBenchDrawArea(s_area);
    s_area = nullptr;
    FreeImageBuffers();
    FreeUndoLevels();
    FreeDisplayBuffer();
    FreeZoomTables();
}

// The target moves by one pixel each time, as under the mouse.
Rect Target(int64_t step) {
    int32_t left = 10 + int32_t(step % 16);
    return {left, 20, left + kFrameSide - 1, 20 + kFrameSide - 1};
}

// Arguments: zoom level, mirrored.
void BM_DrawFloatingFrame(benchmark::State& state) {
    OpenView(int32_t(state.range(0)));
    g_CopyBlendPercent = 50;
    auto draw = state.range(1) ? DrawFloatingFrameMirrored : DrawFloatingFrame;
    int64_t step = 0;
    for (auto _ : state) {
        Rect t = Target(step++);
        draw(s_area, t.left, t.top, t.right, t.bottom);
    }
    g_CopyBlendPercent = 0;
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

constexpr int32_t kPutDownWidth = 5100, kPutDownHeight = 1650;

void OpenPutDown() {
    AllocPatternedImage(kPutDownWidth, 2 * kPutDownHeight);
    MarkFrameBorder(0, 0, kPutDownWidth, kPutDownHeight);
    g_FrameRect = {0, 0, kPutDownWidth, kPutDownHeight};
}

void ClosePutDown() {
    FreeImageBuffers();
    FreeUndoLevels();
}

// Back and forth between the two halves, so that every put-down lifts a whole frame.
void PutDownToOtherHalf() {
    int32_t top = g_FrameRect.top == 0 ? kPutDownHeight : 0;
    PutDownCopy(0, top, kPutDownWidth - 1, top + kPutDownHeight - 1);
}

// The first put-downs after opening the image touch the fresh undo copy's pages; a designer
// pays that once, so a round trip before the timing keeps it out of the per-put-down time.
void BM_PutDownCopy(benchmark::State& state) {
    OpenPutDown();
    g_CopyBlendPercent = 50;
    PutDownToOtherHalf();
    PutDownToOtherHalf();
    for (auto _ : state)
        PutDownToOtherHalf();
    g_CopyBlendPercent = 0;
    ClosePutDown();
}

void BM_MemcpyRowsReference(benchmark::State& state) {
    OpenPutDown();
    size_t bytes = size_t(kPutDownWidth) * kPutDownHeight * 3;
    for (auto _ : state) {
        std::memcpy(g_ImageBits + bytes, g_ImageBits, bytes);
        benchmark::ClobberMemory();
    }
    ClosePutDown();
}

BENCHMARK(BM_DrawFloatingFrame)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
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
BENCHMARK(BM_PutDownCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyRowsReference)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* level : {"0", "1"})
        for (const char* mirrored : {"0", "1"})
            pairs.push_back(
                {std::string("BM_DrawFloatingFrame/") + level + "/" + mirrored + "/real_time",
                 std::string("BM_RenderImageRectReference/") + level + "/real_time"});
    for (const char* level : {"0", "1"})
        for (const char* mirrored : {"0", "1"})
            pairs.push_back(
                {std::string("BM_DrawFloatingFrame/") + level + "/" + mirrored + "/real_time",
                 std::string("BM_RefreshFullViewReference/") + level + "/real_time"});
    pairs.push_back({"BM_PutDownCopy/real_time", "BM_MemcpyRowsReference/real_time"});
    RunWithRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

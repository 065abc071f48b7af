// Fit-view refresh with the standard overlays and the guide mask, against the same refresh with
// the overlays off, measured in the same run.
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "frame/guide_mask.h"
#include "frame/region_trace.h"
#include "shell/alloc.h"
#include "tools/align_lines_state.h"
#include "tools/tool_settings.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kClientWidth = 1280;
constexpr int32_t kClientHeight = 1024;
// A frame over most of the image, one of a typical motif's size, the whole image, and a traced
// frame (a disc framed by the region tracer) in the first one's box.
constexpr Rect kFrames[4] = {
    {600, 400, 4500, 2900}, {2000, 1200, 3200, 2000}, {0, 0, 5100, 3300}, {600, 400, 4500, 2900}};
constexpr int32_t kTracedFrame = 3;
Rect g_BenchFrame = kFrames[0];
int32_t g_BenchFrameKind = 0;

std::vector<uint8_t> g_ColumnFlags, g_RowFlags;

int InTracedDisc(int32_t x, int32_t y) {
    int64_t dx = x - 2550, dy = y - 1650;
    return dx * dx * 1250 * 1250 + dy * dy * 1950 * 1950 < int64_t(1950) * 1950 * 1250 * 1250;
}

// The frame as the frame tools make it: old marks cleared, the new ones marked or traced.
void MarkFrame() {
    TakeUndoSnapshot(2);
    const Rect& old = g_FrameRect;
    ClearFrameBorderMarks(old.left, old.top, old.right, old.bottom);
    if (g_BenchFrameKind == kTracedFrame) {
        Rect r;
        FrameRegionAt(2550, 1650, &r, InTracedDisc, 0);
        SetFrameRect(r.left, r.top, r.right, r.bottom);
        return;
    }
    SetFrameRect(g_BenchFrame.left, g_BenchFrame.top, g_BenchFrame.right, g_BenchFrame.bottom);
    MarkFrameBorder(g_BenchFrame.left, g_BenchFrame.top, g_BenchFrame.right, g_BenchFrame.bottom);
}

// A centring cross through the frame's middle, as Copy and Move draw it: each line adds its box.
void MarkGuideMask() {
    g_GuideMask = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    ClearGuideMaskBoxes();
    const Rect& f = g_BenchFrame;
    int32_t cx = (f.left + f.right) / 2, cy = (f.top + f.bottom) / 2;
    for (int32_t y = f.top; y < f.bottom; ++y)
        g_GuideMask[ImagePixelIndex(cx, y)] = 1;
    AddGuideMaskBox({cx, f.top, cx + 1, f.bottom});
    std::memset(g_GuideMask + ImagePixelIndex(f.left, cy), 1, size_t(f.right - f.left));
    AddGuideMaskBox({f.left, cy, f.right, cy + 1});
    g_OverlayMask = g_GuideMask;
    g_OverlayColour = 0x00FF00;
}

void MarkAlignLines() {
    g_ColumnFlags.assign(size_t(g_ImageWidth), 0);
    g_RowFlags.assign(size_t(g_ImageHeight), 0);
    for (int32_t i = 1; i <= 8; ++i) {
        g_ColumnFlags[size_t(i * 567)] = 1;
        g_RowFlags[size_t(i * 367)] = 1;
    }
    g_AlignColumnFlags = g_ColumnFlags.data();
    g_AlignRowFlags = g_RowFlags.data();
    g_AlignLinesOn = 1;
}

void SetUpImage(int32_t frame) {
    g_BenchFrame = kFrames[frame];
    g_BenchFrameKind = frame;
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    for (int32_t y = 0; y < g_ImageHeight; y += 7) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth * 3; x += 5)
            row[x] = uint8_t(x + y);
    }
    MarkFrame();
    MarkGuideMask();
    MarkAlignLines();
    g_WorkMode = kWorkModeNormal;
    g_ZoomLevel = 0;
    g_ViewClient = {0, 0, kClientWidth, kClientHeight};
    g_VisibleRect = GetVisibleImageRect(nullptr, 0, 0);
}

void TearDownImage() {
    g_OverlayMask = nullptr;
    FreeBlock(g_GuideMask);
    g_GuideMask = nullptr;
    ClearGuideMaskBoxes();
    g_AlignColumnFlags = g_AlignRowFlags = nullptr;
    FreeImageBuffers();
    FreeDisplayBuffer();
    FreeZoomTables();
}

// Mode 0: overlays off; mode 9: alignment lines, frame outline and guide mask. Second argument:
// the large or the small frame (the guide mask a cross over it).
void BM_FitRefreshOverlays(benchmark::State& state) {
    SetUpImage(int32_t(state.range(1)));
    g_OverlayMode = int32_t(state.range(0));
    Rect place;
    for (auto _ : state) {
        RenderImageRect(g_VisibleRect, &place);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
        benchmark::ClobberMemory();
    }
    state.counters["window_px"] = double(place.right - place.left) * (place.bottom - place.top);
    TearDownImage();
}
BENCHMARK(BM_FitRefreshOverlays)
    ->Args({0, 0})
    ->Args({9, 0})
    ->Args({9, 1})
    ->Args({9, 2})
    ->Args({9, 3})
    ->Unit(benchmark::kMicrosecond);

// The same refresh right after the frame tool made the frame again, which brings the kept edge
// list up to date from the change summary.
void BM_FitRefreshAfterFrameChange(benchmark::State& state) {
    SetUpImage(int32_t(state.range(0)));
    g_OverlayMode = 9;
    Rect place;
    RenderImageRect(g_VisibleRect, &place);
    for (auto _ : state) {
        state.PauseTiming();
        MarkFrame();
        state.ResumeTiming();
        RenderImageRect(g_VisibleRect, &place);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_FitRefreshAfterFrameChange)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond);

// The zoomed and cell views with the same overlays, for reference.
void BM_ZoomedRefreshOverlays(benchmark::State& state) {
    SetUpImage(0);
    g_OverlayMode = int32_t(state.range(1));
    g_ZoomLevel = int32_t(state.range(0));
    g_GridState = 1;
    g_VisibleRect = GetVisibleImageRect(nullptr, 2600, 1600);
    Rect place;
    for (auto _ : state) {
        RenderImageRect(g_VisibleRect, &place);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
        benchmark::ClobberMemory();
    }
    g_GridState = 0;
    TearDownImage();
}
BENCHMARK(BM_ZoomedRefreshOverlays)
    ->Args({1, 0})
    ->Args({1, 9})
    ->Args({3, 9})
    ->Args({4, 9})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RunWithRatios({{"BM_FitRefreshOverlays/9/0", "BM_FitRefreshOverlays/0/0"},
                   {"BM_FitRefreshOverlays/9/1", "BM_FitRefreshOverlays/0/0"},
                   {"BM_FitRefreshOverlays/9/2", "BM_FitRefreshOverlays/0/0"},
                   {"BM_FitRefreshOverlays/9/3", "BM_FitRefreshOverlays/0/0"},
                   {"BM_FitRefreshAfterFrameChange/1", "BM_FitRefreshOverlays/0/0"},
                   {"BM_ZoomedRefreshOverlays/1/9", "BM_ZoomedRefreshOverlays/1/0"}});
    benchmark::Shutdown();
    return 0;
}

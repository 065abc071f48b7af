// Fit-view refresh with the standard overlays and the guide mask, against the same refresh with
// the overlays off, measured in the same run.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "frame/guide_mask.h"
#include "shell/alloc.h"
#include "tools/align_lines_state.h"
#include "tools/tool_settings.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kClientWidth = 1280;
constexpr int32_t kClientHeight = 1024;
// A frame over most of the image, and one of a typical motif's size.
constexpr Rect kFrames[2] = {{600, 400, 4500, 2900}, {2000, 1200, 3200, 2000}};
Rect g_BenchFrame = kFrames[0];

std::vector<uint8_t> g_ColumnFlags, g_RowFlags;

void MarkFrame() {
    for (int32_t y = g_BenchFrame.top; y < g_BenchFrame.bottom; ++y) {
        uint8_t* row = g_FramePlane + ImagePixelIndex(g_BenchFrame.left, y);
        std::memset(row, 0x01, size_t(g_BenchFrame.right - g_BenchFrame.left));
        row[0] |= 0x10;
        row[g_BenchFrame.right - g_BenchFrame.left - 1] |= 0x04;
    }
    for (int32_t x = g_BenchFrame.left; x < g_BenchFrame.right; ++x) {
        g_FramePlane[ImagePixelIndex(x, g_BenchFrame.top)] |= 0x02;
        g_FramePlane[ImagePixelIndex(x, g_BenchFrame.bottom - 1)] |= 0x08;
    }
    NoteFramePlaneChange();
    g_FrameRect = g_BenchFrame;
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
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    for (int32_t y = 0; y < g_ImageHeight; y += 7) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth * 3; x += 5)
            row[x] = uint8_t(x + y);
    }
    MarkFrame();
    MarkGuideMask();
    MarkAlignLines();
    g_WorkMode = 0;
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
    ->Unit(benchmark::kMicrosecond);

// The same refresh right after a change of the frame plane, which lists the frame's edges again.
void BM_FitRefreshAfterFrameChange(benchmark::State& state) {
    SetUpImage(int32_t(state.range(0)));
    g_OverlayMode = 9;
    Rect place;
    for (auto _ : state) {
        NoteFramePlaneChange();
        RenderImageRect(g_VisibleRect, &place);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_FitRefreshAfterFrameChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

BENCHMARK_MAIN();

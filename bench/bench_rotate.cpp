// The Rotate write of a 3000 x 2000 frame at 30 degrees against ImageMagick rotating the same
// pixels; both Rotate previews over a 1280 x 1024 view at 1:1 and at 12-pixel cells against a
// memcpy of the output bitmap's bytes; and the turning preview per mouse move over the Drawing
// Area at fit and 1:1 against one full refresh of it.
#include "bench_drawing_area.h"
#include "bench_magick_rotate.h"
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "transform/rotate_geometry.h"
#include "transform/rotate_preview.h"
#include "transform/rotate_write.h"

#include "platform/app.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr Rect kFrame = {100, 100, 3100, 2100};

void OpenImage() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    const size_t bytes = ImagePixelCount() * kBytesPerPixel;
    for (size_t i = 0; i < bytes; ++i)
        g_ImageBits[i] = uint8_t(i * 7 % 251);
}

void CloseImage() {
    FreeToolPreviewBuffer();
    FreeRotatePreviewCopy();
    FreeImageBuffers();
    SetUndoCountSetting(kDefaultUndoCount);
}

// A rectangular frame of the given rectangle, its copy fixed upright at `copy` and turned by
// 30 degrees.
void FrameAndTurn(const Rect& frame, const Rect& copy) {
    std::memset(g_FramePlane, 0, ImagePixelCount());
    g_FrameRect = frame;
    MarkFrameBorder(frame.left, frame.top, frame.right, frame.bottom);
    RotationParams& p = g_RotationParams;
    p.sourceRect = copy;
    p.definingCentre = {(copy.left + copy.right) / 2, (copy.top + copy.bottom) / 2};
    p.sourceCentre = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    p.sin = std::sin(30 * kRotateRadiansPerDegree);
    p.cos = std::cos(30 * kRotateRadiansPerDegree);
    p.dragPoint = 0;
    ComputeRotatedBounds(copy);
}

void BM_RotateWrite(benchmark::State& state) {
    OpenImage();
    for (auto _ : state) {
        state.PauseTiming();
        FrameAndTurn(kFrame, {kFrame.left, kFrame.top, kFrame.right - 1, kFrame.bottom - 1});
        Rect placed = PlaceRotatedRectAtDragPoint(g_ImageWidth / 2, g_ImageHeight / 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(PlaceRotatedImage(placed));
    }
    CloseImage();
}
BENCHMARK(BM_RotateWrite)->Unit(benchmark::kMillisecond);

void BM_MagickRotateReference(benchmark::State& state) {
    OpenImage();
    MagickRotateFrameReference(state, kFrame);
    CloseImage();
}
BENCHMARK(BM_MagickRotateReference)->Unit(benchmark::kMillisecond)->Iterations(5);

// The view shows image columns 0 .. 1280 / cell at the level; the frame's copy turned by 30
// degrees covers it.
void PreviewAtLevel(benchmark::State& state, int32_t level, int32_t cell, int placing) {
    OpenImage();
    int32_t vw = 1280 / cell, vh = 1024 / cell;
    Rect frame = {200, 200, 200 + 2 * vw, 200 + 2 * vh};
    FrameAndTurn(frame, {0, 0, 2 * vw - 1, 2 * vh - 1});
    PlaceRotatedRectAtDragPoint(vw / 2, vh / 2);
    g_ZoomLevel = level;
    g_GridState = 0;
    g_VisibleRect = {0, 0, vw, vh};
    Rect r = {0, 0, vw - 1, vh - 1};
    for (auto _ : state) {
        if (placing) {
            DrawRotatePlaced(nullptr, r);
        } else {
            DrawRotate(nullptr, r);
        }
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    CloseImage();
}

// The same while the pointer moves: the angle phase turns by a degree each draw, the placing
// phase moves its centre 3 columns and 2 rows on, within 96 of the first.
void MovingAtLevel(benchmark::State& state, int32_t level, int32_t cell, int placing) {
    OpenImage();
    int32_t vw = 1280 / cell, vh = 1024 / cell;
    Rect frame = {200, 200, 200 + 2 * vw, 200 + 2 * vh};
    FrameAndTurn(frame, {0, 0, 2 * vw - 1, 2 * vh - 1});
    g_ZoomLevel = level;
    g_GridState = 0;
    g_VisibleRect = {0, 0, vw, vh};
    Rect r = {0, 0, vw - 1, vh - 1};
    RotationParams& p = g_RotationParams;
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 32;
        if (placing) {
            PlaceRotatedRectAtDragPoint(vw / 2 - 48 + 3 * step, vh / 2 - 32 + 2 * step);
            DrawRotatePlaced(nullptr, r);
        } else {
            p.sin = std::sin((30 + step) * kRotateRadiansPerDegree);
            p.cos = std::cos((30 + step) * kRotateRadiansPerDegree);
            DrawRotate(nullptr, r);
        }
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    CloseImage();
}

void BM_RotatePreview1x(benchmark::State& state) {
    PreviewAtLevel(state, 1, 1, 0);
}
BENCHMARK(BM_RotatePreview1x)->Unit(benchmark::kMillisecond);

void BM_RotatePlacedPreview1x(benchmark::State& state) {
    PreviewAtLevel(state, 1, 1, 1);
}
BENCHMARK(BM_RotatePlacedPreview1x)->Unit(benchmark::kMillisecond);

void BM_RotatePreview1xTurning(benchmark::State& state) {
    MovingAtLevel(state, 1, 1, 0);
}
BENCHMARK(BM_RotatePreview1xTurning)->Unit(benchmark::kMillisecond);

void BM_RotatePlacedPreview1xMoving(benchmark::State& state) {
    MovingAtLevel(state, 1, 1, 1);
}
BENCHMARK(BM_RotatePlacedPreview1xMoving)->Unit(benchmark::kMillisecond);

void BM_RotatePreviewCells12(benchmark::State& state) {
    PreviewAtLevel(state, 4, 12, 0);
}
BENCHMARK(BM_RotatePreviewCells12)->Unit(benchmark::kMillisecond);

void BM_RotatePlacedPreviewCells12(benchmark::State& state) {
    PreviewAtLevel(state, 4, 12, 1);
}
BENCHMARK(BM_RotatePlacedPreviewCells12)->Unit(benchmark::kMillisecond);

void BM_PreviewBitmapCopyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(DisplayStride(1280)) * 1024 * 3);
}
BENCHMARK(BM_PreviewBitmapCopyReference)->Unit(benchmark::kMillisecond);

// The Drawing Area over the default image, a frame of nearly all of it turning about its centre.
WindowHandle s_View = nullptr;

void OpenTurningView(int32_t level) {
    OpenImage();
    if (!s_View) s_View = OpenBenchDrawArea();
    SetBenchZoom(s_View, level);
    const Rect frame = {100, 100, kDefaultImageWidth - 100, kDefaultImageHeight - 100};
    FrameAndTurn(frame, {frame.left, frame.top, frame.right - 1, frame.bottom - 1});
}

// range(0): the zoom level (0 fit, 1 for 1:1); the angle grows by a degree each move.
void BM_RotateTurningMove(benchmark::State& state) {
    OpenTurningView(int32_t(state.range(0)));
    RotationParams& p = g_RotationParams;
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 32;
        p.sin = std::sin((30 + step) * kRotateRadiansPerDegree);
        p.cos = std::cos((30 + step) * kRotateRadiansPerDegree);
        DrawRotate(s_View, ComputeRotatedBounds(p.sourceRect));
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    CloseImage();
}
BENCHMARK(BM_RotateTurningMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Without the frame, whose outline would make the refresh several times slower at 1:1: the
// refresh of BM_RefreshFullView in bench_drawarea.
void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenTurningView(int32_t(state.range(0)));
    std::memset(g_FramePlane, 0, ImagePixelCount());
    g_FrameRect = {-1, 0, 0, 0};
    RefreshFullView(state, s_View);
    CloseImage();
}
BENCHMARK(BM_RefreshFullViewReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1); // both sides on one thread, as the budgets compare them
    RunWithRatios({{"BM_RotateWrite", "BM_MagickRotateReference/iterations:5"},
                   {"BM_RotatePreview1x", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotatePlacedPreview1x", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotatePreview1xTurning", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotatePlacedPreview1xMoving", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotatePreviewCells12", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotatePlacedPreviewCells12", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotateTurningMove/0", "BM_RefreshFullViewReference/0"},
                   {"BM_RotateTurningMove/1", "BM_RefreshFullViewReference/1"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

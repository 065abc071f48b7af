// Bend of a 2000 x 1500 frame: the linear write against ImageMagick's wave() of the same pixels
// (amplitude the bulge, wavelength twice the width), the circular bend and Full Circle against
// its arc distortion of the same frame and radii, ImageMagick on one thread with nearest-pixel
// lookup; and the previews per mouse move over a 1280 x 1024 Drawing Area at fit and 1:1 against
// one full refresh of it at the same zoom.
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "transform/bend_geometry.h"
#include "transform/bend_render.h"

#include "shell/ui_metrics.h"

#include "platform/app.h"
#include "platform/window.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr Rect kFrame = {100, 100, 2100, 1600};
constexpr int32_t kBulge = 300;
// The inner radius that keeps the ring of a 1500-row frame inside the 3300-row image.
constexpr double kInnerRadius = 140;

void OpenImage() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
        g_ImageBits[i] = uint8_t(i * 7 % 251);
    std::memset(g_FramePlane, 0, ImagePixelCount());
    for (int32_t y = kFrame.top; y < kFrame.bottom; ++y)
        std::memset(g_FramePlane + ImagePixelIndex(kFrame.left, y), kFrameInside,
                    size_t(kFrame.right - kFrame.left));
    g_FrameRect = kFrame;
    g_ZoomLevel = 1;
    g_GridState = 0;
}

void CloseImage() {
    FreeToolPreviewBuffer();
    FreeBendBuffers();
    FreeImageBuffers();
    SetUndoCountSetting(kDefaultUndoCount);
}

// The copy placed with its top-left at (left, top), bulging upward by kBulge.
Rect FitLinear(int32_t left, int32_t top) {
    g_BendPlacedRect = {left, top, left + 1999, top + 1499};
    return FitLinearBendArc(g_BendPlacedRect.bottom - kBulge);
}

// The ring round the image's centre; the mouse right of it opens a half circle, below it the
// whole circle.
Rect FitCircular(int full) {
    g_BendCentreX = kDefaultImageWidth / 2;
    g_BendCentreY = kDefaultImageHeight / 2;
    g_BendInnerRadius = kInnerRadius;
    g_BendOuterRadius = kInnerRadius + (kFrame.bottom - kFrame.top - 1);
    if (full) return FitCircularBendArc(int32_t(g_BendCentreX), int32_t(g_BendCentreY + 1000));
    return FitCircularBendArc(int32_t(g_BendCentreX + 1000), int32_t(g_BendCentreY));
}

void Write(benchmark::State& state, Rect (*fit)(), int32_t (*apply)(Rect)) {
    OpenImage();
    Rect r = fit();
    for (auto _ : state) {
        apply(r);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    CloseImage();
}

void BM_LinearBendWrite(benchmark::State& state) {
    Write(
        state, [] { return FitLinear(2600, 1700); }, ApplyLinearBend);
}
BENCHMARK(BM_LinearBendWrite)->Unit(benchmark::kMillisecond);

void BM_CircularBendWrite(benchmark::State& state) {
    Write(
        state, [] { return FitCircular(0); }, ApplyCircularBend);
}
BENCHMARK(BM_CircularBendWrite)->Unit(benchmark::kMillisecond);

void BM_FullCircleWrite(benchmark::State& state) {
    Write(
        state, [] { return FitCircular(1); }, ApplyCircularBend);
}
BENCHMARK(BM_FullCircleWrite)->Unit(benchmark::kMillisecond);

// The frame's pixels as an ImageMagick image set to nearest-pixel lookup.
Magick::Image FramePicture() {
    OpenImage();
    int32_t w = kFrame.right - kFrame.left, h = kFrame.bottom - kFrame.top;
    std::vector<uint8_t> rows(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(rows.data() + size_t(y) * w * 3,
                    g_ImageBits + ImagePixelIndex(kFrame.left, kFrame.top + y) * kBytesPerPixel,
                    size_t(w) * 3);
    CloseImage();
    Magick::Image picture(size_t(w), size_t(h), "BGR", Magick::CharPixel, rows.data());
    picture.filterType(Magick::PointFilter);
    picture.interpolate(Magick::NearestNeighborInterpolatePixel);
    return picture;
}

void BM_MagickWaveReference(benchmark::State& state) {
    Magick::Image picture = FramePicture();
    for (auto _ : state) {
        Magick::Image work = picture;
        work.wave(kBulge, 2.0 * (kFrame.right - kFrame.left));
        benchmark::DoNotOptimize(work.columns());
    }
}
BENCHMARK(BM_MagickWaveReference)->Unit(benchmark::kMillisecond);

void MagickArc(benchmark::State& state, double degrees) {
    Magick::Image picture = FramePicture();
    const double arc[4] = {degrees, 0, kInnerRadius + (kFrame.bottom - kFrame.top - 1),
                           kInnerRadius};
    for (auto _ : state) {
        Magick::Image work = picture;
        work.distort(Magick::ArcDistortion, 4, arc, true);
        benchmark::DoNotOptimize(work.columns());
    }
}

void BM_MagickHalfArcReference(benchmark::State& state) {
    MagickArc(state, 180);
}
BENCHMARK(BM_MagickHalfArcReference)->Unit(benchmark::kMillisecond);

void BM_MagickFullArcReference(benchmark::State& state) {
    MagickArc(state, 360);
}
BENCHMARK(BM_MagickFullArcReference)->Unit(benchmark::kMillisecond);

constexpr int32_t kClientWidth = 1280, kClientHeight = 1024;

LRESULT ViewParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// The Drawing Area over the open image at zoom `level` (0 fit, 1 for 1:1), its view's top-left
// at (left, top) when zoomed; answers the Drawing Area.
WindowHandle OpenView(int32_t level, int32_t left, int32_t top) {
    static WindowHandle view = nullptr;
    if (!view) {
        SetUiMetrics(1024, 768);
        WindowClass cls;
        cls.name = "BendBenchParent";
        cls.proc = ViewParentProc;
        RegisterWindowClass(cls);
        WindowParams p;
        p.className = cls.name;
        p.style = WS_POPUP | WS_VISIBLE;
        p.width = kClientWidth, p.height = kClientHeight;
        view = CreateDrawArea(CreateWindow(p), 0, 0, kClientWidth, kClientHeight);
    }
    g_ZoomLevel = level;
    g_VisibleRect = GetVisibleImageRect(view, left, top);
    return view;
}

// A move's preview over the bent copy, or round the ring's centre (`full` the whole circle,
// else the half circle). range(0): the zoom level.
void Preview(benchmark::State& state, int circular, int full = 1) {
    OpenImage();
    int32_t left = circular ? kDefaultImageWidth / 2 - 640 : 0;
    int32_t top = circular ? kDefaultImageHeight / 2 - 512 : 0;
    WindowHandle view = OpenView(int32_t(state.range(0)), left, top);
    Rect r = circular ? FitCircular(full) : FitLinear(0, 0);
    for (auto _ : state) {
        if (circular) {
            RenderCircularBend(view, r);
        } else {
            RenderLinearBend(view, r);
        }
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    CloseImage();
}

void BM_LinearBendPreview(benchmark::State& state) {
    Preview(state, 0);
}
BENCHMARK(BM_LinearBendPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CircularBendPreview(benchmark::State& state) {
    Preview(state, 1);
}
BENCHMARK(BM_CircularBendPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HalfCircleBendPreview(benchmark::State& state) {
    Preview(state, 1, 0);
}
BENCHMARK(BM_HalfCircleBendPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0): the zoom level; the view as the circular previews have it.
void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenImage();
    WindowHandle view = OpenView(int32_t(state.range(0)), kDefaultImageWidth / 2 - 640,
                                 kDefaultImageHeight / 2 - 512);
    for (auto _ : state)
        RefreshImageRect(view, g_VisibleRect);
    CloseImage();
}
BENCHMARK(BM_RefreshFullViewReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"BM_LinearBendWrite", "BM_MagickWaveReference"},
        {"BM_CircularBendWrite", "BM_MagickHalfArcReference"},
        {"BM_FullCircleWrite", "BM_MagickFullArcReference"}};
    for (const char* level : {"0", "1"})
        for (const char* preview :
             {"BM_LinearBendPreview/", "BM_CircularBendPreview/", "BM_HalfCircleBendPreview/"})
            pairs.push_back({std::string(preview) + level,
                             std::string("BM_RefreshFullViewReference/") + level});
    RunWithRatios(pairs);
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// Reshape per mouse move at fit: erasing and drawing the three moving edges of a whole-image
// frame in Parallel Reshape, against one refresh of their bounding rectangle (at fit, the whole
// view). Reshape's write: a corner of a 2000 x 1500 frame picked, moved and applied in the
// program's main window, against ImageMagick's perspective distortion of the same pixels into
// the same two shapes.
#include "bench_drawing_area.h"
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "tools/tool_protocol.h"
#include "transform/reshape_outline.h"
#include "transform/reshape_state.h"

#include "platform/app.h"
#include "platform/window.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

WindowHandle g_Area = nullptr;

void OpenFitView() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    g_Area = OpenRoutedDrawArea(0, {0, 0});
    const int32_t r = g_ImageWidth - 1, b = g_ImageHeight - 1;
    const Point corners[4] = {{0, b}, {0, 0}, {r, 0}, {r, b}};
    for (int i = 0; i < 4; ++i)
        ReshapeQuad[i] = corners[i];
    for (int i = kNormalReshapeRecord; i <= kReshapeVerticalRecord; ++i)
        ReshapeSubCommands[i].state = i == kParallelReshapeRecord || i == kReshapeHorizontalRecord;
    g_ReshapeSpans = AllocShapeSpans();
}

void CloseFitView() {
    FreeShapeSpans();
    g_ReshapeSpans = nullptr;
    CloseBenchDrawArea(g_Area);
    FreeUndoLevels();
    FreeImageBuffers();
    FreeZoomTables();
    FreeDisplayBuffer();
}

void BM_ReshapeMoveAtFit(benchmark::State& state) {
    OpenFitView();
    const int32_t r = g_ImageWidth - 1, b = g_ImageHeight - 1;
    // Corner 0 sheared sideways, its partner 3 with it.
    const Point drag[2][2] = {{{40, b}, {r, b}}, {{60, b}, {r, b}}};
    int step = 0;
    for (auto _ : state) {
        const Point* from = drag[step & 1];
        const Point* to = drag[++step & 1];
        EraseReshapeOutline(g_Area, from[0], from[1], 0, g_ReshapeSpans);
        DrawReshapeOutline(g_Area, to[0], to[1], 0, g_ReshapeSpans);
    }
    CloseFitView();
}
BENCHMARK(BM_ReshapeMoveAtFit)->Unit(benchmark::kMicrosecond);

void BM_EdgesBoxRefreshReference(benchmark::State& state) {
    OpenFitView();
    for (auto _ : state)
        RefreshImageRect(g_Area, {0, 0, g_ImageWidth, g_ImageHeight});
    CloseFitView();
}
BENCHMARK(BM_EdgesBoxRefreshReference)->Unit(benchmark::kMicrosecond);

constexpr Rect kReshapedFrame = {1000, 800, 3000, 2300};
// The top-right corner, moved in and back out again.
constexpr Point kCornerOut = {2999, 800}, kCornerIn = {2700, 1000};

void FrameRectangle(const Rect& r) {
    std::memset(g_FramePlane, 0, ImagePixelCount());
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::memset(g_FramePlane + ImagePixelIndex(r.left, y), 0x01, size_t(r.right - r.left));
    g_FrameRect = r;
}

void PressAt(Point image) {
    LPARAM at = PointParam(BenchWindowPoint(image));
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, at);
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, at);
    DispatchPendingMessages(1000);
}

// One write: the corner picked where it stands, moved, and the move applied, at fit.
void BM_ReshapeWrite(benchmark::State& state) {
    OpenBenchMainWindow("ReshapeBenchMain");
    SwitchBenchMode(kWorkModeNormal);
    SetBenchMainZoom(0);
    FrameRectangle(kReshapedFrame);
    if (!PressBenchCommand("Reshape") || g_ToolState != 1) {
        state.SkipWithError("Reshape did not start");
        return;
    }
    bool in = false;
    for (auto _ : state) {
        PressAt(in ? kCornerIn : kCornerOut);
        SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0,
                    PointParam(BenchWindowPoint(in ? kCornerOut : kCornerIn)));
        PressAt(in ? kCornerOut : kCornerIn);
        in = !in;
    }
    if (g_ToolState != 1) state.SkipWithError("the writes left the tool dragging");
    EndBenchCommand();
}

void BM_MagickPerspectiveReference(benchmark::State& state) {
    OpenBenchMainWindow("ReshapeBenchMain");
    const Rect& f = kReshapedFrame;
    const int32_t w = f.right - f.left, h = f.bottom - f.top;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 3);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(w) * 3,
                    g_ImageBits + ImagePixelIndex(f.left, f.top + y) * kBytesPerPixel,
                    size_t(w) * 3);
    Magick::Image picture(size_t(w), size_t(h), "BGR", Magick::CharPixel, pixels.data());
    // Each target pixel takes one source pixel, as Reshape's mapping does.
    picture.filterType(Magick::PointFilter);
    picture.interpolate(Magick::NearestNeighborInterpolatePixel);
    // The writes alternate between the two shapes whose corner lies where the pointer lands at
    // fit: near the point moved in, then near the start corner (not on it).
    SetBenchMainZoom(0);
    const double r = w - 1, b = h - 1;
    double shapes[2][16];
    for (int i = 0; i < 2; ++i) {
        Point at =
            MouseImagePoint(g_hDrawArea, PointParam(BenchWindowPoint(i ? kCornerOut : kCornerIn)));
        const double corners[16] = {
            0, 0, 0, 0, r, 0, double(at.x - f.left), double(at.y - f.top), 0, b, 0, b, r, b, r, b};
        std::memcpy(shapes[i], corners, sizeof corners);
    }
    bool in = false;
    for (auto _ : state) {
        Magick::Image work = picture;
        work.distort(Magick::PerspectiveDistortion, 16, shapes[in], false);
        benchmark::DoNotOptimize(work.columns());
        in = !in;
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    // After the plain view's benchmarks, which set up and free their own image.
    benchmark::RegisterBenchmark("BM_ReshapeWrite", BM_ReshapeWrite)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MagickPerspectiveReference", BM_MagickPerspectiveReference)
        ->Unit(benchmark::kMillisecond);
    RunWithRatios({{"BM_ReshapeMoveAtFit", "BM_EdgesBoxRefreshReference"},
                   {"BM_ReshapeWrite", "BM_MagickPerspectiveReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// The knit editing engine's transforms on a knit image: a repeat commit over 1000 x 1000 from a
// 100 x 100 frame against a memcpy of the three planes, a resize commit of 500 x 500 to
// 1000 x 1000 against Magick++ sample() of the colours, a rotate commit at 30 degrees against a
// plain inverse-map loop and against ImageMagick rotating the frame's colours, and the floating
// image's cells for a 1920 x 1080 window at zoom 4 against a memcpy of the output and against one
// full refresh of a Drawing Area of that size at zoom 4 in Knit S1.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_floating_image.h"
#include "knitedit/knit_repeat.h"
#include "knitedit/knit_transform.h"
#include "shell/startup.h"
#include "transform/resize_geometry.h"
#include "transform/rotate_geometry.h"

#include "platform/app.h"
#include "platform/module.h"

#include "bench_knit_image.h"
#include "bench_magick_rotate.h"
#include "bench_ratio.h"

#include <Magick++.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSide = 1200;
constexpr int32_t kWindowWidth = 1920, kWindowHeight = 1080;

void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    AllocKnitImage(kSide);
    size_t n = size_t(kSide) * kSide;
    for (size_t i = 0; i < n; ++i) {
        g_ImageBits[i * 3] = uint8_t(i), g_ImageBits[i * 3 + 1] = uint8_t(i >> 8);
        g_ImageBits[i * 3 + 2] = uint8_t(i >> 16);
        g_KnitStitchPlane[i] = uint8_t(i % 97 < 8);
    }
    ready = 1;
}

void SetFrame(int32_t left, int32_t top, int32_t side) {
    std::memset(g_FramePlane, 0, size_t(kSide) * kSide);
    for (int32_t y = top; y < top + side; ++y)
        std::memset(g_FramePlane + ImagePixelIndex(left, y), kFrameInside, size_t(side));
    g_FrameRect = {left, top, left + side, top + side};
}

void BM_KnitRepeatCommit(benchmark::State& state) {
    SetUpKnitImage();
    for (auto _ : state) {
        state.PauseTiming(); // the commit made the target the frame
        SetFrame(0, 0, 100);
        state.ResumeTiming();
        KnitCommitRepeat(0, 0, 999, 999);
        benchmark::DoNotOptimize(g_ImageBits);
    }
}
BENCHMARK(BM_KnitRepeatCommit)->Unit(benchmark::kMillisecond);

void BM_ThreePlanesMemcpyReference(benchmark::State& state) {
    ThreePlanesMemcpyReference(state, 1000 * 1000);
}
BENCHMARK(BM_ThreePlanesMemcpyReference)->Unit(benchmark::kMillisecond);

void BM_KnitResizeCommit(benchmark::State& state) {
    SetUpKnitImage();
    ResizeParams& p = g_ResizeParams;
    p = {};
    p.sourceLeft = 0, p.sourceTop = 0, p.sourceWidth = 500, p.sourceHeight = 500;
    p.target = {100, 100, 1099, 1099};
    p.targetWidth = 1000, p.targetHeight = 1000;
    for (auto _ : state) {
        state.PauseTiming(); // the commit made the target the frame
        SetFrame(0, 0, 500);
        state.ResumeTiming();
        KnitCommitResize(100, 100, 1099, 1099, 0);
        benchmark::DoNotOptimize(g_ImageBits);
    }
}
BENCHMARK(BM_KnitResizeCommit)->Unit(benchmark::kMillisecond);

void BM_MagickSampleReference(benchmark::State& state) {
    std::vector<uint8_t> pixels(500 * 500 * 3, 90);
    Magick::Image source(500, 500, "BGR", Magick::CharPixel, pixels.data());
    for (auto _ : state) {
        Magick::Image copy = source;
        copy.sample(Magick::Geometry(1000, 1000));
        benchmark::DoNotOptimize(copy.getConstPixels(0, 0, 1, 1));
    }
}
BENCHMARK(BM_MagickSampleReference)->Unit(benchmark::kMillisecond);

void SetRotation(double degrees) {
    RotationParams& r = g_RotationParams;
    r.sin = std::sin(degrees * kRotateRadiansPerDegree);
    r.cos = std::cos(degrees * kRotateRadiansPerDegree);
    r.sourceCentre = {300, 300};
    r.placingCentre = r.definingCentre = {600, 600};
}

// A 500 x 500 frame turned by 30 degrees lies within 684 x 684 pixels.
constexpr Rect kPlaced = {258, 258, 941, 941};

void BM_KnitRotateCommit(benchmark::State& state) {
    SetUpKnitImage();
    SetRotation(30);
    for (auto _ : state) {
        state.PauseTiming();
        SetFrame(50, 50, 500);
        TakeUndoSnapshot(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(KnitCommitRotate(kPlaced));
    }
}
BENCHMARK(BM_KnitRotateCommit)->Unit(benchmark::kMillisecond);

// The same inverse map, written plainly: every target pixel's source by the rounding formula,
// colour, stitch and value copied where it lies in the frame.
void BM_InverseMapLoopReference(benchmark::State& state) {
    SetUpKnitImage();
    SetRotation(30);
    const Rect f = {50, 50, 550, 550};
    std::vector<uint8_t> colour(size_t(kSide) * kSide * 3), stitch(size_t(kSide) * kSide),
        value(size_t(kSide) * kSide * 2);
    for (auto _ : state) {
        for (int32_t y = kPlaced.bottom; y >= kPlaced.top; --y)
            for (int32_t x = kPlaced.left; x <= kPlaced.right; ++x) {
                Point s = MapRotatedPoint(g_RotationParams.placingCentre, x, y);
                if (s.x < f.left || s.x >= f.right || s.y < f.top || s.y >= f.bottom) continue;
                size_t from = ImagePixelIndex(s.x, s.y), at = ImagePixelIndex(x, y);
                std::memcpy(&colour[at * 3], g_ImageBits + from * 3, 3);
                stitch[at] = g_KnitStitchPlane[from];
                std::memcpy(&value[at * 2], g_KnitValuePlane + from * 2, 2);
            }
        benchmark::DoNotOptimize(colour.data());
    }
}
BENCHMARK(BM_InverseMapLoopReference)->Unit(benchmark::kMillisecond);

// The commit budget's reference: ImageMagick rotating the frame's colours by the same angle.
void BM_MagickRotateReference(benchmark::State& state) {
    SetUpKnitImage();
    MagickRotateFrameReference(state, {50, 50, 550, 550});
}
BENCHMARK(BM_MagickRotateReference)->Unit(benchmark::kMillisecond);

// A floating image of the window's size in cells with its read pattern, every pixel inside.
void BM_KnitFloatingImageCells(benchmark::State& state) {
    SetUpKnitImage();
    g_ZoomLevel = 4;
    const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
    int32_t cw = jersey ? jersey->width : 8, ch = jersey ? jersey->height : 5;
    int32_t columns = kWindowWidth / cw, rows = kWindowHeight / ch;
    ImageBuffer& b = g_FloatBitmap;
    b = {};
    b.width = columns, b.height = rows, b.bitsPerPixel = 24, b.bottomUp = 1;
    b.stride = (columns * 3 + 3) & ~3;
    b.bits = static_cast<uint8_t*>(std::calloc(size_t(b.stride) * size_t(rows), 1));
    for (int32_t i = 0; i < b.stride * rows; ++i)
        b.bits[i] = uint8_t(i * 7);
    MakeEmptyReadKnitPattern();
    for (int32_t i = 0; i < columns * rows; ++i)
        g_ReadKnitStitchPlane[i] = uint8_t(i % 13 == 0);
    Rect target = {100, 100, 100 + columns, 100 + rows};
    int32_t stride = DisplayStride(columns * cw);
    std::vector<uint8_t> out(size_t(stride) * 3 * size_t(rows * ch));
    for (auto _ : state) {
        KnitDrawFloatingImageCells(out.data(), stride, target, target, cw, ch, 0);
        benchmark::DoNotOptimize(out.data());
    }
    FreeReadKnitPattern();
    FreeImage(&g_FloatBitmap);
}
BENCHMARK(BM_KnitFloatingImageCells)->Unit(benchmark::kMillisecond);

void BM_WindowMemcpyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(DisplayStride(kWindowWidth)) * 3 * kWindowHeight);
}
BENCHMARK(BM_WindowMemcpyReference)->Unit(benchmark::kMillisecond);

void BM_RefreshFullViewAtZoom4Reference(benchmark::State& state) {
    SetUpKnitImage();
    KnitRefreshAtZoom4Reference(state, {kWindowWidth, kWindowHeight});
}
BENCHMARK(BM_RefreshFullViewAtZoom4Reference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    g_hInstance = GetProgramModule(); // the built-in stitch pictures
    Magick::InitializeMagick(*argv);
    Magick::ResourceLimits::thread(1); // both sides on one thread, as the budgets compare them
    RunWithRatios({{"BM_KnitRepeatCommit", "BM_ThreePlanesMemcpyReference"},
                   {"BM_KnitResizeCommit", "BM_MagickSampleReference"},
                   {"BM_KnitRotateCommit", "BM_InverseMapLoopReference"},
                   {"BM_KnitRotateCommit", "BM_MagickRotateReference"},
                   {"BM_KnitFloatingImageCells", "BM_WindowMemcpyReference"},
                   {"BM_KnitFloatingImageCells", "BM_RefreshFullViewAtZoom4Reference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

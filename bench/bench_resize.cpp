// Resize: the commit of a 2000 x 1500 frame enlarged to 3000 x 2250 and reduced to 1000 x 750,
// nearest against ImageMagick's sample() and smoothed against its scale(), one thread each; and
// the smoothed preview of the whole image halved at the fit view against a memcpy of the
// preview's bytes.
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "transform/resize_commit.h"
#include "transform/resize_geometry.h"
#include "transform/resize_preview.h"

#include "platform/app.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Right and bottom are exclusive here: 2100 - 100 = 2000 columns and 1600 - 100 = 1500 rows.
constexpr Rect kFrame = {100, 100, 2100, 1600};

void OpenImage() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    // The remainder stays within 0 to 250, so it fits a byte, and the pattern repeats every 251
    // bytes. As 251 is not a multiple of 3, the repeats fall on different colour bytes.
    for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
        g_ImageBits[i] = uint8_t(i * 7 % 251);
}

void CloseImage() {
    FreeToolPreviewBuffer();
    FreeImageBuffers();
    SetUndoCountSetting(kDefaultUndoCount);
}

// Clears the whole plane before marking the rectangle, so nothing of an earlier frame survives.
// The plane and g_FrameRect must describe the same area, hence they are set together.
void SetFrame(const Rect& f) {
    std::memset(g_FramePlane, 0, ImagePixelCount());
    for (int32_t y = f.top; y < f.bottom; ++y)
        std::memset(g_FramePlane + ImagePixelIndex(f.left, y), 0x01, size_t(f.right - f.left));
    g_FrameRect = f;
}

// Sets the frame and the global parameters as one state, since the commit and the preview both
// work from them. Sizes come from the exclusive frame edges, while the target's right and bottom
// are inclusive.
void StartResize(const Rect& f, int32_t w, int32_t h, int smooth) {
    SetFrame(f);
    ResizeParams& p = g_ResizeParams;
    p.sourceLeft = f.left, p.sourceTop = f.top;
    p.sourceWidth = f.right - f.left, p.sourceHeight = f.bottom - f.top;
    p.anchorX = 2200, p.anchorY = 100;
    // The target starts at column 2200, past kFrame's last column 2099, so a commit does not write
    // over its own source. With w = 3000 the inclusive right edge is 2200 + 3000 - 1 = 5199.
    p.target = {2200, 100, 2200 + w - 1, 100 + h - 1};
    p.targetWidth = w, p.targetHeight = h;
    p.smooth = smooth;
}

void Commit(benchmark::State& state, int32_t w, int32_t h, int smooth) {
    OpenImage();
    for (auto _ : state) {
        // Each commit gets a newly set frame and parameters. Setting them clears the whole frame
        // plane, a cost that must stay out of the measured time.
        state.PauseTiming();
        StartResize(kFrame, w, h, smooth);
        state.ResumeTiming();
        CommitResize(g_ResizeParams.target, 0);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    CloseImage();
}

void BM_ResizeNearestUp(benchmark::State& s) {
    // 3000 x 2250 is 1.5 times the frame each way, so 2.25 times its pixels; 1000 x 750 is half
    // each way, a quarter of them.
    Commit(s, 3000, 2250, 0);
}
void BM_ResizeNearestDown(benchmark::State& s) {
    Commit(s, 1000, 750, 0);
}
void BM_ResizeSmoothUp(benchmark::State& s) {
    Commit(s, 3000, 2250, 1);
}
void BM_ResizeSmoothDown(benchmark::State& s) {
    Commit(s, 1000, 750, 1);
}
BENCHMARK(BM_ResizeNearestUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeNearestDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeSmoothUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeSmoothDown)->Unit(benchmark::kMillisecond);

Magick::Image FrameImage() {
    std::vector<uint8_t> pixels(size_t(2000) * 1500 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 % 251);
    // The image takes its own copy of the pixels, so the local vector may go when the function
    // returns.
    return Magick::Image(2000, 1500, "BGR", Magick::CharPixel, pixels.data());
}

void MagickReference(benchmark::State& state, int32_t w, int32_t h, int smooth) {
    // Keeps ImageMagick from spreading the work over several cores, which would skew a ratio meant
    // to compare one thread with one thread.
    Magick::ResourceLimits::thread(1);
    Magick::Image source = FrameImage();
    Magick::Geometry size{size_t(w), size_t(h)};
    // In Magick++ a true aspect means that the proportions may change, so the result has exactly w
    // x h pixels instead of being fitted inside that box.
    size.aspect(true);
    for (auto _ : state) {
        // Copies share pixels by reference count, so this line costs little. The resize then gives
        // work new pixels and leaves source at full size for the next pass.
        Magick::Image work = source;
        if (smooth) {
            work.scale(size);
        } else {
            work.sample(size);
        }
        benchmark::DoNotOptimize(work.columns());
    }
}

void BM_MagickSampleUp(benchmark::State& s) {
    MagickReference(s, 3000, 2250, 0);
}
void BM_MagickSampleDown(benchmark::State& s) {
    MagickReference(s, 1000, 750, 0);
}
void BM_MagickScaleUp(benchmark::State& s) {
    MagickReference(s, 3000, 2250, 1);
}
void BM_MagickScaleDown(benchmark::State& s) {
    MagickReference(s, 1000, 750, 1);
}
BENCHMARK(BM_MagickSampleUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickSampleDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickScaleUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickScaleDown)->Unit(benchmark::kMillisecond);

// The whole image framed and halved, seen at fit in a 1280 x 1024 view: one mouse move.
void BM_ResizeSmoothPreviewFit(benchmark::State& state) {
    OpenImage();
    Rect whole = {0, 0, g_ImageWidth, g_ImageHeight};
    StartResize(whole, g_ImageWidth / 2, g_ImageHeight / 2, 1);
    // Replaces the target StartResize placed at column 2200 with one at the image's top left
    // corner. The edges are inclusive, hence the - 1.
    g_ResizeParams.target = {0, 0, g_ImageWidth / 2 - 1, g_ImageHeight / 2 - 1};
    // No window is opened here, so the view state that the rendering depends on is set by hand:
    // level 0 for fit, the client size and the visible part of the image.
    g_ZoomLevel = 0;
    g_ViewClient = {0, 0, 1280, 1024};
    g_VisibleRect = whole;
    Rect place;
    for (auto _ : state) {
        RenderResize(g_ResizeParams.target, g_ImageBits, g_FramePlane, &place);
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    // Stride counts pixels, so it is multiplied by 3 for bytes. The counter shows the real preview
    // size, to hold against the fixed size that the copy reference uses.
    state.counters["bytes"] = double(size_t(b.stride) * b.height * 3);
    CloseImage();
}
BENCHMARK(BM_ResizeSmoothPreviewFit)->Unit(benchmark::kMillisecond);

// The preview's output at fit: half of 1280 x 1024 each way.
void BM_PreviewOutputCopyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(DisplayStride(640)) * 512 * 3);
}
BENCHMARK(BM_PreviewOutputCopyReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // Must run before the first Magick::Image is made, so it comes ahead of the benchmark runs.
    Magick::InitializeMagick(*argv);
    // The names must match the registered ones exactly: a pair with a run that is missing or
    // filtered out prints no ratio line.
    RunWithRatios({{"BM_ResizeNearestUp", "BM_MagickSampleUp"},
                   {"BM_ResizeNearestDown", "BM_MagickSampleDown"},
                   {"BM_ResizeSmoothUp", "BM_MagickScaleUp"},
                   {"BM_ResizeSmoothDown", "BM_MagickScaleDown"},
                   {"BM_ResizeSmoothPreviewFit", "BM_PreviewOutputCopyReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

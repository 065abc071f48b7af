// The Knit S1 views on a 1000 x 1000 knit image with the built-in stitch pictures: the stitch
// view of a 1920 x 1080 window at zoom 4 (a six-yarn jacquard, and noise) against a memcpy of
// the same output bytes, the 4 x 3
// blocks of zoom 3 against a memset of theirs, and the Tension Preview's stretch against Qt's
// fast QImage::scaled to the same size.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "knit/knit_planes.h"
#include "knit/knit_stitch_view.h"
#include "knit/stitch_table.h"
#include "knit/tension_preview_geometry.h"
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/module.h"

#include "bench_ratio.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace {

// The knit image is square. The last two pairs are the preview stretch's input and output: 480 to
// 1200 is 2.5 times across, 270 to 800 almost 3 times down.
constexpr int32_t kKnitSide = 1000;
constexpr int32_t kWindowWidth = 1920, kWindowHeight = 1080;
constexpr int32_t kSourceWidth = 480, kSourceHeight = 270;
constexpr int32_t kViewWidth = 1200, kViewHeight = 800;

// Backs g_ImageBits, so it must not be resized once SetUpKnitImage has stored its data pointer
// there.
std::vector<uint8_t> s_image;

// A jacquard of six yarns in 6 x 4 motifs, as knit designs are; `noise` gives every pixel a
// colour of its own instead, the stitch view's worst case.
void PaintKnitImage(int noise) {
    static const uint32_t kYarns[6] = {0x1F3A93, 0xE8E0D0, 0x8C1C13, 0x2E6B30, 0xD9A441, 0x202020};
    uint32_t seed = 1;
    for (int32_t y = 0; y < kKnitSide; ++y)
        for (int32_t x = 0; x < kKnitSide; ++x) {
            // Unsigned arithmetic wraps, and the seed restarts at 1, so each painting gives the
            // same noise. The first seed is 0x41C67EA6, whose upper bits give colour 0x41C67E.
            seed = seed * 1103515245 + 12345;
            // Each row of motifs adds 5, one less modulo 6, so the pattern moves one motif to the
            // right: (0, 0) gives yarn 0, and (6, 4) gives (1 + 5) % 6 = 0 again.
            uint32_t c = noise ? seed >> 8 : kYarns[(x / 6 + y / 4 * 5) % 6];
            uint8_t* p = s_image.data() + (size_t(y) * kKnitSide + size_t(x)) * 3;
            // The low byte goes first: 0x1F3A93 is stored as 93, 3A, 1F.
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
}

// The globals and the stitch table are set up once per process, however often a benchmark function
// is called. The image is repainted only when the other kind is asked for; painted starts at -1 so
// that the first call paints.
void SetUpKnitImage(int noise) {
    static int ready = 0, painted = -1;
    if (!ready) {
        g_ImageWidth = g_ImageHeight = kKnitSide;
        // One row more than the image has; PaintKnitImage leaves it zero.
        s_image.resize(size_t(kKnitSide) * (kKnitSide + 1) * 3);
        g_ImageBits = s_image.data();
        AllocKnitPlanes();
        // Runs of 8 in every 97 stitches, counted across row ends. As 1000 % 97 is 30, the runs
        // shift from row to row instead of forming columns.
        for (int32_t i = 0; i < kKnitSide * kKnitSide; ++i)
            g_KnitStitchPlane[i] = uint8_t(i % 97 < 8); // some reverse jersey
        BuildStitchTable();
        g_WorkMode = kWorkModeKnitS1;
        ready = 1;
    }
    if (painted != noise) PaintKnitImage(noise);
    painted = noise;
}

// The stride counts pixels, hence the factor 3 for bytes.
std::vector<uint8_t> OutputBuffer(int32_t width, int32_t height) {
    return std::vector<uint8_t>(size_t(DisplayStride(width)) * 3 * size_t(height));
}

void RenderStitchView(benchmark::State& state, int noise) {
    SetUpKnitImage(noise);
    // Set on each call, because the zoom 3 benchmark leaves its own level in this global.
    g_ZoomLevel = 4;
    std::vector<uint8_t> out = OutputBuffer(kWindowWidth, kWindowHeight);
    // A stitch takes 8 x 5 output pixels, so 240 x 216 stitches fill the window. Starting at 100,
    // they end at 340 and 316, well inside the image.
    int32_t columns = kWindowWidth / 8, rows = kWindowHeight / 5;
    for (auto _ : state) {
        RenderKnitStitchView(out.data(), kWindowWidth, kWindowHeight, kKnitSide,
                             DisplayStride(kWindowWidth), 100, 100, 100 + columns, 100 + rows,
                             nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_RenderKnitStitchView(benchmark::State& state) {
    RenderStitchView(state, 0);
}
BENCHMARK(BM_RenderKnitStitchView)->Unit(benchmark::kMillisecond);

void BM_RenderKnitStitchViewOfNoise(benchmark::State& state) {
    RenderStitchView(state, 1);
}
BENCHMARK(BM_RenderKnitStitchViewOfNoise)->Unit(benchmark::kMillisecond);

void BM_StitchViewMemcpyReference(benchmark::State& state) {
    std::vector<uint8_t> from = OutputBuffer(kWindowWidth, kWindowHeight);
    std::vector<uint8_t> out = OutputBuffer(kWindowWidth, kWindowHeight);
    for (auto _ : state) {
        std::memcpy(out.data(), from.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StitchViewMemcpyReference)->Unit(benchmark::kMillisecond);

void BM_RenderKnitZoom3(benchmark::State& state) {
    SetUpKnitImage(1);
    g_ZoomLevel = 3;
    std::vector<uint8_t> out = OutputBuffer(kWindowWidth, kWindowHeight);
    // 480 x 360 blocks, ending at column 580 and row 460 of the image.
    int32_t columns = kWindowWidth / 4, rows = kWindowHeight / 3;
    for (auto _ : state) {
        RenderKnitZoom3(out.data(), kWindowWidth, kWindowHeight, kKnitSide,
                        DisplayStride(kWindowWidth), 100, 100, 100 + columns, 100 + rows);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RenderKnitZoom3)->Unit(benchmark::kMillisecond);

void BM_Zoom3MemsetReference(benchmark::State& state) {
    std::vector<uint8_t> out = OutputBuffer(kWindowWidth, kWindowHeight);
    int v = 0;
    for (auto _ : state) {
        // The value changes with each pass; memset uses only its low byte, so 256 writes 0.
        std::memset(out.data(), ++v, out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Zoom3MemsetReference)->Unit(benchmark::kMillisecond);

void BM_ScalePreviewRows(benchmark::State& state) {
    std::vector<uint8_t> source = OutputBuffer(kSourceWidth, kSourceHeight);
    std::vector<uint8_t> out = OutputBuffer(kViewWidth, kViewHeight);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 7);
    for (auto _ : state) {
        ScalePreviewRows(source.data(), kSourceWidth, kSourceHeight, out.data(), kViewWidth,
                         kViewHeight);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ScalePreviewRows)->Unit(benchmark::kMillisecond);

void BM_QImageScaledReference(benchmark::State& state) {
    QImage source(kSourceWidth, kSourceHeight, QImage::Format_RGB888);
    source.fill(Qt::darkCyan);
    for (auto _ : state) {
        // The aspect ratio must be ignored to get the full 1200 x 800; keeping it would give 1200
        // x 675. Each pass creates a new image, so its allocation is timed too.
        QImage out =
            source.scaled(kViewWidth, kViewHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_QImageScaledReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Takes the benchmark flags out of argv before the platform sees the rest.
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // Must be set before the benchmarks run, as SetUpKnitImage builds the stitch table inside
    // them.
    g_hInstance = GetProgramModule(); // the built-in stitch pictures
    // Each benchmark is paired with its reference by registered name, which has no suffix here
    // because no arguments or real time are set.
    RunWithRatios({{"BM_RenderKnitStitchView", "BM_StitchViewMemcpyReference"},
                   {"BM_RenderKnitStitchViewOfNoise", "BM_StitchViewMemcpyReference"},
                   {"BM_RenderKnitZoom3", "BM_Zoom3MemsetReference"},
                   {"BM_ScalePreviewRows", "BM_QImageScaledReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

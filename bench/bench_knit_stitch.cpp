// Knit stitches and patterns at their goals' sizes: Convert To Bitmap of a 100 x 100 frame to
// 3750 x 2624 against ImageMagick's sample() to that size; a 1000 x 1000 Knit Information
// block written and read against fwrite and fread of its 3 MB; Fill Stitch of a 1000 x 1000
// region against a plain loop writing the three planes and against one copy of them.
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "knit/convert_bitmap.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_placement.h"
#include "knit/stitch_table.h"
#include "shell/alloc.h"
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/module.h"

#include "bench_knit_image.h"
#include "bench_ratio.h"

#include <Magick++.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kSide = 1000;

void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    AllocKnitImage(kSide);
    g_hInstance = GetProgramModule(); // the built-in print pictures
    // These settings fix the converted size: 100 stitches at 8 per inch and 300 dots per inch are
    // 3750 pixels, and 100 rows at 11.43 are 2624.67, cut to 2624.
    g_Resolution = 300;
    g_KnitGauge.stitchesPerInch = 8.0;
    g_KnitGauge.rowsPerInch = 11.43;
    for (size_t i = 0; i < size_t(kSide) * kSide; ++i) {
        // Stitches alternate in runs of seven, 0 then 1. As 1000 = 71 * 14 + 6, the pattern shifts
        // by six pixels from row to row.
        g_KnitStitchPlane[i] = uint8_t((i / 7) % 2);
        g_ImageBits[3 * i] = uint8_t(i), g_ImageBits[3 * i + 1] = uint8_t(i >> 8);
    }
    ready = 1;
}

void BM_ConvertKnitToBitmap(benchmark::State& state) {
    SetUpKnitImage();
    // Set on each call, since BM_KnitInformationWriteRead makes the whole image the frame.
    g_FrameRect = {0, 0, 100, 100};
    MarkFrameBorder(0, 0, 100, 100);
    g_ConvertScale = 1;
    for (auto _ : state) {
        ImageBuffer out;
        if (!ConvertKnitToBitmap(&out, 5100, 3300, 1)) return state.SkipWithError("refused");
        benchmark::DoNotOptimize(out.bits);
        FreeImage(&out);
    }
}
BENCHMARK(BM_ConvertKnitToBitmap)->Unit(benchmark::kMillisecond);

void BM_MagickSampleReference(benchmark::State& state) {
    Magick::ResourceLimits::thread(1);
    std::vector<uint8_t> pixels(100 * 100 * 3, 90);
    Magick::Image source(100, 100, "BGR", Magick::CharPixel, pixels.data());
    for (auto _ : state) {
        Magick::Image work = source;
        Magick::Geometry size(3750, 2624);
        // Setting aspect to true gives up the aspect ratio; otherwise the square source would be
        // fitted into this size as 2624 x 2624.
        size.aspect(true);
        work.sample(size);
        benchmark::DoNotOptimize(work.columns());
    }
}
BENCHMARK(BM_MagickSampleReference)->Unit(benchmark::kMillisecond);

// The static initialiser runs once, so later calls return the same path. mkstemp rewrites the name
// in place, hence the array, and creates the file; only the name is needed, so the descriptor is
// closed.
std::string BlockPath() {
    static std::string path = [] {
        char name[] = "/tmp/atelier-bench-knit-XXXXXX";
        close(mkstemp(name));
        return std::string(name);
    }();
    return path;
}

void BM_KnitInformationWriteRead(benchmark::State& state) {
    SetUpKnitImage();
    g_FrameRect = {0, 0, kSide, kSide};
    ImageBuffer& f = g_FloatBitmap;
    // Only the floating image's size is set here, to match the frame; it goes back to 0 after the
    // loop so that no size outlasts the benchmark.
    f.width = f.height = kSide;
    for (auto _ : state) {
        // Opening for writing empties the file, so no pass starts with the block of the one
        // before.
        std::fclose(std::fopen(BlockPath().c_str(), "wb"));
        WriteKnitInformation(BlockPath().c_str());
        ReadKnitInformation(BlockPath().c_str());
        benchmark::DoNotOptimize(g_ReadKnitStitchPlane);
    }
    FreeReadKnitPattern();
    f.width = f.height = 0;
}
BENCHMARK(BM_KnitInformationWriteRead)->Unit(benchmark::kMillisecond);

void BM_FwriteFreadReference(benchmark::State& state) {
    std::vector<uint8_t> bytes(size_t(3) * kSide * kSide, 7), back(bytes.size());
    for (auto _ : state) {
        FILE* out = std::fopen(BlockPath().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        // The order matters: fflush hands the stdio buffer to the system, and fsync then waits for
        // the storage. The other way round, fsync would miss bytes still in the buffer.
        fflush(out);
        fsync(fileno(out));
        std::fclose(out);
        FILE* in = std::fopen(BlockPath().c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), in));
        std::fclose(in);
    }
}
BENCHMARK(BM_FwriteFreadReference)->Unit(benchmark::kMillisecond);

// Puts a stitch of 3 x 2 cells into slot 2 unless one is there already. Call it after
// SetUpKnitImage, which builds the table.
void AddBenchStitch() {
    if (g_StitchTable[2]) return;
    auto* r = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
    r->state = kStitchLibrary;
    r->stitches = 3;
    r->rows = 2;
    g_StitchTable[2] = r;
}

void BM_FillStitchRegion(benchmark::State& state) {
    SetUpKnitImage();
    AddBenchStitch();
    g_CurrentStitch = 2;
    for (auto _ : state) {
        // Untimed: colours and stitches go back to 0, so the image is one region again, and the
        // undo snapshot is taken. The fill colour's first byte goes up by one each pass and wraps
        // from 255 to 0.
        state.PauseTiming();
        std::memset(g_ImageBits, 0, size_t(kSide) * kSide * 3);
        std::memset(g_KnitStitchPlane, 0, size_t(kSide) * kSide);
        g_CurrentColour[0] = uint8_t(g_CurrentColour[0] + 1);
        TakeUndoSnapshot(1);
        state.ResumeTiming();
        Rect bounds;
        // Counted with both corners, columns 10 to 12 and rows 10 to 11 are 3 x 2 cells, the size
        // of the stitch AddBenchStitch makes.
        FillStitchRegion(500, 500, {10, 10, 12, 11}, &bounds);
        benchmark::DoNotOptimize(g_KnitValuePlane);
    }
}
BENCHMARK(BM_FillStitchRegion)->Unit(benchmark::kMillisecond);

void BM_ThreePlaneLoopReference(benchmark::State& state) {
    size_t n = size_t(kSide) * kSide;
    std::vector<uint8_t> colour(n * 3), stitch(n), value(n * 2);
    for (auto _ : state) {
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                size_t at = size_t(y) * kSide + size_t(x);
                colour[3 * at] = 1, colour[3 * at + 1] = 2, colour[3 * at + 2] = 3;
                stitch[at] = 2;
                // The value pair is the cell's place within a 3 x 2 stitch: pixel (4, 3) gets 1
                // and 1.
                value[2 * at] = uint8_t(x % 3), value[2 * at + 1] = uint8_t(y % 2);
            }
        benchmark::DoNotOptimize(value.data());
    }
}
BENCHMARK(BM_ThreePlaneLoopReference)->Unit(benchmark::kMillisecond);

// The commit budget's reference: one copy of the three planes it writes.
void BM_ThreePlanesMemcpyReference(benchmark::State& state) {
    ThreePlanesMemcpyReference(state, size_t(kSide) * kSide);
}
BENCHMARK(BM_ThreePlanesMemcpyReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    Magick::InitializeMagick(argv[0]);
    RunWithRatios({{"BM_ConvertKnitToBitmap", "BM_MagickSampleReference"},
                   {"BM_KnitInformationWriteRead", "BM_FwriteFreadReference"},
                   {"BM_FillStitchRegion", "BM_ThreePlaneLoopReference"},
                   {"BM_FillStitchRegion", "BM_ThreePlanesMemcpyReference"}});
    benchmark::Shutdown();
    // BlockPath creates the file on its first call, so there is one to remove even when a filter
    // left out both file benchmarks.
    std::remove(BlockPath().c_str());
    PlatformShutdown();
    return 0;
}

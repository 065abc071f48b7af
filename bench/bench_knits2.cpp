// Knit S2 on a 1000 x 1000 knit image with the built-in stitch pictures: the stitch view of a
// 1920 x 1080 window at each zoom step against one mode-0 render of the same image rectangle at
// level 5 (compared per window pixel written), and building the stitch image cache with 40
// library 3 x 2 stitches against the imaging layer scaling the same bitmaps to the same sizes.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "shell/alloc.h"
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/module.h"
#include "platform/paint.h"

#include "bench_ratio.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times two Knit S2 paths, rendering and the building of the stitch image cache, each paired by
// name in main with a reference run. The image, planes, stitch table and sources are built once
// and shared through globals, so the setup functions guard against a second call. Work mode, zoom
// and cache are also global, so a benchmark sets the ones it depends on before its timed loop.
// Library stitches, once added, stay in the table for the rest of the process.
constexpr int32_t kKnitSide = 1000;
constexpr int32_t kWindowWidth = 1920, kWindowHeight = 1080;
constexpr int32_t kLibraryStitches = 40;

std::vector<uint8_t> s_image;
std::vector<BitmapHandle> s_sources[2]; // small, large per library stitch

// A jacquard of six yarns in 6 x 4 motifs with some reverse jersey.
void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    static const uint32_t kYarns[6] = {0x1F3A93, 0xE8E0D0, 0x8C1C13, 0x2E6B30, 0xD9A441, 0x202020};
    g_ImageWidth = g_ImageHeight = kKnitSide;
    // One row more than the fill loop writes is allocated; resize leaves it zero. g_ImageBits
    // borrows this storage, so the vector must not be resized or cleared while the globals are in
    // use.
    s_image.resize(size_t(kKnitSide) * (kKnitSide + 1) * 3);
    g_ImageBits = s_image.data();
    for (int32_t y = 0; y < kKnitSide; ++y)
        for (int32_t x = 0; x < kKnitSide; ++x) {
            // As 5 is -1 modulo 6, each motif row repeats the one above moved one motif to the
            // right. Pixel (13, 9) lies in motif column 2, row 2: (2 + 10) % 6 = 0, the first
            // yarn, as at (0, 0).
            uint32_t c = kYarns[(x / 6 + y / 4 * 5) % 6];
            uint8_t* p = s_image.data() + (size_t(y) * kKnitSide + size_t(x)) * 3;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    AllocKnitPlanes();
    // Eight of every 97 consecutive cells get stitch 1, the rest 0. 1000 leaves 30 over from 97,
    // so the runs shift from row to row: they start at x = 0 in row 0 and at x = 67 in row 1.
    for (int32_t i = 0; i < kKnitSide * kKnitSide; ++i)
        g_KnitStitchPlane[i] = uint8_t(i % 97 < 8);
    BuildStitchTable();
    g_KnitGauge.stitchesPerInch = 8.0;
    g_KnitGauge.rowsPerInch = 11.43;
    g_OverlayMode = 1;
    ready = 1;
}

// The image rectangle a 1920 x 1080 window shows at the step, from (100, 100).
Rect WindowRect(int32_t w, int32_t h) {
    // The divisions drop a partly shown cell at the right and bottom. A 20 x 13 cell would give 96
    // columns and 83 rows, so {100, 100, 196, 183}.
    return {100, 100, 100 + kWindowWidth / w, 100 + kWindowHeight / h};
}

// Only a step whose level is -1 takes its scale from g_ViewPercent; for the others the percentage
// keeps its earlier value.
void UseStep(int32_t step) {
    g_WorkMode = kWorkModeKnitS2;
    g_ZoomLevel = kKnitS2StepLevels[step];
    if (g_ZoomLevel == -1) g_ViewPercent = kKnitS2StepPercents[step];
    g_ViewClient = {0, 0, kWindowWidth, kWindowHeight};
}

void BM_KnitS2RefreshImageRect(benchmark::State& state) {
    SetUpKnitImage();
    g_WorkMode = kWorkModeKnitS2;
    // The cache is rebuilt on each call because another benchmark may have left it partly filled,
    // as the scaling reference does with its fixed images only.
    FreeKnitS2StitchImages();
    BuildKnitS2StitchImageCache();
    int32_t step = int32_t(state.range(0));
    UseStep(step);
    int32_t w = g_KnitS2CellWidths[step], h = g_KnitS2CellHeights[step];
    Rect r = WindowRect(w, h);
    // The visible area reaches one row beyond the rendered rectangle at the top and bottom, so
    // rows 99 and r.bottom count as visible too.
    g_VisibleRect = {r.left, r.top - 1, r.right, r.bottom + 1};
    Rect place;
    int64_t pixels = 0;
    for (auto _ : state) {
        RenderImageRect(r, &place);
        pixels += int64_t(place.right - place.left) * (place.bottom - place.top);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
    }
    // Time per window pixel written, so steps of different cell sizes compare with the reference.
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    g_WorkMode = kWorkModeNormal;
}
// Both ends are included, and each step becomes a name suffix, /0 to /9. main looks these names
// up, so the range has to cover every step below kKnitS2Steps.
BENCHMARK(BM_KnitS2RefreshImageRect)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_Mode0RefreshImageRectReference(benchmark::State& state) {
    SetUpKnitImage();
    g_WorkMode = kWorkModeNormal;
    g_ZoomLevel = 5;
    g_ViewClient = {0, 0, kWindowWidth, kWindowHeight};
    // Level 5 is taken as 20 window pixels per image pixel: 96 columns and 54 rows, which fill the
    // 1920 x 1080 window exactly.
    Rect r = {100, 100, 100 + kWindowWidth / 20, 100 + kWindowHeight / 20};
    g_VisibleRect = r;
    Rect place;
    int64_t pixels = 0;
    for (auto _ : state) {
        RenderImageRect(r, &place);
        pixels += int64_t(place.right - place.left) * (place.bottom - place.top);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
    }
    // A rate divides the pixels by the elapsed time and the inversion turns that round, so the
    // stored value is seconds per pixel: 2,000,000 pixels in 0.004 s give 2e-9, which the console
    // prints as 2n.
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mode0RefreshImageRectReference)->Unit(benchmark::kMillisecond);

// The negative height asks for a top-down bitmap, so y = 0 is the top row. The seed makes the
// stitches differ, and byte values wrap at 256. The caller owns the returned handle.
BitmapHandle StitchBitmap(int32_t w, int32_t h, int32_t seed) {
    uint8_t* bits = nullptr;
    BitmapHandle b = CreateDibSection(w, -h, 24, &bits);
    int32_t rowBytes = BitmapRowBytes(w, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w * 3; ++x)
            bits[size_t(y) * size_t(rowBytes) + size_t(x)] = uint8_t(x * 3 + y * 5 + seed);
    return b;
}

// Forty 3 x 2 library stitches with pictures of Knit S1's cell sizes, as stitch files bring.
void AddLibraryStitches() {
    // A second call would allocate new records over the old table entries and list twice as many
    // sources for the reference.
    if (!s_sources[0].empty()) return;
    for (int32_t i = 0; i < kLibraryStitches; ++i) {
        auto* record = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
        record->state = kStitchLibrary;
        std::snprintf(record->name, sizeof record->name, "bench%d", i);
        record->stitches = 3;
        record->rows = 2;
        // Three stitches by two rows at 8 x 5 pixels a cell make 24 x 10; the large picture at 20
        // x 13 makes 60 x 26.
        record->smallBitmap = StitchBitmap(3 * 8, 2 * 5, i);
        record->largeBitmap = StitchBitmap(3 * 20, 2 * 13, i);
        // These are the same handles the records hold, not copies, so both sides of the comparison
        // scale identical bitmaps. They must stay alive as long as the reference can run.
        s_sources[0].push_back(record->smallBitmap);
        s_sources[1].push_back(record->largeBitmap);
        g_StitchTable[kStitchLibrary + i] = record;
    }
}

void BM_BuildKnitS2StitchImageCache(benchmark::State& state) {
    SetUpKnitImage();
    AddLibraryStitches();
    g_WorkMode = kWorkModeKnitS2;
    for (auto _ : state) {
        // Freeing is part of the measured time; without it the build would not start from an empty
        // cache in each round.
        FreeKnitS2StitchImages();
        BuildKnitS2StitchImageCache();
        benchmark::DoNotOptimize(g_KnitS2StitchImages[2]);
    }
    g_WorkMode = kWorkModeNormal;
}
BENCHMARK(BM_BuildKnitS2StitchImageCache)->Unit(benchmark::kMillisecond);

// The imaging layer's own scaling of every library bitmap to every step's grid size.
void BM_ImagingLayerScaleReference(benchmark::State& state) {
    SetUpKnitImage();
    AddLibraryStitches();
    FreeKnitS2StitchImages();
    BuildKnitS2FixedStitchImages();
    // The screen context only serves as the model for the two memory contexts, and it is released
    // after the loop if it was obtained.
    DcHandle screen = GetWindowDc(nullptr);
    DcHandle from = CreateMemoryDc(screen), to = CreateMemoryDc(screen);
    for (auto _ : state) {
        for (int32_t s = 0; s < kKnitS2Steps; ++s) {
            int32_t w = 3 * g_KnitS2CellWidths[s], h = 2 * g_KnitS2CellHeights[s];
            // Steps 0 and 1 scale from the small pictures, all later steps from the large ones.
            for (BitmapHandle source : s_sources[s < 2 ? 0 : 1]) {
                uint8_t* bits = nullptr;
                // Creating and deleting the target are timed along with the scaling.
                BitmapHandle target = CreateDibSection(w, -h, 24, &bits);
                BitmapInfo info;
                GetBitmapInfo(source, &info);
                GdiHandle a = SelectObject(from, source), b = SelectObject(to, target);
                StretchBlt(to, 0, 0, w, h, from, 0, 0, info.width, info.height, SRCCOPY);
                // The previous objects go back first because GDI does not delete a bitmap that is
                // still selected into a context.
                SelectObject(from, a), SelectObject(to, b);
                benchmark::DoNotOptimize(bits);
                DeleteObject(target);
            }
        }
    }
    DeleteDc(from), DeleteDc(to);
    if (screen) ReleaseWindowDc(nullptr, screen);
}
BENCHMARK(BM_ImagingLayerScaleReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Benchmark flags are taken out of argv here, so the platform start sees only the remaining
    // arguments.
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    g_hInstance = GetProgramModule(); // the built-in stitch pictures
    // Each pair names a benchmark and its reference, and the strings must match the registered
    // names exactly. All steps share one mode-0 reference, which works because they are compared
    // per pixel.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int s = 0; s < kKnitS2Steps; ++s)
        pairs.push_back({"BM_KnitS2RefreshImageRect/" + std::to_string(s),
                         "BM_Mode0RefreshImageRectReference"});
    pairs.push_back({"BM_BuildKnitS2StitchImageCache", "BM_ImagingLayerScaleReference"});
    RunWithRatios(pairs);
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

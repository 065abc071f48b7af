// Color Fill of a half-image area with islands on the default 5100 x 3300 image, and Outline
// round a large motif, against a plain 4-connected scan-line fill written here, which keeps a
// seed stack and saves every run it paints into a copy, as the fill saves its rows for undo.
#include "bench_ratio.h"
#include "colour/colour_state.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/colour_fill.h"
#include "fill/fill_engine.h"
#include "tools/outline_tool.h"
#include "tools/pen_state.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kArea[3] = {40, 120, 200};
constexpr uint8_t kIsland[3] = {0, 0, 255};
constexpr uint8_t kOtherHalf[3] = {90, 90, 90};
constexpr uint8_t kPaint[3] = {10, 250, 10};
constexpr int32_t kSeedX = 1000;
constexpr int32_t kSeedY = 1000;

uint8_t* PixelAt(int32_t x, int32_t y) {
    return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
}

// The left half in the area's colour with a 6 x 6 island every 50 pixels, the right half in
// another colour.
void AllocImageOfSize(int32_t width, int32_t height) {
    SetDrawingAreaSize(width, height);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
}

void OpenImage() {
    AllocImageOfSize(kDefaultImageWidth, kDefaultImageHeight);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            bool island =
                x < g_ImageWidth / 2 && x % 50 >= 25 && x % 50 < 31 && y % 50 >= 25 && y % 50 < 31;
            const uint8_t* c = x >= g_ImageWidth / 2 ? kOtherHalf : island ? kIsland : kArea;
            std::memcpy(PixelAt(x, y), c, 3);
        }
}

void CloseImage() {
    FreeImageBuffers();
    SetUndoCountSetting(kDefaultUndoCount);
}

// Each run paints the area back and forth between two colours, so every run does the same work.
const uint8_t* PaintOfRun(int64_t run) {
    return run % 2 ? kArea : kPaint;
}

void BM_ColourFill(benchmark::State& state) {
    OpenImage();
    CFillSubCommands[kCFillDiagonalsRecord].state = 0;
    int64_t run = 0;
    for (auto _ : state) {
        std::memcpy(g_CurrentColour, PaintOfRun(run++), 3);
        TakeUndoSnapshot(1);
        Rect fill;
        FloodFillAtPoint(kSeedX, kSeedY, &fill);
        benchmark::DoNotOptimize(fill);
    }
    CloseImage();
}
BENCHMARK(BM_ColourFill)->Unit(benchmark::kMillisecond);

uint32_t ValueAt(int32_t x, int32_t y) {
    const uint8_t* p = PixelAt(x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

struct Seed {
    int32_t x, y;
};

void ScanLineFill(int32_t x0, int32_t y0, uint32_t paint, std::vector<Seed>* stack,
                  uint8_t* backup) {
    uint32_t target = ValueAt(x0, y0);
    if (target == paint) return;
    int32_t w = g_ImageWidth, h = g_ImageHeight;
    stack->clear();
    stack->push_back({x0, y0});
    while (!stack->empty()) {
        Seed s = stack->back();
        stack->pop_back();
        if (ValueAt(s.x, s.y) != target) continue;
        int32_t left = s.x, right = s.x;
        while (left > 0 && ValueAt(left - 1, s.y) == target)
            --left;
        while (right < w - 1 && ValueAt(right + 1, s.y) == target)
            ++right;
        size_t offset = ImagePixelIndex(left, s.y) * kBytesPerPixel;
        size_t bytes = size_t(right - left + 1) * kBytesPerPixel;
        std::memcpy(backup + offset, g_ImageBits + offset, bytes);
        FillPixels24(g_ImageBits + offset, size_t(right - left + 1), paint);
        for (int32_t y : {s.y - 1, s.y + 1}) {
            if (y < 0 || y >= h) continue;
            for (int32_t x = left; x <= right; ++x) {
                if (ValueAt(x, y) != target) continue;
                stack->push_back({x, y});
                while (x < right && ValueAt(x + 1, y) == target)
                    ++x;
            }
        }
    }
}

// The plain fill from the seed, painting the area back and forth between two colours.
void RunScanLineFillReference(benchmark::State& state, void (*open)(), int32_t x, int32_t y) {
    open();
    std::vector<uint8_t> backup(ImagePixelCount() * kBytesPerPixel);
    std::vector<Seed> stack;
    int64_t run = 0;
    for (auto _ : state) {
        const uint8_t* c = PaintOfRun(run++);
        uint32_t paint = uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
        ScanLineFill(x, y, paint, &stack, backup.data());
        benchmark::DoNotOptimize(backup.data());
    }
    CloseImage();
}

void BM_ScanLineFillReference(benchmark::State& state) {
    RunScanLineFillReference(state, OpenImage, kSeedX, kSeedY);
}
BENCHMARK(BM_ScanLineFillReference)->Unit(benchmark::kMillisecond);

// Outline round a 2000 x 2000 motif, clicked on the background beside it, against the same
// scan-line fill of that background. The image goes back after each outline, untimed, so that
// every run traces the same border.
constexpr int32_t kMotifImageSide = 2400;
constexpr Rect kMotif = {200, 200, 2200, 2200};
constexpr int32_t kBesideMotifX = 2300;
constexpr int32_t kBesideMotifY = 1200;

void OpenMotifImage() {
    AllocImageOfSize(kMotifImageSide, kMotifImageSide);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            std::memcpy(PixelAt(x, y), PointInRect(kMotif, {x, y}) ? kIsland : kArea, 3);
}

void BM_Outline(benchmark::State& state) {
    OpenMotifImage();
    g_PenWidth = int32_t(state.range(0));
    std::memcpy(g_CurrentColour, kPaint, 3);
    for (auto _ : state) {
        TakeUndoSnapshot(1);
        Rect traced;
        OutlineAreaAtPoint(kBesideMotifX, kBesideMotifY, &traced);
        Rect r = FillRectToImageRect(traced);
        ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
        state.PauseTiming();
        RestoreImageFromUndo();
        state.ResumeTiming();
    }
    g_PenWidth = 1;
    CloseImage();
}
BENCHMARK(BM_Outline)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_OutlineAreaFillReference(benchmark::State& state) {
    RunScanLineFillReference(state, OpenMotifImage, kBesideMotifX, kBesideMotifY);
}
BENCHMARK(BM_OutlineAreaFillReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_ColourFill", "BM_ScanLineFillReference"},
                   {"BM_Outline/1", "BM_OutlineAreaFillReference"},
                   {"BM_Outline/10", "BM_OutlineAreaFillReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

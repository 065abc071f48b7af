// Knit undo on a 1000 x 1000 knit image: saving every row of the three planes and exchanging
// them back and forth (Undo, Redo) against three memcpys of the same planes.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_undo.h"

#include "platform/app.h"

#include "bench_ratio.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSide = 1000;

void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    SetDrawingAreaSize(kSide, kSide);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    AllocKnitPlanes();
    g_WorkMode = kWorkModeKnitS1;
    ready = 1;
}

void BM_KnitSaveAndSwapUndo(benchmark::State& state) {
    SetUpKnitImage();
    for (auto _ : state) {
        TakeUndoSnapshot(1);
        for (int32_t y = 0; y < kSide; ++y)
            KnitSaveUndoRowSpan(&g_UndoRowSpans[y], 0, kSide - 1, y);
        KnitSwapUndo();
        KnitSwapUndo();
        benchmark::DoNotOptimize(g_KnitValuePlane);
    }
}
BENCHMARK(BM_KnitSaveAndSwapUndo)->Unit(benchmark::kMillisecond);

void BM_ThreePlaneMemcpyReference(benchmark::State& state) {
    size_t pixels = size_t(kSide) * kSide;
    std::vector<uint8_t> colour(pixels * 3), colourCopy(pixels * 3);
    std::vector<uint8_t> stitch(pixels), stitchCopy(pixels);
    std::vector<uint8_t> value(pixels * 2), valueCopy(pixels * 2);
    for (auto _ : state) {
        std::memcpy(colourCopy.data(), colour.data(), colour.size());
        std::memcpy(stitchCopy.data(), stitch.data(), stitch.size());
        std::memcpy(valueCopy.data(), value.data(), value.size());
        benchmark::DoNotOptimize(valueCopy.data());
    }
}
BENCHMARK(BM_ThreePlaneMemcpyReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"BM_KnitSaveAndSwapUndo", "BM_ThreePlaneMemcpyReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// Knit undo on a 1000 x 1000 knit image: saving every row of the three planes and exchanging
// them back and forth (Undo, Redo) against three memcpys of the same planes.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_undo.h"

#include "platform/app.h"

#include "bench_knit_image.h"
#include "bench_ratio.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSide = 1000;

void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    AllocKnitImage(kSide);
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
    ThreePlanesMemcpyReference(state, size_t(kSide) * kSide);
}
BENCHMARK(BM_ThreePlaneMemcpyReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_KnitSaveAndSwapUndo", "BM_ThreePlaneMemcpyReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// Colour separation and the combo generator on the default 5100 x 3300 image framed whole,
// each against a plain reference measured in the same run: the layer colours and one mask
// against one pass testing a 2 MB colour bit set and writing a byte; one combo step shown
// through the 1-byte overlay against the fit view of the 24-bit image.
#include "bench_ratio.h"

#include "colour/colour_separation.h"
#include "colour/combo_generator.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kClientWidth = 1280;
constexpr int32_t kClientHeight = 1024;

// Patches of `colours` colours, in runs as a print design has them.
void SetUpImage(int colours) {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        uint8_t* p = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth; ++x, p += 3) {
            int c = (x / 97 + y / 61 * 7) % colours;
            p[0] = uint8_t(c * 5), p[1] = uint8_t(c * 3 + 1), p[2] = uint8_t(255 - c);
        }
    }
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
    std::memset(g_FramePlane, kFrameInside, size_t(g_ImageWidth) * size_t(g_ImageHeight));
    g_WorkMode = kWorkModeNormal;
    g_ZoomLevel = 0;
    g_ViewClient = {0, 0, kClientWidth, kClientHeight};
    g_VisibleRect = GetVisibleImageRect(nullptr, 0, 0);
}

void TearDownImage() {
    g_OverlayMode = 1;
    FreeComboBase();
    FreeImageBuffers();
    FreeDisplayBuffer();
    FreeZoomTables();
}

void BM_SeparationColoursAndMask(benchmark::State& state) {
    SetUpImage(50);
    for (auto _ : state) {
        CollectSeparationColours();
        g_SeparationList.selected[0] = 1;
        uint8_t* mask = BuildSeparationMask(g_SeparationList.selected);
        benchmark::DoNotOptimize(mask);
        FreeBlock(mask);
    }
    TearDownImage();
}
BENCHMARK(BM_SeparationColoursAndMask)->Unit(benchmark::kMillisecond);

// The same pixels each tested in a fresh 2 MB bit set, one byte written for each.
void BM_BitSetPassReference(benchmark::State& state) {
    SetUpImage(50);
    size_t pixels = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    for (auto _ : state) {
        auto* seen = static_cast<uint8_t*>(AllocOrWarn(size_t(1) << 21, 1));
        auto* out = static_cast<uint8_t*>(AllocOrWarn(pixels, 0));
        const uint8_t* p = g_ImageBits;
        for (size_t i = 0; i < pixels; ++i, p += 3) {
            uint32_t key = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            uint8_t bit = uint8_t(1u << (key & 7));
            out[i] = (seen[key >> 3] & bit) != 0;
            seen[key >> 3] |= bit;
        }
        benchmark::DoNotOptimize(out);
        FreeBlock(out);
        FreeBlock(seen);
    }
    TearDownImage();
}
BENCHMARK(BM_BitSetPassReference)->Unit(benchmark::kMillisecond);

// Unrank, apply and the fit view through the 1-byte overlay; five of the 200 colours take
// part (120 combos), so every step shows a new colouring.
void BM_ComboStep(benchmark::State& state) {
    SetUpImage(200);
    CollectComboBase();
    SetComboOverlay();
    ComboState& s = g_ComboState;
    s.poolCount = g_ComboBase.baseCount;
    for (int32_t i = 0; i < s.poolCount; ++i) {
        s.pool[i] = int32_t(g_ComboBase.colourTable[i]);
        s.participates[i] = i < 5;
    }
    RecountCombos();
    g_OverlayMode = 4;
    Rect place;
    uint8_t arrangement[kMaxComboColours];
    int32_t n = 0;
    for (auto _ : state) {
        n = (n + 1) % s.comboCount;
        UnrankArrangement(s.positionCount, s.itemCount, n, arrangement);
        ApplyArrangement(arrangement);
        RenderImageRect(g_VisibleRect, &place);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_ComboStep)->Unit(benchmark::kMicrosecond);

void BM_FitViewReference(benchmark::State& state) {
    SetUpImage(200);
    g_OverlayMode = 0;
    Rect place;
    for (auto _ : state) {
        RenderImageRect(g_VisibleRect, &place);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_FitViewReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_SeparationColoursAndMask", "BM_BitSetPassReference"},
                   {"BM_ComboStep", "BM_FitViewReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

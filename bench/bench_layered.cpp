// The layered mode's hot loops: the composite lookup over a 5100 x 3300 frame with six layers
// against a plain loop doing the same lowest-shown-layer lookup, and the Copy/Move preview at
// 1:1 in a 1920 x 1080 window against one memcpy of the preview's bytes and against one full
// refresh of that Drawing Area.
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "layer/layered_composite.h"
#include "layer/layered_copy_move.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Measures the layer lookup and the Copy/Move preview on a synthetic layered document. OpenLayers
// fills the global layer table and image buffers, and OpenView adds a frame and a Drawing Area
// window on top of it. Each benchmark that needs them opens and closes its own set outside the
// timed loop, so none inherits another's layers. The memcpy reference needs no document at all.
constexpr int32_t kWindowWidth = 1920, kWindowHeight = 1080;

// Six layers: each a box of its own, two in three pixels painted, the rest empty, so that
// most lookups walk down several layers.
void OpenLayers() {
    // The image size and undo count are set before the allocations that follow, which depend on
    // them.
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    g_LayerCount = kLayeredSlots;
    g_ActiveLayer = kLayeredBaseSlot;
    g_BackgroundColour = MakeColour(255, 255, 255);
    for (int32_t slot = 0; slot < kLayeredSlots; ++slot) {
        LayerRecord& l = g_LayerTable[slot];
        l = {};
        l.kind = kLayerRaster;
        l.shown = 1;
        l.index = slot;
        // Higher slots get smaller boxes, nested inside the lower ones. On the 5100 x 3300 image
        // slot 5 spans {2000, 1250, 3600, 2300}, or 1600 x 1050 pixels, unless it is the base
        // slot.
        Rect b = {slot * 400, slot * 250, kDefaultImageWidth - slot * 300,
                  kDefaultImageHeight - slot * 200};
        // The base layer borrows g_ImageBits instead of getting its own block, so its box has to
        // match the whole image.
        if (slot == kLayeredBaseSlot) b = {0, 0, kDefaultImageWidth, kDefaultImageHeight};
        size_t pixels = size_t(b.right - b.left) * size_t(b.bottom - b.top);
        l.bits = slot == kLayeredBaseSlot ? g_ImageBits
                                          : static_cast<uint8_t*>(AllocOrWarn(pixels * 3, 1));
        // The slot shifts which pixels are skipped: slot 0 leaves out i = 0, 3, 6, slot 1 leaves
        // out 2, 5, 8. The written colour is never zero, since zero is what the lookup takes as
        // empty.
        for (size_t i = 0; i < pixels; ++i)
            if ((i + size_t(slot)) % 3 != 0) WriteBgr(l.bits + i * 3, uint32_t(0x102030 + slot));
        l.bounds = b;
        CopyImageHeaderToLayer(&l, b.right - b.left, b.bottom - b.top);
    }
}

void CloseLayers() {
    // The layers are freed while their records still hold the pointers. Clearing the table next
    // keeps the base record from pointing at image memory that FreeImageBuffers releases.
    FreeAllLayers();
    for (LayerRecord& l : g_LayerTable)
        l = {};
    FreeImageBuffers();
    FreeUndoLevels();
}

void BM_LayeredCompositePixel(benchmark::State& state) {
    OpenLayers();
    for (auto _ : state) {
        // 16,830,000 pixels of up to 0xFFFFFF can add up to about 2.8e14, far beyond 32 bits.
        // Handing the sum to DoNotOptimize keeps the lookups from being dropped.
        uint64_t sum = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                sum += GetLayeredCompositePixel(x, y);
        benchmark::DoNotOptimize(sum);
    }
    CloseLayers();
}

// The same lookup written out in the loop: the lowest shown layer holding a non-empty pixel.
void BM_PlainLowestLayerReference(benchmark::State& state) {
    OpenLayers();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                // White is the result where no layer has a pixel, the same colour OpenLayers sets
                // as the background.
                uint32_t colour = 0xFFFFFF;
                for (int32_t i = 0; i < g_LayerCount; ++i) {
                    const LayerRecord& l = g_LayerTable[i];
                    const Rect& b = l.bounds;
                    // Right and bottom are exclusive. The box test must come before the address
                    // below, which would otherwise fall outside the layer's pixels.
                    if (!l.shown || !l.bits || x < b.left || x >= b.right || y < b.top ||
                        y >= b.bottom)
                        continue;
                    // Layer rows lie bottom-up and unpadded, relative to the box. In a box {1200,
                    // 750, 4200, 2700}, the pixel (1201, 2698) is in stored row 1, column 1: 1 *
                    // 3000 + 1 = 3001, byte 9003.
                    const uint8_t* p =
                        l.bits +
                        (size_t(b.bottom - 1 - y) * size_t(b.right - b.left) + size_t(x - b.left)) *
                            3;
                    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                    if (v != 0) {
                        colour = v;
                        // Leaves only the layer loop; slots are tried from 0 upwards, so the first
                        // hit is the lowest layer.
                        break;
                    }
                }
                sum += colour;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    CloseLayers();
}

WindowHandle s_area = nullptr;

void OpenView() {
    OpenLayers();
    Rect f = {100, 100, 100 + kWindowWidth, 100 + kWindowHeight};
    // The frame covers 1920 x 1080 pixels from (100, 100), the same size as the window.
    MarkFrameBorder(f.left, f.top, f.right, f.bottom);
    g_FrameRect = f;
    s_area = OpenRoutedDrawArea(1, {0, 0}, kWorkModeNormal, {kWindowWidth, kWindowHeight});
}

void CloseView() {
    // The window goes first because it shows the buffers that CloseLayers frees at the end.
    CloseBenchDrawArea(s_area);
    s_area = nullptr;
    FreeToolPreviewBuffer();
    FreeZoomTables();
    CloseLayers();
}

// The floating frame moves by a pixel each time, as under the mouse, always wholly shown.
void BM_LayeredCopyMovePreview(benchmark::State& state) {
    OpenView();
    Rect v = g_VisibleRect;
    int64_t step = 0;
    for (auto _ : state) {
        // The left edge alternates between v.left and v.left + 1, so no two successive previews
        // are at the same place.
        int32_t left = v.left + int32_t(step++ % 2);
        // The preview rectangle is inclusive, hence the -1: 1920 columns end at left + 1919. Layer
        // boxes and the frame above use exclusive edges.
        DrawLayeredCopyMovePreview(
            s_area, {left, v.top, left + kWindowWidth - 1, v.top + kWindowHeight - 1});
    }
    CloseView();
}

void BM_PreviewMemcpyReference(benchmark::State& state) {
    // The row width goes to the next multiple of 8 even when it already is one: 1920 becomes 1928,
    // so 1928 * 1080 * 3 = 6,246,720 bytes are copied.
    MemcpyReference(state, size_t(kWindowWidth / 8 * 8 + 8) * kWindowHeight * 3);
}

void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenView();
    RefreshFullView(state, s_area);
    CloseView();
}

// UseRealTime measures wall-clock time and appends /real_time to the name, which is why the pairs
// in main carry that suffix.
BENCHMARK(BM_LayeredCompositePixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLowestLayerReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayeredCopyMovePreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewMemcpyReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshFullViewReference)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!StartBenchPlatform()) return 1;
    benchmark::Initialize(&argc, argv);
    // The preview appears twice, once against the bare copy of its bytes and once against a full
    // redraw of the window.
    RunWithRatios(
        {{"BM_LayeredCompositePixel/real_time", "BM_PlainLowestLayerReference/real_time"},
         {"BM_LayeredCopyMovePreview/real_time", "BM_PreviewMemcpyReference/real_time"},
         {"BM_LayeredCopyMovePreview/real_time", "BM_RefreshFullViewReference/real_time"}});
    benchmark::Shutdown();
    return 0;
}

// The weave cloth renderers on the default 5100 x 3300 image with 1000 + 1000 fractional bands
// and a 64 x 64 structure, against same-run references: a plain loop writing the same pixels
// from two precomputed colour arrays (into a fresh buffer, as the render does), that loop with
// a memcpy per row for the whole-image fill with its undo rows, and the redraw of an unchanged
// design against a render.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "weave/weave_document.h"
#include "weave/weave_layout.h"
#include "weave/weave_mode.h"
#include "weave/weave_print.h"
#include "weave/weave_print_pages.h"
#include "weave/weave_render.h"

#include "platform/app.h"
#include "platform/bitmap.h"

#include "bench_ratio.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kGrid = 64;
constexpr int32_t kFloatBands = 100;
constexpr int32_t kDpi = 300;
constexpr double kDensity = 80;

// The same seed gives the same colours on every call, so a benchmark and its reference work on
// equal designs. The colour is the generator's upper 24 bits. Band sizes ignore the seed and cycle
// through seven fractional values from 1.3 to 3.52, so warp and weft tables of equal count have
// equal sizes.
void FillBands(WeaveBand* table, int32_t count, uint32_t seed) {
    for (int32_t i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        table[i] = {seed >> 8 & 0xFFFFFF, 0, 1.3 + (i % 7) * 0.37, {}};
    }
}

// Call this before anything that reads g_WeaveDocument. The buffers are allocated on the first
// call alone, since they serve all the benchmarks. The design itself is rewritten each time,
// because the benchmarks use different band counts.
void SetUpDesign(int32_t bands) {
    static int ready = 0;
    if (!ready) {
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(1);
        AllocImageBuffers();
        AllocUndoLevels();
        AllocWeaveBandTables();
        ready = 1;
    }
    WeaveDocument& d = g_WeaveDocument;
    FillBands(d.warpBands, bands, 1);
    FillBands(d.weftBands, bands, 2);
    d.warpCount = d.weftCount = bands;
    // The grid is replaced on each call, so the previous one is released first.
    FreeBlock(d.structureGrid);
    d.structureGrid = static_cast<uint8_t*>(AllocQuiet(kGrid * kGrid, 0));
    // Row 0 reads 1, 1, 2, 2 and row 1 reads 1, 2, 2, 1. PlainRow takes 1 as weft on top and
    // anything else as warp. As 64 is a multiple of 4, the pattern repeats without a seam.
    for (int32_t i = 0; i < kGrid * kGrid; ++i)
        d.structureGrid[i] = uint8_t((i / kGrid + i % kGrid) % 4 < 2 ? 1 : 2); // a 2/2 twill
    d.structureWidth = d.structureHeight = kGrid;
    d.warpDensity = d.weftDensity = kDensity;
    g_Resolution = kDpi;
}

// One packed colour per image column for the warp and per image row for the weft.
struct ReferenceMaps {
    std::vector<uint32_t> warp, weft;
};

// Lays out the current design's bands ahead of the timed loop, so the references time the pixel
// loop and not the layout.
ReferenceMaps MapsFor(int32_t width, int32_t height, double density, double resolution) {
    const WeaveDocument& d = g_WeaveDocument;
    ReferenceMaps m{std::vector<uint32_t>(size_t(width)), std::vector<uint32_t>(size_t(height))};
    LayOutWeaveBands(d.warpBands, d.warpCount, density, resolution, 1, m.warp.data(), width);
    LayOutWeaveBands(d.weftBands, d.weftCount, density, resolution, 1, m.weft.data(), height);
    return m;
}

// Writes one row of width * 3 bytes, low colour byte first. A cell is the side in pixels of one
// structure square, so with cell 4 the pixel at x 270, y 9 reads grid column 67 % 64 = 3 of grid
// row 2. The maps must cover width columns and row y.
void PlainRow(const ReferenceMaps& m, int32_t width, int32_t y, int32_t cell, uint8_t* out) {
    const uint8_t* grid = g_WeaveDocument.structureGrid + size_t(y / cell % kGrid) * kGrid;
    for (int32_t x = 0; x < width; ++x, out += 3) {
        uint32_t c = grid[x / cell % kGrid] == 1 ? m.weft[size_t(y)] : m.warp[size_t(x)];
        out[0] = uint8_t(c), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c >> 16);
    }
}

void PlainCloth(const ReferenceMaps& m, int32_t width, int32_t height, int32_t cell) {
    size_t stride = size_t(width) * 3;
    uint8_t* pixels = static_cast<uint8_t*>(AllocQuiet(stride * size_t(height) + 10, 0));
    // Rows are stored bottom-up: y 0 goes into the last row of the buffer.
    for (int32_t y = 0; y < height; ++y)
        PlainRow(m, width, y, cell, pixels + size_t(height - 1 - y) * stride);
    // Without this the compiler could drop the writes, as the buffer is freed unread.
    benchmark::DoNotOptimize(pixels);
    FreeBlock(pixels);
}

void BM_RenderWeaveClothFitView(benchmark::State& state) {
    SetUpDesign(kMaxWeaveBands);
    g_ZoomLevel = 0;
    for (auto _ : state)
        RenderWeaveCloth();
}
BENCHMARK(BM_RenderWeaveClothFitView)->Unit(benchmark::kMillisecond);

void BM_PlainClothLoopReference(benchmark::State& state) {
    SetUpDesign(kMaxWeaveBands);
    // Density 1 at resolution 1 gives a yarn to a pixel, which is why the loop below uses a cell
    // of 1.
    ReferenceMaps m = MapsFor(g_ImageWidth, g_ImageHeight, 1, 1);
    for (auto _ : state)
        PlainCloth(m, g_ImageWidth, g_ImageHeight, 1);
}
BENCHMARK(BM_PlainClothLoopReference)->Unit(benchmark::kMillisecond);

void BM_FillFrameWithWeaveCloth(benchmark::State& state) {
    SetUpDesign(kMaxWeaveBands);
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
    for (auto _ : state) {
        // The undo snapshot belongs to the timed work. The reference stands in for it with its
        // memcpy per row.
        TakeUndoSnapshot(1);
        FillFrameWithWeaveCloth(g_ImageWidth, g_ImageHeight);
    }
}
BENCHMARK(BM_FillFrameWithWeaveCloth)->Unit(benchmark::kMillisecond);

void BM_FillLoopWithRowCopyReference(benchmark::State& state) {
    SetUpDesign(kMaxWeaveBands);
    ReferenceMaps m = MapsFor(g_ImageWidth, g_ImageHeight, kDensity, kDpi);
    size_t stride = size_t(g_ImageWidth) * 3;
    std::vector<uint8_t> saved(stride * size_t(g_ImageHeight));
    for (auto _ : state) {
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            // The row's place comes from ImagePixelIndex, so this loop doesn't assume in which
            // order the image stores its rows.
            uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * 3;
            // The old row has to be saved before PlainRow overwrites it.
            std::memcpy(saved.data() + size_t(y) * stride, row, stride);
            PlainRow(m, g_ImageWidth, y, 1, row);
        }
        benchmark::DoNotOptimize(saved.data());
    }
}
BENCHMARK(BM_FillLoopWithRowCopyReference)->Unit(benchmark::kMillisecond);

// Three by three repeats of a 100-band design at 300 dpi.
int32_t FloatSide() {
    // The size of one repeat is cut to whole pixels before the tripling, so the side is an exact
    // multiple of three. A repeat of 240 yarns would give 240 / 80 * 300 = 900 pixels and a side
    // of 2700. Measuring the warp is enough, since FillBands gives the weft the same sizes.
    return int32_t(LaidOutYarns(g_WeaveDocument.warpBands, kFloatBands) / kDensity * kDpi) * 3;
}

void BM_RenderWeaveClothToFloat(benchmark::State& state) {
    SetUpDesign(kFloatBands);
    int32_t side = FloatSide();
    for (auto _ : state)
        RenderWeaveClothToFloat(side, side);
    FreeFloatingImage(0);
}
BENCHMARK(BM_RenderWeaveClothToFloat)->Unit(benchmark::kMillisecond);

void BM_FloatLoopReference(benchmark::State& state) {
    SetUpDesign(kFloatBands);
    int32_t side = FloatSide();
    ReferenceMaps m = MapsFor(side, side, kDensity, kDpi);
    // Rounds to the nearest whole pixel: 300 / 80 = 3.75 becomes 4.
    int32_t cell = int32_t(kDpi / kDensity + 0.5);
    for (auto _ : state)
        PlainCloth(m, side, side, cell);
}
BENCHMARK(BM_FloatLoopReference)->Unit(benchmark::kMillisecond);

void BM_RedrawOfAnUnchangedDesign(benchmark::State& state) {
    SetUpDesign(kMaxWeaveBands);
    g_ZoomLevel = 0;
    // Renders once outside the timing, so that the timed calls meet a design that has not changed
    // since its last render.
    RenderWeaveCloth();
    for (auto _ : state)
        RefreshWeaveCloth();
}
BENCHMARK(BM_RedrawOfAnUnchangedDesign)->Unit(benchmark::kMillisecond);

// A printout two pages wide at 600 dpi, cloth only: each tile is a 4800 x 6600 page.
constexpr int32_t kPrintDpi = 600, kPageWidth = 4800, kPageHeight = 6600;

void SetUpPrintout() {
    SetUpDesign(kMaxWeaveBands);
    WeavePrintLayout& l = g_WeavePrintLayout;
    l = {};
    // Integer division: 600 / 96 gives 6, not 6.25.
    l.k = kPrintDpi / 96;
    l.clothWidth = l.pageWidth = 2 * kPageWidth;
    l.clothHeight = l.pageHeight = kPageHeight;
    l.bandColumns = 6;
    l.caps = {kPrintDpi, kPrintDpi, kPageWidth, kPageHeight};
    // Comes last, since the maps are built from the design and layout set above. RenderTile frees
    // them after its loop.
    BuildWeavePrintMaps();
}

// Times one page of the two-page printout, with left as the page's first column: 0 covers columns
// 0 to 4800, and kPageWidth covers 4800 to 9600. The maps are built once outside the loop, while
// the tile is made and freed in each pass.
void RenderTile(benchmark::State& state, int32_t left) {
    SetUpPrintout();
    for (auto _ : state) {
        WeavePrintTile tile;
        RenderWeavePrintTile(&tile, 2 * kPageWidth, kPageHeight, kPageWidth, kPageHeight, left, 0,
                             left + kPageWidth, kPageHeight);
        benchmark::DoNotOptimize(tile.bits);
        FreeWeavePrintTile(&tile);
    }
    FreeWeavePrintMaps();
}

void BM_RenderWeavePrintTileFirst(benchmark::State& state) {
    RenderTile(state, 0);
}
BENCHMARK(BM_RenderWeavePrintTileFirst)->Unit(benchmark::kMillisecond);

void BM_RenderWeavePrintTileSecond(benchmark::State& state) {
    RenderTile(state, kPageWidth);
}
BENCHMARK(BM_RenderWeavePrintTileSecond)->Unit(benchmark::kMillisecond);

void BM_PrintTileLoopReference(benchmark::State& state) {
    SetUpDesign(kMaxWeaveBands);
    ReferenceMaps m = MapsFor(kPageWidth, kPageHeight, kDensity, kPrintDpi);
    // 600 / 80 = 7.5 rounds up to 8 pixels per structure square.
    int32_t cell = int32_t(kPrintDpi / kDensity + 0.5);
    // Row length comes from the bitmap helper and not from width * 3, so the loop steps through
    // rows as a 24-bit bitmap lays them out.
    int32_t stride = BitmapRowBytes(kPageWidth, 24);
    for (auto _ : state) {
        uint8_t* bits = static_cast<uint8_t*>(AllocQuiet(size_t(stride) * kPageHeight, 0));
        for (int32_t y = 0; y < kPageHeight; ++y)
            PlainRow(m, kPageWidth, y, cell, bits + size_t(kPageHeight - 1 - y) * size_t(stride));
        benchmark::DoNotOptimize(bits);
        FreeBlock(bits);
    }
}
BENCHMARK(BM_PrintTileLoopReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1; // the wait cursor needs the toolkit
    // Two entries use another measured benchmark as their reference: the redraw is set against the
    // fit render, and the second print tile against the first, which shows whether a tile's cost
    // depends on its place across the cloth.
    RunWithRatios({{"BM_RenderWeaveClothFitView", "BM_PlainClothLoopReference"},
                   {"BM_FillFrameWithWeaveCloth", "BM_FillLoopWithRowCopyReference"},
                   {"BM_RenderWeaveClothToFloat", "BM_FloatLoopReference"},
                   {"BM_RedrawOfAnUnchangedDesign", "BM_RenderWeaveClothFitView"},
                   {"BM_RenderWeavePrintTileFirst", "BM_PrintTileLoopReference"},
                   {"BM_RenderWeavePrintTileSecond", "BM_RenderWeavePrintTileFirst"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// A square knit image in Knit S1, and the references its commits and previews are measured
// against.
#pragma once

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "knit/knit_cell_size.h"
#include "knit/knit_planes.h"
#include "knit/knit_view.h"
#include "knit/stitch_table.h"

#include "bench_drawing_area.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The image, its frame plane, one undo level, the knit planes and the stitch table, with the
// cells of zoom 4 as the knit layout sets them; the pixels are left to the benchmark.
inline void AllocKnitImage(int32_t side) {
    SetDrawingAreaSize(side, side);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    AllocKnitPlanes();
    BuildStitchTable();
    KnitS1CellSize(4, &g_KnitCellWidth, &g_KnitCellHeight);
    g_WorkMode = kWorkModeKnitS1;
}

// One memcpy of each plane of `pixels` knit pixels: colours, stitches and values.
inline void ThreePlanesMemcpyReference(benchmark::State& state, size_t pixels) {
    std::vector<uint8_t> from(pixels * 6, 1), to(pixels * 6);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * 3);
        std::memcpy(to.data() + pixels * 3, from.data() + pixels * 3, pixels);
        std::memcpy(to.data() + pixels * 4, from.data() + pixels * 4, pixels * 2);
        benchmark::DoNotOptimize(to.data());
    }
}

// A Knit S1 preview's budget reference at zoom 4: one full refresh of a Drawing Area of `size`
// there.
inline void KnitRefreshAtZoom4Reference(benchmark::State& state, Size size) {
    WindowHandle view = OpenRoutedDrawArea(4, {100, 100}, kWorkModeKnitS1, size);
    RefreshFullView(state, view);
    CloseBenchDrawArea(view);
}

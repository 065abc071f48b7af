// The knit editing engine's hot loops on a 1000 x 1000 knit image: the floating frame's cell
// renderer for a 1920 x 1080 window at zoom 4 against a memcpy of the same output bytes and
// against one full refresh of a Drawing Area of that size at zoom 4 in Knit S1,
// KnitFloodFillAtPoint of the whole image against a copy of its colour and stitch bytes, and
// a 99-pixel round pen's stitch-picture preview at zoom 4 moving one pixel per mouse move (old
// spans erased from the back buffer, new ones drawn) against a memcpy of the window rows the
// two shapes and their stitch pictures cover and against one full refresh of the 1280 x 1024
// Drawing Area it draws in.
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "fill/fill_engine.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_fill.h"
#include "knitedit/knit_frame_preview.h"
#include "knitedit/knit_shape_preview.h"
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/module.h"
#include "platform/window.h"

#include "bench_knit_image.h"
#include "bench_ratio.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSide = 1000;
constexpr int32_t kWindowWidth = 1920, kWindowHeight = 1080;

void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    AllocKnitImage(kSide);
    for (int32_t i = 0; i < kSide * kSide; ++i)
        g_KnitStitchPlane[i] = uint8_t(i % 97 < 8); // some reverse jersey
    ready = 1;
}

// A frame of the window's size in cells, dragged by a few cells.
void BM_KnitFloatingFrameCells(benchmark::State& state) {
    SetUpKnitImage();
    g_ZoomLevel = 4;
    const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
    int32_t cw = jersey ? jersey->width : 8, ch = jersey ? jersey->height : 5;
    int32_t columns = kWindowWidth / cw, rows = kWindowHeight / ch;
    for (int32_t y = 100; y < 100 + rows; ++y)
        std::memset(g_FramePlane + ImagePixelIndex(100, y), kFrameInside, size_t(columns));
    g_FrameRect = {100, 100, 100 + columns, 100 + rows};
    Rect target = {103, 102, 103 + columns, 102 + rows};
    int32_t stride = DisplayStride(columns * cw);
    std::vector<uint8_t> out(size_t(stride) * 3 * size_t(rows * ch));
    for (auto _ : state) {
        KnitDrawMirroredFrameCells(out.data(), stride, target, target, cw, ch, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_KnitFloatingFrameCells)->Unit(benchmark::kMillisecond);

void BM_WindowMemcpyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(DisplayStride(kWindowWidth)) * 3 * kWindowHeight);
}
BENCHMARK(BM_WindowMemcpyReference)->Unit(benchmark::kMillisecond);

// range(0), range(1): the Drawing Area's size.
void BM_RefreshFullViewAtZoom4Reference(benchmark::State& state) {
    SetUpKnitImage();
    KnitRefreshAtZoom4Reference(state, {int32_t(state.range(0)), int32_t(state.range(1))});
}
BENCHMARK(BM_RefreshFullViewAtZoom4Reference)
    ->Args({kWindowWidth, kWindowHeight})
    ->Args({kBenchViewWidth, kBenchViewHeight})
    ->Unit(benchmark::kMillisecond);

// The whole image one region of one colour and stitch, filled back and forth between two
// colours so that every run has work.
void BM_KnitFloodFillAtPoint(benchmark::State& state) {
    SetUpKnitImage();
    size_t pixels = size_t(kSide) * kSide;
    std::memset(g_ImageBits, 40, pixels * 3);
    std::memset(g_KnitStitchPlane, 0, pixels);
    std::memset(g_FramePlane, 0, pixels);
    g_KnitGauge.reverseJersey = 0;
    g_FillDiagonals = 0;
    uint8_t colour = 41;
    for (auto _ : state) {
        g_CurrentColour[0] = g_CurrentColour[1] = g_CurrentColour[2] = colour;
        TakeUndoSnapshot(1);
        Rect fill;
        KnitFloodFillAtPoint(kSide / 2, kSide / 2, &fill);
        colour = colour == 41 ? 40 : 41;
        benchmark::DoNotOptimize(g_ImageBits);
    }
}
BENCHMARK(BM_KnitFloodFillAtPoint)->Unit(benchmark::kMillisecond);

// A copy of what the fill writes: the colour and stitch bytes of every pixel.
void BM_ColourAndStitchMemcpyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(kSide) * kSide * (kBytesPerPixel + 1));
}
BENCHMARK(BM_ColourAndStitchMemcpyReference)->Unit(benchmark::kMillisecond);

// A round pen of 99 pixels in 9 rows, centred on its widest row.
constexpr int32_t kPenRows = 9;
constexpr int32_t kPenWidths[kPenRows] = {7, 11, 11, 13, 15, 13, 11, 11, 7};
constexpr int32_t kPenColumns = 15;

void RasterisePen(int32_t x, int32_t y) {
    for (int32_t r = 0; r < kPenRows; ++r) {
        int32_t inset = (kPenColumns - kPenWidths[r]) / 2;
        g_ShapeSpans[y + r].left1 = x + inset;
        g_ShapeSpans[y + r].right1 = x + inset + kPenWidths[r] - 1;
    }
}

int32_t PenCellHeight() {
    const StitchPicture* picture = KnitPreviewPicture();
    return picture ? picture->height : 5;
}

void BM_KnitPenPreviewPerMouseMove(benchmark::State& state) {
    SetUpKnitImage();
    WindowHandle view = OpenRoutedDrawArea(4, {100, 100}, kWorkModeKnitS1);
    g_CurrentColour[0] = 20, g_CurrentColour[1] = 200, g_CurrentColour[2] = 240;
    AllocShapeSpans();
    if (!KnitPreviewPicture() || MakeSpanView(view).level != 4) {
        state.SkipWithError("no stitch pictures at zoom 4");
        return;
    }
    int32_t x0 = g_VisibleRect.left + 20, y0 = g_VisibleRect.top + 20, step = 0;
    for (auto _ : state) {
        int32_t x = x0 + (step & 15), y = y0 + (step >> 4 & 1);
        ++step;
        ResetShapeSpans();
        RasterisePen(x, y);
        PreviewShapeSpans(view, x - 1, y - 1, x + kPenColumns + 1, y + kPenRows + 1, g_ShapeSpans);
    }
    FreeShapeSpans();
    CloseBenchDrawArea(view);
}
BENCHMARK(BM_KnitPenPreviewPerMouseMove)->Unit(benchmark::kMicrosecond);

// The window rows of the old and the new shape (one image row apart) and the cell row above
// them that their stitch pictures reach into, 32-bit pixels.
void BM_KnitPenRowsMemcpyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(kPenRows + 2) * size_t(PenCellHeight()) * kBenchViewWidth * 4);
}
BENCHMARK(BM_KnitPenRowsMemcpyReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    g_hInstance = GetProgramModule(); // the built-in stitch pictures
    RunWithRatios(
        {{"BM_KnitFloatingFrameCells", "BM_WindowMemcpyReference"},
         {"BM_KnitFloatingFrameCells", "BM_RefreshFullViewAtZoom4Reference/1920/1080"},
         {"BM_KnitFloodFillAtPoint", "BM_ColourAndStitchMemcpyReference"},
         {"BM_KnitPenPreviewPerMouseMove", "BM_KnitPenRowsMemcpyReference"},
         {"BM_KnitPenPreviewPerMouseMove", "BM_RefreshFullViewAtZoom4Reference/1280/1024"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

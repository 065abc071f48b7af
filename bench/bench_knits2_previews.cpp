// Knit S2's previews on a 4000 x 1000 knit image with the built-in stitch pictures, each against
// a same-run reference: the floating-frame preview of a 1920 x 1080 window at step 9 against
// rendering the same image rectangle; a 99-pixel pen span drawn and taken back at step 9 against
// memcpy of the window rows it touches and against rendering the window; the stitch ruler of the
// image at step 9 against Knit S1's stitch ruler of the same length.
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/rulers.h"
#include "drawarea/span_preview.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "knit/knit_cell_size.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/knit_view.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_shape_preview.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_previews.h"
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/module.h"
#include "platform/paint.h"

#include "bench_ratio.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kImageWidth = 4000, kImageHeight = 1000;
constexpr int32_t kWindowWidth = 1920, kWindowHeight = 1080;
constexpr int32_t kStep = 9;

std::vector<uint8_t> s_image, s_frame;

void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    static const uint32_t kYarns[4] = {0x1F3A93, 0xE8E0D0, 0x8C1C13, 0x2E6B30};
    g_ImageWidth = kImageWidth, g_ImageHeight = kImageHeight;
    s_image.resize(size_t(kImageWidth) * (kImageHeight + 1) * 3);
    s_frame.assign(size_t(kImageWidth) * kImageHeight, 0);
    g_ImageBits = s_image.data();
    g_FramePlane = s_frame.data();
    for (int32_t y = 0; y < kImageHeight; ++y)
        for (int32_t x = 0; x < kImageWidth; ++x) {
            uint32_t c = kYarns[(x / 6 + y / 4 * 3) % 4];
            uint8_t* p = s_image.data() + (size_t(y) * kImageWidth + size_t(x)) * 3;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    AllocKnitPlanes();
    for (int32_t i = 0; i < kImageWidth * kImageHeight; ++i)
        g_KnitStitchPlane[i] = uint8_t(i % 97 < 8);
    BuildStitchTable();
    g_KnitGauge.stitchesPerInch = 8.0;
    g_KnitGauge.rowsPerInch = 11.43;
    g_OverlayMode = 1;
    g_WorkMode = kWorkModeKnitS2;
    BuildKnitS2StitchImageCache();
    ready = 1;
}

// Step 9 over a 1920 x 1080 window from (100, 100); the frame lies at (1000, 100), as large
// as the window's cells and framed except for every seventh pixel.
Rect UseStepNine() {
    SetUpKnitImage();
    g_WorkMode = kWorkModeKnitS2;
    g_ZoomLevel = 5;
    g_ViewClient = {0, 0, kWindowWidth, kWindowHeight};
    int32_t w = g_KnitS2CellWidths[kStep], h = g_KnitS2CellHeights[kStep];
    Rect r = {100, 100, 100 + kWindowWidth / w, 100 + kWindowHeight / h};
    g_VisibleRect = r;
    g_FrameRect = {1000, 100, 1000 + (r.right - r.left), 100 + (r.bottom - r.top)};
    for (int32_t y = g_FrameRect.top; y < g_FrameRect.bottom; ++y)
        for (int32_t x = g_FrameRect.left; x < g_FrameRect.right; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] = x % 7 ? kFrameInside : 0;
    return r;
}

void BM_KnitS2FloatingFramePreview(benchmark::State& state) {
    Rect r = UseStepNine();
    int32_t w = g_KnitS2CellWidths[kStep], h = g_KnitS2CellHeights[kStep];
    for (auto _ : state) {
        uint8_t* block = ReserveDisplayBuffer((r.right - r.left) * w, (r.bottom - r.top) * h);
        KnitS2DrawFloatingFrameCells(block, g_DisplayBuffer.stride, r, r, w, h, 0);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(BM_KnitS2FloatingFramePreview)->Unit(benchmark::kMillisecond);

// What KnitS2RefreshImageRect renders for the same rectangle, without its blit.
void BM_KnitS2RefreshImageRectReference(benchmark::State& state) {
    Rect r = UseStepNine();
    Rect place;
    for (auto _ : state) {
        RenderImageRect(r, &place);
        benchmark::DoNotOptimize(g_DisplayBuffer.bits);
    }
}
BENCHMARK(BM_KnitS2RefreshImageRectReference)->Unit(benchmark::kMillisecond);

// Two memory contexts standing in for the window and its back buffer.
struct SpanTarget {
    DcHandle window, back;
    BitmapHandle windowBits, backBits;
    uint8_t* pixels;
};

SpanTarget OpenSpanTarget() {
    SpanTarget t = {};
    DcHandle screen = GetWindowDc(nullptr);
    t.window = CreateMemoryDc(screen), t.back = CreateMemoryDc(screen);
    uint8_t* backPixels = nullptr;
    t.windowBits = CreateDibSection(kWindowWidth, -kWindowHeight, 32, &t.pixels);
    t.backBits = CreateDibSection(kWindowWidth, -kWindowHeight, 32, &backPixels);
    SelectObject(t.window, t.windowBits);
    SelectObject(t.back, t.backBits);
    if (screen) ReleaseWindowDc(nullptr, screen);
    return t;
}

void CloseSpanTarget(SpanTarget* t) {
    DeleteDc(t->window), DeleteDc(t->back);
    DeleteObject(t->windowBits), DeleteObject(t->backBits);
}

void BM_KnitS2PenSpanPreview(benchmark::State& state) {
    UseStepNine();
    SpanTarget t = OpenSpanTarget();
    SpanView view = {};
    view.level = 5, view.vx = g_VisibleRect.left, view.vy = g_VisibleRect.top;
    view.cellWidth = g_KnitS2CellWidths[kStep], view.cellHeight = g_KnitS2CellHeights[kStep];
    const StitchPicture* picture = KnitPreviewPicture();
    BrushHandle brush = CreateSolidBrush(MakeColour(200, 10, 10));
    // A 99-pixel span on the window's tenth cell row, from its first column.
    int32_t left = g_VisibleRect.left, y = g_VisibleRect.top + 10;
    for (auto _ : state) {
        KnitDrawSpanRowAtZoom(t.window, brush, left, left + 98, y, view, picture);
        KnitBlitSpanRow(t.window, t.back, left, left + 98, y, view, picture);
    }
    DeleteObject(brush);
    CloseSpanTarget(&t);
}
BENCHMARK(BM_KnitS2PenSpanPreview)->Unit(benchmark::kMicrosecond);

// The window rows the span touches (its cell row and the one above), copied twice: drawn and
// taken back.
void BM_SpanRowsMemcpyReference(benchmark::State& state) {
    UseStepNine();
    int32_t rows = 2 * g_KnitS2CellHeights[kStep];
    std::vector<uint8_t> window(size_t(kWindowWidth) * 4 * rows), back(window.size(), 1);
    for (auto _ : state) {
        std::memcpy(window.data(), back.data() + 1, window.size() - 1);
        std::memcpy(window.data(), back.data(), window.size());
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_SpanRowsMemcpyReference)->Unit(benchmark::kMicrosecond);

void BM_KnitS2StitchRuler(benchmark::State& state) {
    UseStepNine();
    g_KnitRulerUnit = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(HorizontalRulerMarks(kWindowWidth).data());
}
BENCHMARK(BM_KnitS2StitchRuler)->Unit(benchmark::kMicrosecond);

// Knit S1's stitch ruler over a window of the same length at its level 5.
void BM_KnitS1StitchRulerReference(benchmark::State& state) {
    UseStepNine();
    g_WorkMode = kWorkModeKnitS1;
    g_KnitRulerUnit = 3;
    KnitS1CellSize(5, &g_KnitCellWidth, &g_KnitCellHeight);
    for (auto _ : state)
        benchmark::DoNotOptimize(HorizontalRulerMarks(kWindowWidth).data());
    g_WorkMode = kWorkModeKnitS2;
}
BENCHMARK(BM_KnitS1StitchRulerReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    g_hInstance = GetProgramModule(); // the built-in stitch pictures
    RunWithRatios({{"BM_KnitS2FloatingFramePreview", "BM_KnitS2RefreshImageRectReference"},
                   {"BM_KnitS2PenSpanPreview", "BM_SpanRowsMemcpyReference"},
                   {"BM_KnitS2PenSpanPreview", "BM_KnitS2RefreshImageRectReference"},
                   {"BM_KnitS2StitchRuler", "BM_KnitS1StitchRulerReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

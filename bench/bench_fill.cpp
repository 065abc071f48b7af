// Color Fill of a half-image area with islands on the default 5100 x 3300 image, and Outline
// round a large motif, against a plain 4-connected scan-line fill written here, which keeps a
// seed stack and saves every run it paints into a copy, as the fill saves its rows for undo;
// Pattern Fill of that area against the same fill painting the tiled pattern with two modulos
// a pixel, Rotate Pattern Fill at 30 degrees against it doing the same turned lookup (and its
// placing preview against a memcpy of the output and against a full 1:1 refresh of the Drawing
// Area), and the multi-single fill against it testing a set bit; the four fills also against
// one copy of the area they paint.
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "fill/colour_fill.h"
#include "fill/colour_set.h"
#include "fill/colour_set_window.h"
#include "fill/fill_engine.h"
#include "fill/multi_single_fill.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_map.h"
#include "fill/rotate_fill.h"
#include "fill/rotate_fill_copy.h"
#include "fill/rotate_fill_geometry.h"
#include "fill/rotate_fill_preview.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "tools/outline_tool.h"
#include "tools/pen_state.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// A 4-connected scan-line fill: `in` tells the area's pixels, `paint` paints one run (which
// must leave it outside the area).
template <typename In, typename Paint>
void ScanLineFill(int32_t x0, int32_t y0, In in, Paint paint, std::vector<Seed>* stack,
                  uint8_t* backup) {
    if (!in(x0, y0)) return;
    int32_t w = g_ImageWidth, h = g_ImageHeight;
    stack->clear();
    stack->push_back({x0, y0});
    while (!stack->empty()) {
        Seed s = stack->back();
        stack->pop_back();
        if (!in(s.x, s.y)) continue;
        int32_t left = s.x, right = s.x;
        while (left > 0 && in(left - 1, s.y))
            --left;
        while (right < w - 1 && in(right + 1, s.y))
            ++right;
        size_t offset = ImagePixelIndex(left, s.y) * kBytesPerPixel;
        size_t bytes = size_t(right - left + 1) * kBytesPerPixel;
        std::memcpy(backup + offset, g_ImageBits + offset, bytes);
        paint(left, right, s.y);
        for (int32_t y : {s.y - 1, s.y + 1}) {
            if (y < 0 || y >= h) continue;
            for (int32_t x = left; x <= right; ++x) {
                if (!in(x, y)) continue;
                stack->push_back({x, y});
                while (x < right && in(x + 1, y))
                    ++x;
            }
        }
    }
}

void ScanLineFill(int32_t x0, int32_t y0, uint32_t paint, std::vector<Seed>* stack,
                  uint8_t* backup) {
    uint32_t target = ValueAt(x0, y0);
    if (target == paint) return;
    ScanLineFill(
        x0, y0, [target](int32_t x, int32_t y) { return ValueAt(x, y) == target; },
        [paint](int32_t left, int32_t right, int32_t y) {
            FillPixels24(PixelAt(left, y), size_t(right - left + 1), paint);
        },
        stack, backup);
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

// The commit budget's reference for the fills from the seed: one copy of the area they paint,
// the image's left half (its islands, 1.4 % of it, counted in).
void BM_AreaCopyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(kDefaultImageWidth / 2) * kDefaultImageHeight * kBytesPerPixel);
}
BENCHMARK(BM_AreaCopyReference)->Unit(benchmark::kMillisecond);

// The pattern fills change the area's colours, so each run starts from the original image
// again, outside the timing.
struct ImageRestorer {
    std::vector<uint8_t> original;
    ImageRestorer() : original(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel) {}
    void Restore(benchmark::State& state) {
        state.PauseTiming();
        std::memcpy(g_ImageBits, original.data(), original.size());
        state.ResumeTiming();
    }
};

// A 37 x 23 motif of two colours framed in the other half.
constexpr Rect kMotif = {3000, 100, 3037, 123};

void FrameMotif() {
    g_FrameRect = kMotif;
    for (int32_t y = kMotif.top; y < kMotif.bottom; ++y)
        for (int32_t x = kMotif.left; x < kMotif.right; ++x) {
            std::memcpy(PixelAt(x, y), (x + y) % 3 ? kPaint : kIsland, 3);
            g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
        }
}

void BM_PatternFill(benchmark::State& state) {
    OpenImage();
    FrameMotif();
    g_PatternResizePercent = 100;
    g_FloatSourceRect = BuildPatternFromFrame();
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    Rect p = {0, 0, g_FloatSourceRect.right - 1, g_FloatSourceRect.bottom - 1};
    Rect q = {kSeedX, kSeedY, kSeedX + p.right, kSeedY + p.bottom};
    ImageRestorer restorer;
    for (auto _ : state) {
        restorer.Restore(state);
        TakeUndoSnapshot(1);
        Rect traced;
        PatternFillRegion(kSeedX, kSeedY, p, q, &traced);
        benchmark::DoNotOptimize(traced);
    }
    FreeBlock(g_FillMaskPlane);
    g_FillMaskPlane = nullptr;
    FreePattern();
    CloseImage();
}
BENCHMARK(BM_PatternFill)->Unit(benchmark::kMillisecond);

void BM_PatternFillReference(benchmark::State& state) {
    OpenImage();
    FrameMotif();
    int32_t pw = kMotif.right - kMotif.left, ph = kMotif.bottom - kMotif.top;
    std::vector<uint8_t> pattern(size_t(pw) * size_t(ph) * 3);
    for (int32_t y = 0; y < ph; ++y)
        for (int32_t x = 0; x < pw; ++x)
            std::memcpy(&pattern[(size_t(y) * pw + x) * 3],
                        PixelAt(kMotif.left + x, kMotif.top + y), 3);
    std::vector<uint8_t> backup(ImagePixelCount() * kBytesPerPixel);
    std::vector<Seed> stack;
    uint32_t target = ValueAt(kSeedX, kSeedY);
    ImageRestorer restorer;
    for (auto _ : state) {
        restorer.Restore(state);
        ScanLineFill(
            kSeedX, kSeedY, [target](int32_t x, int32_t y) { return ValueAt(x, y) == target; },
            [&](int32_t left, int32_t right, int32_t y) {
                uint8_t* d = PixelAt(left, y);
                for (int32_t x = left; x <= right; ++x, d += 3)
                    std::memcpy(d, &pattern[(size_t(y % ph) * pw + size_t(x % pw)) * 3], 3);
            },
            &stack, backup.data());
        benchmark::DoNotOptimize(backup.data());
    }
    CloseImage();
}
BENCHMARK(BM_PatternFillReference)->Unit(benchmark::kMillisecond);

// The motif picked up beside itself and turned by 30 degrees, placed at the seed.
void TurnMotifBy30Degrees() {
    RotateFillParams& p = g_RotateFillParams;
    p.defineRect = {kMotif.left, kMotif.bottom + 10, kMotif.right - 1,
                    kMotif.bottom * 2 - kMotif.top + 9};
    p.defineCentre = {(p.defineRect.left + p.defineRect.right) / 2,
                      (p.defineRect.top + p.defineRect.bottom) / 2};
    p.sinAngle = 0.5;
    p.cosAngle = std::sqrt(0.75);
    p.placeCentre = {kSeedX, kSeedY};
}

void BM_RotatePatternFill(benchmark::State& state) {
    OpenImage();
    FrameMotif();
    TurnMotifBy30Degrees();
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    const Rect& f = g_FrameRect;
    ImageRestorer restorer;
    for (auto _ : state) {
        restorer.Restore(state);
        BackupImageRect(f.left, f.top, f.right, f.bottom);
        Rect traced;
        RotateFillRegion(kSeedX, kSeedY, {f.left, f.top, f.right - 1, f.bottom - 1},
                         g_RotateFillParams.defineRect, &traced);
        benchmark::DoNotOptimize(traced);
    }
    FreeBlock(g_FillMaskPlane);
    g_FillMaskPlane = nullptr;
    CloseImage();
}
BENCHMARK(BM_RotatePatternFill)->Unit(benchmark::kMillisecond);

void BM_RotatePatternFillReference(benchmark::State& state) {
    OpenImage();
    FrameMotif();
    TurnMotifBy30Degrees();
    const RotateFillParams& rp = g_RotateFillParams;
    int32_t pw = kMotif.right - kMotif.left, ph = kMotif.bottom - kMotif.top;
    std::vector<uint8_t> backup(ImagePixelCount() * kBytesPerPixel);
    std::vector<Seed> stack;
    uint32_t target = ValueAt(kSeedX, kSeedY);
    std::vector<uint8_t> pattern(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel);
    ImageRestorer restorer;
    for (auto _ : state) {
        restorer.Restore(state);
        ScanLineFill(
            kSeedX, kSeedY, [target](int32_t x, int32_t y) { return ValueAt(x, y) == target; },
            [&](int32_t left, int32_t right, int32_t y) {
                uint8_t* d = PixelAt(left, y);
                double dy = double(y - rp.placeCentre.y);
                for (int32_t x = left; x <= right; ++x, d += 3) {
                    double dx = double(x - rp.placeCentre.x);
                    int32_t sx = int32_t(std::floor(rp.cosAngle * dx + rp.sinAngle * dy + 0.5));
                    int32_t sy = int32_t(std::floor(rp.cosAngle * dy - rp.sinAngle * dx + 0.5));
                    int32_t u = FloorMod(sx + rp.defineCentre.x - rp.defineRect.left, pw);
                    int32_t v = FloorMod(sy + rp.defineCentre.y - rp.defineRect.top, ph);
                    std::memcpy(d, &pattern[ImagePixelIndex(kMotif.left + u, kMotif.top + v) * 3],
                                3);
                }
            },
            &stack, backup.data());
        benchmark::DoNotOptimize(backup.data());
    }
    CloseImage();
}
BENCHMARK(BM_RotatePatternFillReference)->Unit(benchmark::kMillisecond);

// The placing preview over a 1280 x 1024 view at 1:1, the frame's copy turned by 30 degrees
// covering it, against a memcpy of the output bitmap's bytes and against one full refresh of a
// 1280 x 1024 Drawing Area at 1:1.
void OpenPlacedPreview() {
    OpenImage();
    g_FrameRect = {200, 200, 200 + 2560, 200 + 2048};
    std::memset(g_FramePlane, kFrameInside, ImagePixelCount());
    RotateFillParams& p = g_RotateFillParams;
    p.defineRect = {0, 0, 2559, 2047};
    p.defineCentre = {1279, 1023};
    p.sourceCentre = {200 + 1280, 200 + 1024};
    p.sinAngle = 0.5;
    p.cosAngle = std::sqrt(0.75);
    p.placeCentre = {640, 512};
    g_ZoomLevel = 1;
    g_GridState = 0;
    g_VisibleRect = {0, 0, 1280, 1024};
}

void ClosePlacedPreview() {
    FreeToolPreviewBuffer();
    FreeRotateFillPlacedCopy();
    CloseImage();
}

void BM_RotateFillPlacedPreview1x(benchmark::State& state) {
    OpenPlacedPreview();
    for (auto _ : state) {
        DrawRotateFillPlaced(nullptr, {0, 0, 1279, 1023});
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    ClosePlacedPreview();
}
BENCHMARK(BM_RotateFillPlacedPreview1x)->Unit(benchmark::kMillisecond);

// The same while the pointer moves: each draw about a centre 3 columns and 2 rows on, within
// 96 of the first.
void BM_RotateFillPlacedPreview1xMoving(benchmark::State& state) {
    OpenPlacedPreview();
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 32;
        g_RotateFillParams.placeCentre = {640 - 48 + 3 * step, 512 - 32 + 2 * step};
        DrawRotateFillPlaced(nullptr, {0, 0, 1279, 1023});
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    ClosePlacedPreview();
}
BENCHMARK(BM_RotateFillPlacedPreview1xMoving)->Unit(benchmark::kMillisecond);

// The first draw after a fill, which turns the copy anew.
void BM_RotateFillPlacedPreview1xFirst(benchmark::State& state) {
    OpenPlacedPreview();
    for (auto _ : state) {
        ForgetRotateFillPlacedCopy();
        DrawRotateFillPlaced(nullptr, {0, 0, 1279, 1023});
        benchmark::DoNotOptimize(g_ToolPreviewBuffer.bits);
    }
    ClosePlacedPreview();
}
BENCHMARK(BM_RotateFillPlacedPreview1xFirst)->Unit(benchmark::kMillisecond);

void BM_PreviewBitmapCopyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(DisplayStride(1280)) * 1024 * 3);
}
BENCHMARK(BM_PreviewBitmapCopyReference)->Unit(benchmark::kMillisecond);

void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenPlacedPreview();
    WindowHandle view = OpenBenchDrawArea();
    SetBenchZoom(view, 1);
    RefreshFullView(state, view);
    CloseBenchDrawArea(view);
    ClosePlacedPreview();
}
BENCHMARK(BM_RefreshFullViewReference)->Unit(benchmark::kMillisecond);

uint8_t* AreaColourSet() {
    uint8_t* bits = AllocColourSetBits();
    SetSetBit(PixelKey(kArea), bits);
    return bits;
}

void BM_MultiSingleFill(benchmark::State& state) {
    OpenImage();
    CFillSubCommands[kCFillDiagonalsRecord].state = 0;
    g_ColourSetSourceBits = AreaColourSet();
    g_ColourSetCount = 1;
    std::memcpy(g_CurrentColour, kPaint, 3);
    ImageRestorer restorer;
    for (auto _ : state) {
        restorer.Restore(state);
        TakeUndoSnapshot(1);
        Rect fill;
        MultiSingleFillAtPoint(kSeedX, kSeedY, &fill);
        benchmark::DoNotOptimize(fill);
    }
    FreeBlock(g_ColourSetSourceBits);
    g_ColourSetSourceBits = nullptr;
    g_ColourSetCount = 0;
    CloseImage();
}
BENCHMARK(BM_MultiSingleFill)->Unit(benchmark::kMillisecond);

void BM_MultiSingleFillReference(benchmark::State& state) {
    OpenImage();
    uint8_t* bits = AreaColourSet();
    std::vector<uint8_t> backup(ImagePixelCount() * kBytesPerPixel);
    std::vector<Seed> stack;
    uint32_t paint = uint32_t(kPaint[0]) | uint32_t(kPaint[1]) << 8 | uint32_t(kPaint[2]) << 16;
    ImageRestorer restorer;
    for (auto _ : state) {
        restorer.Restore(state);
        ScanLineFill(
            kSeedX, kSeedY,
            [bits](int32_t x, int32_t y) { return TestSetBit(PixelKey(PixelAt(x, y)), bits); },
            [paint](int32_t left, int32_t right, int32_t y) {
                FillPixels24(PixelAt(left, y), size_t(right - left + 1), paint);
            },
            &stack, backup.data());
        benchmark::DoNotOptimize(backup.data());
    }
    FreeBlock(bits);
    CloseImage();
}
BENCHMARK(BM_MultiSingleFillReference)->Unit(benchmark::kMillisecond);

// Outline round a 2000 x 2000 motif, clicked on the background beside it, against the same
// scan-line fill of that background. The image goes back after each outline, untimed, so that
// every run traces the same border.
constexpr int32_t kMotifImageSide = 2400;
constexpr Rect kOutlineMotif = {200, 200, 2200, 2200};
constexpr int32_t kBesideMotifX = 2300;
constexpr int32_t kBesideMotifY = 1200;

void OpenMotifImage() {
    AllocImageOfSize(kMotifImageSide, kMotifImageSide);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            std::memcpy(PixelAt(x, y), PointInRect(kOutlineMotif, {x, y}) ? kIsland : kArea, 3);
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
                   {"BM_PatternFill", "BM_PatternFillReference"},
                   {"BM_RotatePatternFill", "BM_RotatePatternFillReference"},
                   {"BM_RotateFillPlacedPreview1x", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotateFillPlacedPreview1xMoving", "BM_PreviewBitmapCopyReference"},
                   {"BM_RotateFillPlacedPreview1x", "BM_RefreshFullViewReference"},
                   {"BM_RotateFillPlacedPreview1xMoving", "BM_RefreshFullViewReference"},
                   {"BM_MultiSingleFill", "BM_MultiSingleFillReference"},
                   {"BM_ColourFill", "BM_AreaCopyReference"},
                   {"BM_PatternFill", "BM_AreaCopyReference"},
                   {"BM_RotatePatternFill", "BM_AreaCopyReference"},
                   {"BM_MultiSingleFill", "BM_AreaCopyReference"},
                   {"BM_Outline/1", "BM_OutlineAreaFillReference"},
                   {"BM_Outline/10", "BM_OutlineAreaFillReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// Mapping a pattern onto a whole 5100 x 3300 part through a bent 33 x 33 grid, against a plain
// inverse-bilinear remap loop over the same pixels and against ImageMagick's bilinear distort of
// the same picture; the live view of that fill (overlay mode 10) at fit and 1:1 and a move of the
// tile shift, against one refresh of the same rectangle showing the image (mode 1).
#include "bench_drawing_area.h"
#include "bench_ratio.h"

#include "drape/drape_fill_state.h"
#include "drape/drape_grid_file.h"
#include "drape/drape_pattern_fill.h"
#include "drape/drape_state.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <Magick++.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Rows are 5100 x 3 = 15300 bytes without padding. The grid has 33 cells a side and so 34 points a
// side; index expressions use kCells + 1 for that reason.
constexpr int32_t kWidth = 5100, kHeight = 3300, kCells = 33, kPatternSide = 256;

WindowHandle s_View = nullptr;
// Kept for the whole run, because the ImageMagick reference reads these pixels again long after
// the set-up.
std::vector<uint8_t> s_Picture;

DrapePoint BentPoint(int32_t c, int32_t r) {
    // Column 33 lands exactly on 5099 and row 33 on 3299, the last pixels of the part. Cells are
    // about 154.5 x 100 before bending, so shifts of at most 20 and 14 cannot bring the points out
    // of order.
    double x = double(c) * (kWidth - 1) / kCells, y = double(r) * (kHeight - 1) / kCells;
    // The border stays straight so that the grid covers the part; inner points follow folds.
    if (c > 0 && c < kCells && r > 0 && r < kCells)
        x += 20 * std::sin(r * 0.4), y += 14 * std::sin(c * 0.5);
    return {x, y};
}

void SetUpFill() {
    // Runs once for all benchmarks. A repeat would allocate the buffers and the grid again.
    static int ready = 0;
    if (ready) return;
    ready = 1;
    SetUiMetrics(1024, 768);
    // The size and the undo count come first, since the allocations that follow take no arguments.
    SetDrawingAreaSize(kWidth, kHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    s_Picture.resize(size_t(kWidth) * kHeight * 3);
    // The second term grows by one every 7777 bytes, which keeps the picture from being a plain
    // repeat of 256 byte values.
    for (size_t i = 0; i < s_Picture.size(); ++i)
        s_Picture[i] = uint8_t(i * 13 + i / 7777);
    ImageBuffer picture;
    picture.width = kWidth, picture.height = kHeight, picture.bitsPerPixel = 24;
    picture.stride = kWidth * 3, picture.bottomUp = 1, picture.bits = s_Picture.data();
    // This has to come before the part is filled in below, which writes into part 0's mask.
    ReadGridFile(picture, "/tmp/atelier_bench_no_drape_fill_grid.bmp");
    g_DrapeCurrentPart = 0;
    // Inclusive edges, hence the - 1; the mask next to it covers the same 5100 x 3300 pixels. With
    // the inside bit set everywhere, neither the fill nor the plain reference has a pixel to leave
    // out.
    g_DrapePartBox[0] = {0, 0, kWidth - 1, kHeight - 1};
    std::memset(g_DrapePartMask[0], kDrapeMaskInside, size_t(kWidth) * kHeight);
    size_t points = size_t(kCells + 1) * (kCells + 1);
    g_DrapePartGrid[0] = static_cast<DrapePoint*>(AllocOrWarn(points * sizeof(DrapePoint), 0));
    // These count cells, one fewer each way than the points stored.
    g_DrapeGridColumns[0] = g_DrapeGridRows[0] = kCells;
    for (int32_t r = 0; r <= kCells; ++r)
        for (int32_t c = 0; c <= kCells; ++c)
            g_DrapePartGrid[0][size_t(r) * (kCells + 1) + size_t(c)] = BentPoint(c, r);
    std::vector<uint8_t> pattern(size_t(kPatternSide) * kPatternSide * 3);
    // i / 768 is the row number, as a row has 256 x 3 = 768 bytes. Without it all rows would be
    // equal, since 768 x 5 = 3840 is a multiple of 256.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 5 + i / 768);
    LoadDrapePattern(pattern.data(), kPatternSide, kPatternSide, kPatternSide * 3, 1);
    // With smoothing off the fill is set against a reference that also takes single pattern pixels
    // without blending.
    g_DrapeSmoothen = 0;
    g_DrapeTileScaleX = g_DrapeTileScaleY = 100.0;
    AllocDrapeTextureMap();
}

void FillOnce() {
    // The tile is centred on the part: cx = 2550, cy = 1650 and h = 128 give columns 2422 to 2677
    // and rows 1522 to 1777, 256 each way with inclusive edges. The anchor rectangle and the
    // arguments of the fill must name the same tile.
    int32_t cx = kWidth / 2, cy = kHeight / 2, h = kPatternSide / 2;
    g_DrapeAnchorRect = {cx - h, cy - h, cx + h - 1, cy + h - 1};
    FillDrapePart(nullptr, cx - h, cy - h, cx + h - 1, cy + h - 1);
}

void BM_FillDrapePart(benchmark::State& state) {
    SetUpFill();
    for (auto _ : state)
        FillOnce();
}
BENCHMARK(BM_FillDrapePart)->Unit(benchmark::kMillisecond);

// The signed area spanned by two vectors; it is 0 when they are parallel, which the solver below
// uses to eliminate an unknown.
double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// The textbook inverse of the bilinear map of one cell: the (s, t) of X, or 0 when none lies
// in the cell.
int InverseBilinear(const DrapePoint& p00, const DrapePoint& p10, const DrapePoint& p01,
                    const DrapePoint& p11, double x, double y, double* s, double* t) {
    // The cell maps (u, v) to p00 + u e + v f + u v g. Here e runs along the column direction, f
    // along the row direction, and g is the twist, which is 0 for a parallelogram.
    double ex = p10.x - p00.x, ey = p10.y - p00.y, fx = p01.x - p00.x, fy = p01.y - p00.y;
    double gx = p00.x - p10.x - p01.x + p11.x, gy = p00.y - p10.y - p01.y + p11.y;
    double hx = x - p00.x, hy = y - p00.y;
    // From h - v f = u (e + v g), the cross product of both sides with e + v g removes u and
    // leaves k2 v² + k1 v + k0 = 0. For a unit square and h = (0.25, 0.5): k2 = 0, k1 = 1, k0 =
    // -0.5, so v = 0.5 and then u = 0.25.
    double k2 = Cross(gx, gy, fx, fy), k1 = Cross(ex, ey, fx, fy) + Cross(hx, hy, gx, gy);
    double k0 = Cross(hx, hy, ex, ey);
    double v;
    // Without a quadratic term the equation is linear, and the formula below would divide by
    // nearly 0.
    if (std::fabs(k2) < 1e-9) {
        v = -k0 / k1;
    } else {
        // A negative value means no real solution, so the point is not in this cell. Otherwise
        // there are two roots, and the second is tried when the first falls outside 0 to 1.
        double w = k1 * k1 - 4 * k0 * k2;
        if (w < 0) return 0;
        v = (-k1 - std::sqrt(w)) / (2 * k2);
        if (v < 0 || v > 1) v = (-k1 + std::sqrt(w)) / (2 * k2);
    }
    // u follows from the x components, or from the y components when the x divisor vanishes, as it
    // does where the cell's e direction is vertical at this v.
    double d = ex + gx * v;
    double u = std::fabs(d) > 1e-9 ? (hx - fx * v) / d : (hy - fy * v) / (ey + gy * v);
    // Both ends are included, so a point on an edge shared by two cells belongs to both and no
    // seam is left between them. The outputs are written only on success.
    if (u < 0 || u > 1 || v < 0 || v > 1) return 0;
    *s = u, *t = v;
    return 1;
}

// Every inside pixel of every cell's box carried by the inverse bilinear map into a regular
// plane of the same cell size, the pattern sampled there by wrapping, written into a fill.
void BM_PlainInverseBilinearReference(benchmark::State& state) {
    SetUpFill();
    std::vector<uint8_t> fill(size_t(kWidth) * kHeight * 3);
    const DrapePoint* grid = g_DrapePartGrid[0];
    // The size of a cell in the regular plane: 5100 / 33 = 154.5 by 3300 / 33 = 100.
    const double cw = double(kWidth) / kCells, ch = double(kHeight) / kCells;
    for (auto _ : state) {
        for (int32_t r = 0; r < kCells; ++r)
            for (int32_t c = 0; c < kCells; ++c) {
                const DrapePoint& p00 = grid[size_t(r) * (kCells + 1) + size_t(c)];
                const DrapePoint& p10 = grid[size_t(r) * (kCells + 1) + size_t(c + 1)];
                const DrapePoint& p01 = grid[size_t(r + 1) * (kCells + 1) + size_t(c)];
                const DrapePoint& p11 = grid[size_t(r + 1) * (kCells + 1) + size_t(c + 1)];
                // The cell's bounding box, widened by one pixel because the conversion to int
                // truncates, then clamped to the picture: a corner at 0 gives -1 and is raised to
                // 0.
                int32_t x0 = std::max(0, int32_t(std::min({p00.x, p01.x, p10.x, p11.x})) - 1);
                int32_t x1 =
                    std::min(kWidth - 1, int32_t(std::max({p00.x, p01.x, p10.x, p11.x})) + 1);
                int32_t y0 = std::max(0, int32_t(std::min({p00.y, p01.y, p10.y, p11.y})) - 1);
                int32_t y1 =
                    std::min(kHeight - 1, int32_t(std::max({p00.y, p01.y, p10.y, p11.y})) + 1);
                // Going from the highest y down walks the bottom-up planes forwards in memory.
                for (int32_t y = y1; y >= y0; --y) {
                    size_t row = size_t(kHeight - 1 - y) * kWidth;
                    for (int32_t x = x0; x <= x1; ++x) {
                        double s, t;
                        // The mask test comes first, so a pixel outside the part is never solved
                        // for. s and t hold values only when the solver returns 1.
                        if (!(g_DrapePartMask[0][row + size_t(x)] & kDrapeMaskInside) ||
                            !InverseBilinear(p00, p10, p01, p11, x, y, &s, &t))
                            continue;
                        // Rounded to the nearest pixel, then wrapped. Column 2 with s = 0.5 gives
                        // 2.5 x 154.5 = 386.4, so 386, and 386 % 256 = 130. The values are never
                        // negative, so % needs no correction.
                        int32_t u = int32_t(std::floor((c + s) * cw + 0.5)) % kPatternSide;
                        int32_t v = int32_t(std::floor((r + t) * ch + 0.5)) % kPatternSide;
                        const uint8_t* p =
                            g_DrapePattern + (size_t(kPatternSide - 1 - v) * kPatternSide + u) * 3;
                        std::memcpy(fill.data() + (row + size_t(x)) * 3, p, 3);
                    }
                }
            }
        benchmark::DoNotOptimize(fill.data());
    }
}
BENCHMARK(BM_PlainInverseBilinearReference)->Unit(benchmark::kMillisecond);

void BM_MagickBilinearDistortReference(benchmark::State& state) {
    SetUpFill();
    Magick::Image picture(size_t(kWidth), size_t(kHeight), "BGR", Magick::CharPixel,
                          s_Picture.data());
    const double w = kWidth - 1, h = kHeight - 1;
    // Four corners, each as source x, y and then target x, y: (0, 0) goes to (12, 9) and (5099, 0)
    // to (5084, 4). All four move inwards by different amounts, so the result is a true bilinear
    // warp and not a plain scaling.
    const double points[16] = {0, 0, 12, 9, w, 0, w - 15, 4, 0, h, 7, h - 11, w, h, w - 6, h - 5};
    for (auto _ : state) {
        // distort changes the image it is called on, so each iteration starts from a copy of the
        // undistorted picture.
        Magick::Image work = picture;
        work.distort(Magick::BilinearForwardDistortion, 16, points, false);
        benchmark::DoNotOptimize(work.columns());
    }
}
BENCHMARK(BM_MagickBilinearDistortReference)->Unit(benchmark::kMillisecond);

// The Drawing Area over the filled part, showing the draped picture in overlay mode 10.
void OpenView() {
    if (s_View) return;
    // The view benchmarks may be run without the fill benchmark, so the part is filled here before
    // the composite is built from it.
    SetUpFill();
    FillOnce();
    BuildDrapeComposite(-1);
    s_View = OpenBenchDrawArea();
    // The overlay only points at the composite and the mask, so both must stay allocated while the
    // view can still paint.
    g_OverlayBits = g_DrapeComposite;
    g_OverlayWidth = kWidth, g_OverlayHeight = kHeight, g_OverlayBytesPerPixel = 3;
    g_OverlayMask = g_DrapePartMask[0];
    g_OverlayMaskBit = kDrapeMaskOutline;
    // Right and bottom are exclusive here, 5100 and 3300, unlike the part box, which ends at 5099
    // and 3299.
    g_OverlayRect = {0, 0, kWidth, kHeight};
}

// The visible rectangle depends on the zoom level, so the two are always set together, level
// first.
void SetZoom(int32_t level) {
    g_ZoomLevel = level;
    g_VisibleRect = GetVisibleImageRect(s_View, 0, 0);
}

// Level and mode are set before the loop and the rectangle is the same for each caller, so two
// runs at one level differ only in the overlay mode. Afterwards the mode goes back to 1 for the
// benchmarks that follow.
void Refresh(benchmark::State& state, int32_t level, int32_t mode) {
    OpenView();
    SetZoom(level);
    g_OverlayMode = mode;
    Rect part = {0, 0, kWidth, kHeight};
    for (auto _ : state)
        RefreshImageRect(s_View, part);
    g_OverlayMode = 1;
}

void BM_Mode10FitRender(benchmark::State& state) {
    Refresh(state, 0, 10);
}
BENCHMARK(BM_Mode10FitRender)->Unit(benchmark::kMillisecond);

void BM_Mode1FitRefreshReference(benchmark::State& state) {
    Refresh(state, 0, 1);
}
BENCHMARK(BM_Mode1FitRefreshReference)->Unit(benchmark::kMillisecond);

void BM_Mode10OneToOneRender(benchmark::State& state) {
    Refresh(state, 1, 10);
}
BENCHMARK(BM_Mode10OneToOneRender)->Unit(benchmark::kMillisecond);

void BM_Mode1OneToOneRefreshReference(benchmark::State& state) {
    Refresh(state, 1, 1);
}
BENCHMARK(BM_Mode1OneToOneRefreshReference)->Unit(benchmark::kMillisecond);

// Tool state 16 at fit: each move over the fill shows the tile shifted under the cursor.
void BM_ShiftTileMove(benchmark::State& state) {
    OpenView();
    SetZoom(0);
    g_OverlayMode = 10;
    g_DrapeViewWindow = s_View;
    g_ToolState = 16;
    int32_t k = 0;
    for (auto _ : state) {
        // x runs over 300 to 363 and y over 300 to 331, so every move differs from the last: k =
        // 63 gives (363, 331) and k = 64 is back at (300, 300). A repeated position might leave
        // nothing to redraw.
        int32_t x = 300 + (k & 63), y = 300 + (k & 31);
        ++k;
        DrapingProc(s_View, WM_MOUSEMOVE, 0, MakeLParam(x, y));
    }
    // Only the posted hint is taken off: a peek of every message would keep finding the
    // view's paint, which only dispatching clears, and never end.
    Message m;
    while (PeekMessage(&m, nullptr, UM_LEFT_HINT, UM_LEFT_HINT, true)) {
    }
    // Both are globals the other benchmarks would otherwise inherit.
    g_ToolState = 0;
    g_OverlayMode = 1;
}
BENCHMARK(BM_ShiftTileMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Must precede PlatformInit to have an effect. The final 0 keeps a value already set in the
    // environment; otherwise the benchmark runs without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!PlatformInit(argc, argv)) return 1;
    Magick::InitializeMagick(nullptr);
    // ImageMagick is held to one thread, so the ratio does not change with the number of cores.
    Magick::ResourceLimits::thread(1);
    // A name may appear in several pairs: the fill has two references, and the mode 1 refresh at
    // fit serves both the mode 10 render and the tile shift. Names are matched as strings and must
    // follow any renaming of the functions.
    RunWithRatios({{"BM_FillDrapePart", "BM_PlainInverseBilinearReference"},
                   {"BM_FillDrapePart", "BM_MagickBilinearDistortReference"},
                   {"BM_Mode10FitRender", "BM_Mode1FitRefreshReference"},
                   {"BM_Mode10OneToOneRender", "BM_Mode1OneToOneRefreshReference"},
                   {"BM_ShiftTileMove", "BM_Mode1FitRefreshReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

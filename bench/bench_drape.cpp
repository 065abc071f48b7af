// The Draping manager with 26 parts on a 6000 x 4000 picture: its repaint, against a memcpy of
// the picture (what building one draped copy costs); and reading that picture's grid file,
// against a plain read of the same bytes. The grid editor on that picture: an Area click (the
// mask view refreshed) against a memcpy of the part box, the fill of a 3000 x 3000 outline
// against a plain even-odd scanline fill, and a Reshape click (the 33 x 33 mesh drawn again)
// against one refresh of the part box.
#include "drape/drape_editor_state.h"
#include "drape/drape_grid_editor.h"
#include "drape/drape_grid_file.h"
#include "drape/drape_manager.h"
#include "drape/drape_mask_draw.h"
#include "drape/drape_state.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/ui_metrics.h"

#include "platform/app.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include "bench_ratio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Rows are 6000 x 3 = 18000 bytes with no padding, and the picture is 72,000,000 bytes. A part's
// mask has one byte per pixel, 24,000,000 in all. The benchmarks share one picture and one set of
// masks held in globals, so what one of them changes there stays for those that run after it.
constexpr int32_t kWidth = 6000, kHeight = 4000;

std::string GridPath() {
    return "/tmp/atelier_bench_drape.bmp";
}

// A picture with 26 parts, each outlined by a rectangle of its own, and its grid file.
void SetUpParts() {
    // Each benchmark calls this, and the library may run a benchmark function several times, so
    // the work is done on the first call and later calls return at once.
    static int ready = 0;
    if (ready) return;
    ready = 1;
    SetUiMetrics(1024, 768);
    std::vector<uint8_t> bits(size_t(kWidth) * kHeight * 3);
    // The product wraps at 256, so neighbouring bytes differ: byte 36 is 252 and byte 37 is 259 -
    // 256 = 3.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(i * 7);
    ImageBuffer picture;
    // The descriptor only points into the local vector, which must therefore outlive the
    // ReadGridFile call. Bottom-up means the first row in memory is the lowest of the image, so
    // image row y lies at memory row kHeight - 1 - y.
    picture.width = kWidth, picture.height = kHeight, picture.bitsPerPixel = 24;
    picture.stride = kWidth * 3, picture.bottomUp = 1, picture.bits = bits.data();
    // The path differs from GridPath(), so a grid file left behind by an interrupted run is not
    // the one asked for here.
    ReadGridFile(picture, "/tmp/atelier_bench_no_grid_file.bmp");
    // This ends only because each AddDrapePart raises g_DrapePartCount; parts that already exist
    // are counted in.
    while (g_DrapePartCount < DRAPE_MAX_PARTS)
        AddDrapePart();
    // Rows count from the bottom here, as in the masks. Part 0 spans columns 100 to 250 and rows
    // 100 to 2100; part 25 spans columns 5100 to 5250 and rows 1350 to 3350, still inside 6000 x
    // 4000. Each part starts 200 columns after the one before, so 49 free columns lie between
    // neighbours. Larger steps need this checked again, as the writes below have no bounds test.
    for (int32_t p = 0; p < DRAPE_MAX_PARTS; ++p) {
        uint8_t* m = g_DrapePartMask[p];
        int32_t left = 100 + p * 200, right = left + 150, bottom = 100 + p * 50,
                top = bottom + 2000;
        for (int32_t x = left; x <= right; ++x)
            m[size_t(bottom) * kWidth + x] = m[size_t(top) * kWidth + x] = 1;
        for (int32_t row = bottom; row <= top; ++row)
            m[size_t(row) * kWidth + left] = m[size_t(row) * kWidth + right] = 1;
    }
    // Written last, so that the file holds the outlines just drawn. Both file reading benchmarks
    // need it on disk.
    WriteGridFile(GridPath());
}

// The first UpdateWindow comes before the loop, so whatever the first paint has to build is not
// timed and the loop sees plain repaints.
void BM_ManagerRepaintWith26Parts(benchmark::State& state) {
    SetUpParts();
    g_DrapeWindow = CreateMap3DManagerWindow(nullptr);
    UpdateWindow(g_DrapeWindow);
    for (auto _ : state) {
        // A null rectangle marks the whole client area. UpdateWindow then paints at once instead
        // of leaving it to a message loop, which keeps the paint inside the timed iteration.
        InvalidateRect(g_DrapeWindow, nullptr, false);
        UpdateWindow(g_DrapeWindow);
    }
    // The window's destruction would release the picture the other benchmarks use.
    SetWindowProc(g_DrapeWindow, DefWindowProc);
    DestroyWindow(g_DrapeWindow);
    g_DrapeWindow = nullptr;
}
BENCHMARK(BM_ManagerRepaintWith26Parts)->Unit(benchmark::kMillisecond);

// The first repaint after a change rebuilds the draped picture and the four shown thumbnails.
void BM_ManagerRepaintAfterAChange(benchmark::State& state) {
    SetUpParts();
    g_DrapeWindow = CreateMap3DManagerWindow(nullptr);
    for (auto _ : state) {
        // The change is noted anew in every iteration; with a single note before the loop, only
        // the first repaint would have to rebuild.
        NoteDrapePartsChanged();
        InvalidateRect(g_DrapeWindow, nullptr, false);
        UpdateWindow(g_DrapeWindow);
    }
    // The procedure must be replaced before DestroyWindow, because the destruction messages are
    // delivered during that call.
    SetWindowProc(g_DrapeWindow, DefWindowProc);
    DestroyWindow(g_DrapeWindow);
    g_DrapeWindow = nullptr;
}
BENCHMARK(BM_ManagerRepaintAfterAChange)->Unit(benchmark::kMillisecond);

void BM_PictureMemcpyReference(benchmark::State& state) {
    SetUpParts();
    size_t bytes = size_t(kWidth) * kHeight * 3;
    std::vector<uint8_t> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), g_DrapePicture, bytes);
        // Nobody reads the copy, so without this the compiler would be free to drop the memcpy.
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PictureMemcpyReference)->Unit(benchmark::kMillisecond);

// Opening and closing the file are timed too, as they are in the plain read it is compared with.
void BM_ReadGridFile(benchmark::State& state) {
    SetUpParts();
    std::string name = DrapeGridFileName(GridPath());
    for (auto _ : state) {
        FILE* file = std::fopen(name.c_str(), "rb");
        FileByteSource source(file);
        std::vector<DrapeStagedPart> parts;
        // The size passed is that of the picture the file was written for. A refusal marks the run
        // as failed, but the rest of this iteration still closes the file and frees the parts.
        if (!StageDrapeGridFile(&source, kWidth, kHeight, &parts)) state.SkipWithError("refused");
        std::fclose(file);
        // The staged parts are not put to use, so they are released in each iteration to keep
        // memory from growing with the iteration count.
        FreeDrapeStagedParts(&parts);
    }
}
BENCHMARK(BM_ReadGridFile)->Unit(benchmark::kMillisecond);

void BM_PlainReadReference(benchmark::State& state) {
    SetUpParts();
    std::string name = DrapeGridFileName(GridPath());
    for (auto _ : state) {
        int fd = open(name.c_str(), O_RDONLY);
        // Seeking to the end gives the file size; the second seek goes back so that the reads
        // start at byte 0.
        off_t size = lseek(fd, 0, SEEK_END);
        lseek(fd, 0, SEEK_SET);
        // A plain new[] leaves the bytes uninitialised. A vector would zero them first and add
        // that time to the reference.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(size)]);
        size_t done = 0;
        // One read may return fewer bytes than asked for, so the loop goes on from where it
        // stopped: after 3 of 10 bytes it asks for 7 more at offset 3. End of file or an error
        // ends it.
        while (done < size_t(size)) {
            ssize_t n = read(fd, bytes.get() + done, size_t(size) - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        close(fd);
        benchmark::DoNotOptimize(bytes.get());
    }
}
BENCHMARK(BM_PlainReadReference)->Unit(benchmark::kMillisecond);

// ---- The grid editor's clicks ----------------------------------------------------------------

constexpr int32_t kAreaPart = 5, kOutlinePart = 6, kMeshPart = 7, kMeshCells = 33;
// Part 5 from SetUpParts in image rows, which count from the top: columns 100 + 5 x 200 = 1100 to
// 1250, and mask rows 350 to 2350, which become 3999 - 2350 = 1649 to 3999 - 350 = 3649. All four
// edges are inclusive. The box must follow any change to that layout.
constexpr Rect kAreaPartBox = {1100, 1649, 1250, 3649};
// Inclusive edges, so 4999 - 2000 + 1 = 3000 columns and as many rows.
constexpr Rect kMeshBox = {2000, 500, 4999, 3499};
WindowHandle s_EditorView = nullptr;

LRESULT EditorParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// The Drawing Area at fit over the picture, the grid editor's mask view shown on it.
void OpenEditorView() {
    // The window doubles as the flag that the set-up is done, so the buffers below are allocated
    // once.
    if (s_EditorView) return;
    SetUpParts();
    // The allocations below take no arguments, so the drawing size and the undo count have to be
    // set before them.
    SetDrawingAreaSize(5100, 3300);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    WindowClass cls;
    cls.name = "DrapeEditorBenchParent";
    cls.proc = EditorParentProc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = cls.name;
    p.style = WS_POPUP | WS_VISIBLE;
    p.width = 1280, p.height = 1024;
    s_EditorView = CreateDrawArea(CreateWindow(p), 0, 0, 1280, 1024);
    // Zoom level 0 is fit. The visible rectangle is worked out after the level is set, so that it
    // belongs to that level.
    g_ZoomLevel = 0;
    g_VisibleRect = GetVisibleImageRect(s_EditorView, 0, 0);
    g_DrapeViewWindow = s_EditorView;
    g_DrapeShapeSpans = AllocShapeSpans();
    g_DrapeMaskView = AllocDrapeMask();
    g_DrapePartBox[kAreaPart] = kAreaPartBox;
}

// Makes the part current and copies its whole mask into the separate view plane before showing it.
// OpenEditorView must have run, since it allocates that plane. The callers do this before their
// timed loops, so the 24,000,000-byte copy is not measured.
void PickPart(int32_t part) {
    g_DrapeCurrentPart = part;
    std::memcpy(g_DrapeMaskView, g_DrapePartMask[part], size_t(kWidth) * kHeight);
    ShowDrapeMaskView(kDrapeMaskOutline);
}

// The first window point that shows image point `image` or one right of and below it; -1 when
// the view shows none (the picture reaches past the 5100 x 3300 image).
Point WindowPointOf(Point image) {
    // At fit, 1280 window columns show 5100 image columns, so one window step skips about four
    // image points and an exact match could be missed; hence the >= test. The scan may make
    // 1,310,720 conversions, so it belongs outside the timed loops.
    for (int32_t wy = 0; wy < 1024; ++wy)
        for (int32_t wx = 0; wx < 1280; ++wx) {
            Point p = WindowToImagePoint(s_EditorView, wx, wy);
            if (p.x >= image.x && p.y >= image.y) return {wx, wy};
        }
    return {-1, -1};
}

// State 4: each click adds an Area piece inside the part box and refreshes the mask view.
void BM_AreaClickWith26Parts(benchmark::State& state) {
    OpenEditorView();
    PickPart(kAreaPart);
    g_ToolState = 4;
    // Both targets lie inside the part box. The box reaches down to row 3649 but the image has
    // only 3300 rows, so the lower target stays at 3250.
    Point a = WindowPointOf({1120, 1700}), b = WindowPointOf({1230, 3250});
    if (a.x < 0 || b.x < 0) state.SkipWithError("click outside the view");
    // The last point starts at a in image coordinates and the first click goes to b, so even the
    // first piece runs the long way between the two.
    g_DrapeAreaLastPoint = WindowToImagePoint(s_EditorView, a.x, a.y);
    g_DrapeAreaBox = {kAreaPartBox.left, kAreaPartBox.top, kAreaPartBox.right, kAreaPartBox.bottom};
    int32_t k = 0;
    for (auto _ : state) {
        // An even k picks b and an odd one a, so no click falls on the point before it.
        Point w = k++ & 1 ? a : b;
        // Starting over one short of the limit means a click finds at most DRAPE_MAX_AREA_SEGMENTS
        // - 2 pieces in the table and has room for its own.
        if (g_DrapeAreaSegmentCount >= DRAPE_MAX_AREA_SEGMENTS - 1) g_DrapeAreaSegmentCount = 0;
        DrapingProc(s_EditorView, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(w.x, w.y));
    }
    // The tool state and the pieces are globals, so they are put back for the benchmarks that
    // follow.
    g_ToolState = 0;
    g_DrapeAreaSegmentCount = 0;
}
BENCHMARK(BM_AreaClickWith26Parts)->Unit(benchmark::kMillisecond);

void BM_PartBoxMemcpyReference(benchmark::State& state) {
    OpenEditorView();
    const Rect& r = kAreaPartBox;
    // 151 columns of 3 bytes make 453 bytes a row, and 2001 rows make 906,453 bytes in all.
    size_t rowBytes = size_t(r.right - r.left + 1) * 3;
    std::vector<uint8_t> copy(rowBytes * size_t(r.bottom - r.top + 1));
    for (auto _ : state) {
        // The box is narrower than the picture, so each row is copied by itself. Image row 1649 is
        // read from memory row 3999 - 1649 = 2350.
        for (int32_t y = r.top; y <= r.bottom; ++y)
            std::memcpy(copy.data() + size_t(y - r.top) * rowBytes,
                        g_DrapePicture + (size_t(kHeight - 1 - y) * kWidth + size_t(r.left)) * 3,
                        rowBytes);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PartBoxMemcpyReference)->Unit(benchmark::kMillisecond);

// A 3000 x 3000 ellipse as a closed polygon of 720 corners.
std::vector<DrapePoint> EllipseCorners() {
    std::vector<DrapePoint> corners;
    for (int k = 0; k < 720; ++k) {
        // Half a degree per corner, which gives sides about 13 pixels long. With centre (1600,
        // 2000) and both half axes 1499.5, x runs from 100.5 to 3099.5 and y from 500.5 to 3499.5,
        // within the box 100, 500, 3100, 3500 that the fill is given.
        double a = k * M_PI / 360;
        corners.push_back({1600 + 1499.5 * std::cos(a), 2000 + 1499.5 * std::sin(a)});
    }
    return corners;
}

// Walks each side in steps shorter than one pixel, so the plotted outline has no gaps. Corners
// must lie inside the picture, as nothing is clipped.
void PlotOutline(uint8_t* mask, const std::vector<DrapePoint>& corners) {
    for (size_t k = 0; k < corners.size(); ++k) {
        // The modulo joins the last corner, 719, back to corner 0 and so closes the polygon.
        const DrapePoint &a = corners[k], &b = corners[(k + 1) % corners.size()];
        // A side 13.1 wide and 0.1 high gets 14 steps of about 0.94 pixels. The added 1 also keeps
        // the divisor below from being 0 when two corners coincide.
        int32_t steps = int32_t(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
        for (int32_t i = 0; i <= steps; ++i) {
            int32_t x = int32_t(a.x + (b.x - a.x) * i / steps + 0.5);
            int32_t y = int32_t(a.y + (b.y - a.y) * i / steps + 0.5);
            mask[size_t(kHeight - 1 - y) * kWidth + size_t(x)] |= kDrapeMaskOutline;
        }
    }
}

void BM_FillAreaInterior3000(benchmark::State& state) {
    OpenEditorView();
    g_DrapeCurrentPart = kOutlinePart;
    // Removes the part's rectangle from SetUpParts, and whatever an earlier run of this benchmark
    // left, before the outline is plotted. The mask is not cleared between iterations.
    std::memset(g_DrapePartMask[kOutlinePart], 0, size_t(kWidth) * kHeight);
    PlotOutline(g_DrapePartMask[kOutlinePart], EllipseCorners());
    for (auto _ : state)
        FillAreaInterior(100, 500, 3100, 3500);
}
BENCHMARK(BM_FillAreaInterior3000)->Unit(benchmark::kMillisecond);

// Per row, the crossings of the polygon's edges sorted, and the runs between pairs marked.
void BM_EvenOddScanlineReference(benchmark::State& state) {
    OpenEditorView();
    std::vector<DrapePoint> corners = EllipseCorners();
    std::vector<uint8_t> plane(size_t(kWidth) * kHeight);
    // Declared outside the loops because clear() keeps the capacity, so rows do not allocate
    // again.
    std::vector<double> crossings;
    for (auto _ : state) {
        for (int32_t y = 500; y <= 3500; ++y) {
            crossings.clear();
            for (size_t k = 0; k < corners.size(); ++k) {
                const DrapePoint &a = corners[k], &b = corners[(k + 1) % corners.size()];
                // An edge counts when exactly one end lies below row y. For y = 2000, a side from
                // 1990 to 2000 does not count and the next one from 2000 to 2010 does, so a corner
                // on the row gives one crossing, not two. Level sides never pass the test, which
                // keeps the division from being by 0.
                if ((a.y > y) != (b.y > y))
                    crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            uint8_t* row = plane.data() + size_t(kHeight - 1 - y) * kWidth;
            // The sorted crossings are taken in pairs: 500.7 and 900.2 mark pixels 500 to 900. Row
            // 500 lies outside the polygon, has no crossings and marks nothing.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                for (int32_t x = int32_t(crossings[i]); x <= int32_t(crossings[i + 1]); ++x)
                    row[x] |= kDrapeMaskInside;
        }
        benchmark::DoNotOptimize(plane.data());
    }
}
BENCHMARK(BM_EvenOddScanlineReference)->Unit(benchmark::kMillisecond);

void SetUpMeshPart() {
    static int ready = 0;
    // A second pass would allocate another grid and lose the pointer to the first.
    if (ready) return;
    ready = 1;
    g_DrapePartBox[kMeshPart] = kMeshBox;
    // 33 cells a side need 34 points a side, 1156 in all. The column and row counts set below are
    // cells, not points.
    size_t points = size_t(kMeshCells + 1) * (kMeshCells + 1);
    g_DrapePartGrid[kMeshPart] =
        static_cast<DrapePoint*>(AllocOrWarn(points * sizeof(DrapePoint), 0));
    g_DrapeGridColumns[kMeshPart] = g_DrapeGridRows[kMeshPart] = kMeshCells;
    // Points are stored row by row, evenly spaced 2999 / 33 = 90.9 apart. Point (16, 16) is entry
    // 16 x 34 + 16 = 560, at about (3454, 1954). Multiplying before dividing makes the last column
    // and row land exactly on the box edge.
    const Rect& b = kMeshBox;
    for (int32_t r = 0; r <= kMeshCells; ++r)
        for (int32_t c = 0; c <= kMeshCells; ++c)
            g_DrapePartGrid[kMeshPart][size_t(r) * (kMeshCells + 1) + size_t(c)] = {
                b.left + double(c) * (b.right - b.left) / kMeshCells,
                b.top + double(r) * (b.bottom - b.top) / kMeshCells};
}

// State 8: each click puts the dragged grid point down and draws the mesh again.
void BM_ReshapeClick33x33(benchmark::State& state) {
    OpenEditorView();
    SetUpMeshPart();
    PickPart(kMeshPart);
    g_ToolState = 8;
    g_DrapeDragGridIndex = {16, 16};
    // Points 15 and 17 lie at about 3363 and 3545 across, 1863 and 2045 down. Both targets stay
    // between them, so moving point 16 does not fold the mesh over its neighbours.
    Point a = WindowPointOf({3480, 1980}), b = WindowPointOf({3530, 2030});
    if (a.x < 0 || b.x < 0) state.SkipWithError("click outside the view");
    int32_t k = 0;
    for (auto _ : state) {
        Point w = k++ & 1 ? a : b;
        DrapingProc(s_EditorView, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(w.x, w.y));
    }
    g_ToolState = 0;
}
BENCHMARK(BM_ReshapeClick33x33)->Unit(benchmark::kMillisecond);

void BM_PartBoxRefreshReference(benchmark::State& state) {
    OpenEditorView();
    SetUpMeshPart();
    PickPart(kMeshPart);
    // The box has inclusive edges while the refresh takes an exclusive right and bottom, hence the
    // + 1 on both.
    const Rect& b = kMeshBox;
    for (auto _ : state)
        RefreshImageRect(s_EditorView, {b.left, b.top, b.right + 1, b.bottom + 1});
}
BENCHMARK(BM_PartBoxRefreshReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The windows the benchmarks create need the platform, so this comes before any of them runs.
    if (!PlatformInit(argc, argv)) return 1;
    // Each benchmark is paired by name with its reference. The names are plain strings, so
    // renaming a benchmark function means changing it here too.
    RunWithRatios({{"BM_ManagerRepaintWith26Parts", "BM_PictureMemcpyReference"},
                   {"BM_ManagerRepaintAfterAChange", "BM_PictureMemcpyReference"},
                   {"BM_ReadGridFile", "BM_PlainReadReference"},
                   {"BM_AreaClickWith26Parts", "BM_PartBoxMemcpyReference"},
                   {"BM_FillAreaInterior3000", "BM_EvenOddScanlineReference"},
                   {"BM_ReshapeClick33x33", "BM_PartBoxRefreshReference"}});
    benchmark::Shutdown();
    // The grid file goes only after all benchmarks have run, as two of them open it anew in every
    // iteration.
    std::remove(DrapeGridFileName(GridPath()).c_str());
    // The manager benchmarks keep their windows from releasing the picture, so it is released
    // here.
    FreeDrapePicture();
    PlatformShutdown();
    return 0;
}

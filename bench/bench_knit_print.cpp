// Knit print and checks at their goals' sizes: an A4 graph page at 300 dpi of a 200 x 200 frame
// against QPainter filling and outlining the same cells on a QImage, and one page of a
// printout 16 pages large; the float check of a random 1000 x 1000 frame against a loop
// reading each pixel once; 10 columns inserted into it against memmove of the three planes.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "knit/knit_checks.h"
#include "knit/knit_graph_page.h"
#include "knit/knit_insert.h"
#include "knit/knit_planes.h"
#include "knit/knit_print_pages.h"
#include "knit/knit_settings.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_undo.h"

#include "platform/app.h"

#include "bench_knit_image.h"
#include "bench_ratio.h"

#include <QImage>
#include <QPainter>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t kSide = 1000;
// At 300 dots per inch these 2409 x 3306 pixels are 8.03 x 11.02 inches, less than the 2480 x 3508
// pixels of a whole A4 sheet.
constexpr KnitPrintTarget kA4 = {300, 300, 2409, 3306};
constexpr double kSpi = 8.0, kRpi = 11.43;

// The body runs once however many benchmarks call it, so they share one image. The fixed seed
// gives the same pixels in each run of the program.
void SetUpKnitImage() {
    static int ready = 0;
    if (ready) return;
    AllocKnitImage(kSide);
    std::mt19937 random(11);
    for (size_t i = 0; i < size_t(kSide) * kSide; ++i) {
        // One 32-bit draw serves a whole pixel: bits 0 to 23 are the colour, bit 24 the stitch.
        // With 2^24 possible colours, neighbours almost never match.
        uint32_t c = random();
        g_ImageBits[3 * i] = uint8_t(c), g_ImageBits[3 * i + 1] = uint8_t(c >> 8);
        g_ImageBits[3 * i + 2] = uint8_t(c >> 16);
        g_KnitStitchPlane[i] = uint8_t(c >> 24) & 1;
    }
    FillFloatColourCheckSubCommands(FloatColourCheckSubCommands);
    FillInsertStitchSubCommands(InsertStitchSubCommands);
    ready = 1;
}

// Right and bottom are exclusive: a side of 1000 covers columns 0 to 999. The set-up comes first
// because it allocates the frame plane.
void UseFrame(int32_t side) {
    SetUpKnitImage();
    g_FrameRect = {0, 0, side, side};
    MarkFrameBorder(0, 0, side, side);
}

const GraphPageStyle kStyle = {1, 300, 1, 2, 5};

void BM_RenderGraphPage(benchmark::State& state) {
    UseFrame(200);
    g_GraphFilledSquares = 1;
    GraphLayout g = FitGraphToPages(kA4, kSpi, kRpi, 200, 200, 1, 1);
    for (auto _ : state) {
        KnitPagePicture page;
        if (!RenderGraphTile(&page, {0, 0, kA4.pageWidth, kA4.pageHeight}, g, kStyle))
            return state.SkipWithError("no page");
        benchmark::DoNotOptimize(page.view.bits);
        FreeKnitPagePicture(&page);
    }
}
BENCHMARK(BM_RenderGraphPage)->Unit(benchmark::kMillisecond);

// A page inside a printout of 4 x 4 pages: only its own cells are walked.
void BM_RenderOneOf16GraphPages(benchmark::State& state) {
    UseFrame(200);
    // The graph is one inch short of four pages each way: 4 * 2409 / 300 - 1 = 31.12 inches by 4 *
    // 3306 / 300 - 1 = 43.08.
    GraphLayout g = GraphToInches(kA4, 200, 200, 4 * 2409 / 300.0 - 1, 4 * 3306 / 300.0 - 1);
    // The second page across and down, an inner one of the 16, as large as the tile
    // BM_RenderGraphPage draws, so the two times compare pages of equal size.
    Rect tile = {2409, 3306, 2 * 2409, 2 * 3306};
    g_GraphFilledSquares = 1;
    for (auto _ : state) {
        KnitPagePicture page;
        if (!RenderGraphTile(&page, tile, g, kStyle)) return state.SkipWithError("no page");
        benchmark::DoNotOptimize(page.view.bits);
        FreeKnitPagePicture(&page);
    }
}
BENCHMARK(BM_RenderOneOf16GraphPages)->Unit(benchmark::kMillisecond);

void BM_QPainterCellsReference(benchmark::State& state) {
    UseFrame(200);
    GraphLayout g = FitGraphToPages(kA4, kSpi, kRpi, 200, 200, 1, 1);
    for (auto _ : state) {
        QImage page(kA4.pageWidth, kA4.pageHeight, QImage::Format_RGB888);
        page.fill(Qt::white);
        QPainter p(&page);
        p.setPen(QPen(Qt::black, 1));
        double y = g.my;
        // Positions add up as doubles and are cut to whole pixels only for the rectangle, so
        // rounding does not pile up: with g.mx 0 and g.cw 11.5 the cells start at 0, 11, 23 and
        // 34.
        for (int32_t j = 0; j < 200; ++j, y += g.ch) {
            double x = g.mx;
            for (int32_t i = 0; i < 200; ++i, x += g.cw) {
                const uint8_t* c = g_ImageBits + ImagePixelIndex(i, j) * 3;
                QRect cell(int(x), int(y), int(g.cw), int(g.ch));
                // Pixels are stored blue, green, red, while QColor takes red first.
                p.fillRect(cell, QColor(c[2], c[1], c[0]));
                p.drawRect(cell);
            }
        }
        p.end();
        benchmark::DoNotOptimize(page.bits());
    }
}
BENCHMARK(BM_QPainterCellsReference)->Unit(benchmark::kMillisecond);

void BM_FloatCheck(benchmark::State& state) {
    UseFrame(kSide);
    std::vector<int32_t> marks(kSide);
    g_CheckRowMarks = marks.data();
    FloatColourCheckSubCommands[1].state = 0; // the float check
    FloatColourCheckSubCommands[2].state = 1;
    g_MaxFloatNumber = 99;
    for (auto _ : state) {
        std::fill(marks.begin(), marks.end(), 0);
        ScanCheckRows();
        benchmark::DoNotOptimize(marks.data());
    }
    // The vector dies with this call, so the global must not keep pointing at it.
    g_CheckRowMarks = nullptr;
}
BENCHMARK(BM_FloatCheck)->Unit(benchmark::kMillisecond);

void BM_ReadEachPixelReference(benchmark::State& state) {
    UseFrame(kSide);
    for (auto _ : state) {
        // 64 bits, since a million values of up to 2^24 - 1 can add up to about 1.7e13.
        uint64_t sum = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            const uint8_t* p = g_ImageBits + ImagePixelIndex(0, y) * 3;
            for (int32_t x = 0; x < kSide; ++x, p += 3)
                sum += uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadEachPixelReference)->Unit(benchmark::kMillisecond);

void BM_InsertColumns(benchmark::State& state) {
    UseFrame(kSide);
    // Row 0 and column 0 stay outside the frame, which is why the reference loop starts at y = 1.
    // Nothing is put back between passes.
    g_FrameRect = {1, 1, kSide, kSide};
    g_InsertStitchCount = 10;
    for (auto _ : state)
        InsertStitchColumns(500);
}
BENCHMARK(BM_InsertColumns)->Unit(benchmark::kMillisecond);

void BM_MemmoveThreePlanesReference(benchmark::State& state) {
    UseFrame(kSide);
    size_t n = size_t(kSide) * kSide;
    std::vector<uint8_t> colour(g_ImageBits, g_ImageBits + 3 * n), stitch(n), value(2 * n);
    for (auto _ : state) {
        // Moves columns 500 to 989 of a row to 510 to 999: 1470 colour, 490 stitch and 980 value
        // bytes. The ranges overlap, so memcpy would not do. Working on copies leaves the shared
        // image alone.
        for (int32_t y = 1; y < kSide; ++y) {
            size_t row = size_t(y) * kSide;
            std::memmove(&colour[3 * (row + 510)], &colour[3 * (row + 500)], 3 * (kSide - 510));
            std::memmove(&stitch[row + 510], &stitch[row + 500], kSide - 510);
            std::memmove(&value[2 * (row + 510)], &value[2 * (row + 500)], 2 * (kSide - 510));
        }
        benchmark::DoNotOptimize(value.data());
    }
}
BENCHMARK(BM_MemmoveThreePlanesReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // The first name of a pair is measured against the second. They are the registered names, so a
    // renamed benchmark has to be renamed here too.
    RunWithRatios({{"BM_RenderGraphPage", "BM_QPainterCellsReference"},
                   {"BM_RenderOneOf16GraphPages", "BM_RenderGraphPage"},
                   {"BM_FloatCheck", "BM_ReadEachPixelReference"},
                   {"BM_InsertColumns", "BM_MemmoveThreePlanesReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// Vector Mode's files, fills and print tiles against same-run references: the composite fill
// against a plain scan-line fill over the same composite, the raster block's save and read
// against ImageMagick writing and reading the same pixels as 24-bit PCX, and one 600-dpi
// print tile with 2,000 objects against QPainter drawing them into a QImage of the tile.
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/byte_source.h"
#include "file/print_job.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "layer/pattern_layer_block.h"
#include "layer/vector_fill.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_print.h"
#include "shell/alloc.h"

#include "bench_ratio.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "platform/print.h"

#include <Magick++.h>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kObjects = 2000;
constexpr int32_t kPrinterDpi = 600;
constexpr int32_t kTileSide = 1500; // image pixels at 300 dpi: 3000 printer pixels

// Sets up the state the Vector Mode benchmarks share. Image size and resolution go into the
// globals first, because the allocation calls that follow take no size of their own. The object
// layer is set up before the mode is entered. LeaveVectorImage undoes all this.
void EnterVectorImage() {
    g_ImageWidth = kDefaultImageWidth;
    g_ImageHeight = kDefaultImageHeight;
    g_Resolution = kDefaultResolution;
    g_TransparentColour = MakeColour(255, 255, 255);
    AllocImageBuffers();
    AllocFramePlane();
    SetUndoCountSetting(1);
    AllocUndoLevels();
    InitObjectLayer(kObjectLayerSlot, "");
    EnterVectorMode();
}

// Must follow each EnterVectorImage, so that the next benchmark starts from the same state. A
// layer's objects and buffers are freed before its record is cleared, since clearing first would
// lose the pointers to them. Setting g_VectorModeFirstEntry back to 1 makes the next entry count
// as a first one again.
void LeaveVectorImage() {
    LeaveVectorMode();
    for (LayerRecord& l : g_LayerTable) {
        FreeObjectList(&l);
        FreeLayerBuffers(&l);
        l = {};
    }
    g_VectorModeFirstEntry = 1;
    g_WorkMode = kWorkModeNormal;
    FreeUndoLevels();
    FreeImageBuffers();
}

// --- fills ---

uint32_t CompositeValue(size_t at) {
    return GetVectorCompositePixel(at);
}

// A 4-connected scan-line fill of the composite's one-colour area, painting the base.
void ScanLineFillComposite(int32_t x0, int32_t row0, uint32_t paint, std::vector<Point>* stack) {
    int32_t w = g_ImageWidth, h = g_ImageHeight;
    uint32_t target = CompositeValue(size_t(row0) * w + x0);
    // Painted pixels are told from unpainted ones only by no longer matching the target. With
    // paint equal to target they would go on matching and the loop would never end.
    if (target == paint) return;
    // Reads the composite live, so a span painted into the base stops matching at once. That
    // serves as the visited mark, and no separate map is kept.
    auto in = [&](int32_t x, int32_t row) { return CompositeValue(size_t(row) * w + x) == target; };
    stack->assign(1, {x0, row0});
    while (!stack->empty()) {
        Point s = stack->back();
        stack->pop_back();
        // A point pushed earlier may have been painted since, as part of a span reached from
        // another row.
        if (!in(s.x, s.y)) continue;
        int32_t left = s.x, right = s.x;
        while (left > 0 && in(left - 1, s.y))
            --left;
        while (right < w - 1 && in(right + 1, s.y))
            ++right;
        // Both ends belong to the span: left 10 and right 20 paint 11 pixels.
        FillPixels24(g_ImageBits + (size_t(s.y) * w + left) * 3, size_t(right - left + 1), paint);
        for (int32_t row : {s.y - 1, s.y + 1}) {
            if (row < 0 || row >= h) continue;
            for (int32_t x = left; x <= right; ++x) {
                if (!in(x, row)) continue;
                stack->push_back({x, row});
                // Skips to the end of the run, so that one run pushes one seed. With a span of 10
                // to 20 and a matching run of 12 to 15, 12 is pushed, x stops at 15 and the outer
                // loop goes on at 16. A run reaching past right is widened when its seed is
                // popped.
                while (x < right && in(x + 1, row))
                    ++x;
            }
        }
    }
}

// The whole 16.8-Mpx base is one colour; each run paints it the other of two colours.
void SetPaint(int64_t run) {
    // Run 0 paints 20, run 1 paints 10, and so on. If the colour stayed the same, the second run
    // would find the area already painted and ScanLineFillComposite would return at once, timing
    // nothing.
    g_CurrentColour[0] = run % 2 ? 10 : 20;
    g_CurrentColour[1] = 30;
    g_CurrentColour[2] = 40;
}

void FloodFillVectorWholeImage(benchmark::State& state) {
    EnterVectorImage();
    std::memset(g_ImageBits, 90, ImagePixelCount() * 3);
    int64_t run = 0;
    for (auto _ : state) {
        SetPaint(run++);
        Rect r;
        // The snapshot is timed here and in ScanLineFillOfTheComposite alike, so the ratio
        // compares a fill plus its undo step on both sides.
        TakeUndoSnapshot(1);
        benchmark::DoNotOptimize(FloodFillAtPointVector(100, 100, &r));
    }
    LeaveVectorImage();
}
BENCHMARK(FloodFillVectorWholeImage)->Unit(benchmark::kMillisecond);

void ScanLineFillOfTheComposite(benchmark::State& state) {
    EnterVectorImage();
    std::memset(g_ImageBits, 90, ImagePixelCount() * 3);
    // Kept outside the loop so that later runs reuse its capacity instead of growing it again.
    std::vector<Point> stack;
    int64_t run = 0;
    for (auto _ : state) {
        SetPaint(run++);
        TakeUndoSnapshot(1);
        // Packs the colour with the first component in the low byte: 20, 30, 40 become 0x281E14.
        // The 30 and 40 repeat the values in SetPaint and must change with them.
        ScanLineFillComposite(100, 100, uint32_t(g_CurrentColour[0]) | 30u << 8 | 40u << 16,
                              &stack);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    LeaveVectorImage();
}
BENCHMARK(ScanLineFillOfTheComposite)->Unit(benchmark::kMillisecond);

// --- the raster block ---

std::string BlockPath() {
    // The process id keeps two benchmark runs at the same time from writing to one file.
    return "/tmp/atelier-bench-vector-" + std::to_string(getpid()) + ".bmp";
}

void PaintBase() {
    size_t n = ImagePixelCount() * 3;
    // The value steps up by 7 every 3000 bytes, that is every 1000 pixels, and the first byte of a
    // pixel is 40 higher. Byte 3000 is 47 and byte 3001 is 7. The cast wraps past 255, so step 37
    // gives 259, stored as 3.
    for (size_t i = 0; i < n; ++i)
        g_ImageBits[i] = uint8_t((i / 3000) * 7 + (i % 3 == 0 ? 40 : 0));
}

void SaveAndReadRasterBlock(benchmark::State& state) {
    EnterVectorImage();
    PaintBase();
    SetFrameRect(0, 0, g_ImageWidth, g_ImageHeight);
    std::string path = BlockPath();
    for (auto _ : state) {
        // Each pass starts without a file, so the block saved by the previous pass is not there
        // when this one saves.
        std::remove(path.c_str());
        int32_t abort = 0;
        if (!AppendPatternLayerBlock(path.c_str(), 1, 24, kBaseLayerSlot, &abort))
            state.SkipWithError("save failed");
        FILE* file = std::fopen(path.c_str(), "rb");
        FileByteSource source(file);
        LoadedLayerSet set = {};
        set.nextSlot = kBaseLayerSlot;
        int64_t offset = 0;
        if (ReadPatternLayerBlock(&source, &set, &offset) != kBlockRead)
            state.SkipWithError("read failed");
        std::fclose(file);
        // Released in each pass, so that loaded layers don't pile up over the run.
        FreeLoadedLayerSet(&set);
    }
    std::remove(path.c_str());
    LeaveVectorImage();
}
// File work spends time waiting that CPU time leaves out, hence wall-clock time. UseRealTime also
// appends "/real_time" to the benchmark's name, which is why the pairs in main carry that suffix.
BENCHMARK(SaveAndReadRasterBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

void MagickWritesAndReadsThePcx(benchmark::State& state) {
    g_ImageWidth = kDefaultImageWidth;
    g_ImageHeight = kDefaultImageHeight;
    AllocImageBuffers();
    PaintBase();
    std::string path = BlockPath();
    for (auto _ : state) {
        Magick::Image image(size_t(g_ImageWidth), size_t(g_ImageHeight), "BGR", Magick::CharPixel,
                            g_ImageBits);
        image.magick("PCX");
        image.type(Magick::TrueColorType);
        image.write(path);
        Magick::Image back;
        back.read(path);
        std::vector<uint8_t> pixels(size_t(g_ImageWidth) * g_ImageHeight * 3);
        // Decodes back to raw bytes in the channel order the image was built with, so the
        // reference also ends with plain pixels in memory.
        back.write(0, 0, size_t(g_ImageWidth), size_t(g_ImageHeight), "BGR", Magick::CharPixel,
                   pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    std::remove(path.c_str());
    FreeImageBuffers();
}
BENCHMARK(MagickWritesAndReadsThePcx)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the print tile ---

Rect BoxOf(int32_t i) {
    // Depends on i alone, so both tile benchmarks draw identical boxes. Box 1 is {97, 61, 138,
    // 92}. Some boxes cross the tile's edge: box 138 starts at x 1326 and ends at 1504, past 1500.
    int32_t x = (i * 97) % (kTileSide - 160), y = (i * 61) % (kTileSide - 130);
    return {x, y, x + 40 + i % 150, y + 30 + i % 120};
}

void MakeObjects(LayerRecord* layer) {
    for (int32_t i = 0; i < kObjects; ++i) {
        Rect b = BoxOf(i);
        auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
        // QtPaintsTheTile repeats this colour formula, the pen width of 2, the odd-index fill and
        // the one-in-three rectangles. Change them together or the two sides draw different
        // scenes.
        d->box = b, d->colour = 0x203040u + uint32_t(i) * 0x010307u, d->penWidth = 2;
        d->solid = i % 2;
        AppendVectorObject(layer, i % 3 == 0 ? kObjectRect : kObjectEllipse, d, b);
    }
}

void RenderOnePrintTile(benchmark::State& state) {
    EnterVectorImage();
    PaintBase();
    MakeObjects(&g_LayerTable[kObjectLayerSlot]);
    std::string pdf = BlockPath() + ".pdf";
    // The printer device writes to a temporary PDF, so no real printer is needed.
    g_PrinterDC = CreatePdfPrinterDc(pdf.c_str(), kPrinterDpi, false);
    g_PrintResolution = g_Resolution;
    SetFrameRect(0, 0, kTileSide, kTileSide);
    int32_t side = kTileSide * kPrinterDpi / g_Resolution;
    for (auto _ : state) {
        if (!RenderVectorPrintTile(0, 0, kTileSide, kTileSide, kTileSide, kTileSide, side, side))
            state.SkipWithError("no tile");
        FreeVectorPrintTile();
    }
    // The device is closed before its file is removed.
    DeleteDc(g_PrinterDC);
    g_PrinterDC = nullptr;
    std::remove(pdf.c_str());
    LeaveVectorImage();
}
BENCHMARK(RenderOnePrintTile)->Unit(benchmark::kMillisecond);

void QtPaintsTheTile(benchmark::State& state) {
    // Uses the constant, not g_Resolution, because this benchmark never calls EnterVectorImage to
    // set that global.
    int32_t side = kTileSide * kPrinterDpi / kDefaultResolution;
    for (auto _ : state) {
        QImage tile(side, side, QImage::Format_RGB888);
        // A new QImage has uninitialised pixels.
        tile.fill(Qt::black);
        QPainter p(&tile);
        // A factor of 2 at 300 dpi, so boxes stay in image pixels and the pen of 2 comes out 4
        // printer pixels wide.
        p.scale(double(kPrinterDpi) / kDefaultResolution, double(kPrinterDpi) / kDefaultResolution);
        for (int32_t i = 0; i < kObjects; ++i) {
            Rect b = BoxOf(i);
            // From object 222 on the sum exceeds 24 bits. fromRgb ignores the top byte, so the
            // colour stays opaque.
            QColor c = QColor::fromRgb(0x203040u + uint32_t(i) * 0x010307u);
            QRect r(b.left, b.top, b.right - b.left, b.bottom - b.top);
            p.setPen(QPen(c, 2));
            p.setBrush(i % 2 ? QBrush(c) : QBrush(Qt::NoBrush));
            i % 3 == 0 ? p.drawRect(r) : p.drawEllipse(r);
        }
        p.end();
        benchmark::DoNotOptimize(tile.constBits());
    }
}
BENCHMARK(QtPaintsTheTile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1); // both sides on one thread, as the budgets compare them
    // Each pair is a benchmark and then its reference, matched by registered name, so renaming a
    // function means changing its entry here.
    RunWithRatios({{"FloodFillVectorWholeImage", "ScanLineFillOfTheComposite"},
                   {"SaveAndReadRasterBlock/real_time", "MagickWritesAndReadsThePcx/real_time"},
                   {"RenderOnePrintTile", "QtPaintsTheTile"}});
    PlatformShutdown();
    return 0;
}

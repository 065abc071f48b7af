// Printing's hot loops against same-run references: a page sent in bands (a 2550 x 3300 frame
// to a 600-dpi page of 5100 x 6600) against Qt's fast scaling of the same picture to that size,
// and the print bitmap of a full-page piece through a 40-colour remap against memcpy of its
// rows.
#include "colour/colour_cards.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/print_bitmap.h"
#include "file/print_job.h"
#include "file/print_page.h"
#include "file/read_image_alloc.h"
#include "frame/frame_state.h"

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/draw.h"

#include "bench_ratio.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kFrameWidth = 2550, kFrameHeight = 3300;
constexpr int32_t kPageWidth = 5100, kPageHeight = 6600;

// Stripes of a few hundred colours, as a print design has.
uint8_t Shade(int32_t x, int32_t y) {
    return uint8_t((x / 17 * 37 + y / 23 * 11) & 0xFF);
}

// With rowsAlike, neighbouring rows repeat in runs of up to 16 (stripes); without, every row
// differs from the one above in its third bytes (a picture no row repeat helps).
void FillPicture(uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                 bool rowsAlike = true) {
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = bits + size_t(y) * size_t(stride);
        for (int32_t x = 0; x < width; ++x, p += 3) {
            p[0] = Shade(x, y);
            p[1] = uint8_t(Shade(x, y) ^ 0x5A);
            p[2] = uint8_t(rowsAlike ? y & 0xF0 : y);
        }
    }
}

void BM_PrintPageBands(benchmark::State& state) {
    ImageBuffer bitmap;
    AllocReadImage(&bitmap, kFrameWidth, kFrameHeight);
    FillPicture(bitmap.bits, bitmap.stride, kFrameWidth, kFrameHeight);
    DcHandle page = CreateMemoryDc(nullptr);
    BitmapHandle surface = CreateCompatibleBitmap(nullptr, kPageWidth, kPageHeight);
    SelectObject(page, surface);
    for (auto _ : state) {
        DrawPageBands(page, &bitmap, kPageWidth, kPageHeight, 0, 0);
        benchmark::ClobberMemory();
    }
    DeleteDc(page);
    DeleteObject(surface);
    FreeImage(&bitmap);
}
BENCHMARK(BM_PrintPageBands)->Unit(benchmark::kMillisecond);

void BM_QtFastScaleReference(benchmark::State& state) {
    QImage picture(kFrameWidth, kFrameHeight, QImage::Format_RGB888);
    FillPicture(picture.bits(), int32_t(picture.bytesPerLine()), kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        QImage scaled =
            picture.scaled(kPageWidth, kPageHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK(BM_QtFastScaleReference)->Unit(benchmark::kMillisecond);

// The image as large as the piece, framed whole, and one card of 40 remapped colours.
void SetUpRemapImage(bool rowsAlike = true) {
    SetDrawingAreaSize(kFrameWidth, kFrameHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    FillPicture(g_ImageBits, kFrameWidth * kBytesPerPixel, kFrameWidth, kFrameHeight, rowsAlike);
    g_FrameRect = {0, 0, kFrameWidth, kFrameHeight};
    InitColourCardSet(&g_ColourCards);
    ColourCard* card = AllocColourCard();
    card->entryCount = 40;
    for (int i = 0; i < 40; ++i) {
        ColourEntry& e = card->entries[i];
        const uint8_t* p = g_ImageBits + ImagePixelIndex(i * 17, i * 23) * kBytesPerPixel;
        std::memcpy(e.screen, p, 3);
        e.printer[0] = uint8_t(i);
        e.printer[1] = 1;
        e.printer[2] = 2;
    }
    LinkColourCard(&g_ColourCards, card, nullptr);
    g_ColourCards.cardCount = 1;
}

void BM_BuildPrintBitmapRemap(benchmark::State& state) {
    SetUpRemapImage(state.range(0));
    for (auto _ : state) {
        BuildPrintBitmap(0, 0, kFrameWidth, kFrameHeight);
        benchmark::DoNotOptimize(g_PrintBitmap.bits);
        FreePrintBitmap();
    }
    FreeColourCards(&g_ColourCards);
    InitColourCardSet(&g_ColourCards);
    FreeImageBuffers();
}
BENCHMARK(BM_BuildPrintBitmapRemap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RowCopyReference(benchmark::State& state) {
    SetUpRemapImage(state.range(0));
    size_t rowBytes = size_t(kFrameWidth) * 3;
    size_t stride = (rowBytes + 3) / 4 * 4;
    std::vector<uint8_t> copy(stride * kFrameHeight);
    for (auto _ : state) {
        for (int32_t i = 0; i < kFrameHeight; ++i)
            std::memcpy(copy.data() + size_t(i) * stride,
                        g_ImageBits + ImagePixelIndex(0, kFrameHeight - 1 - i) * kBytesPerPixel,
                        rowBytes);
        benchmark::ClobberMemory();
    }
    FreeColourCards(&g_ColourCards);
    InitColourCardSet(&g_ColourCards);
    FreeImageBuffers();
}
BENCHMARK(BM_RowCopyReference)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_PrintPageBands", "BM_QtFastScaleReference"},
                   {"BM_BuildPrintBitmapRemap/1", "BM_RowCopyReference/1"},
                   {"BM_BuildPrintBitmapRemap/0", "BM_RowCopyReference/0"}});
    PlatformShutdown();
    return 0;
}

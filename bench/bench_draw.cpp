// Drawing hot paths: the view refresh blit of a 24-bit bottom-up buffer (against a plain
// copy of the same bytes), a full-surface XOR rectangle, and a status line of text.
#include "bench_ratio.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
// The application's row length: the width rounded down to 8 pixels, plus 8.
constexpr int kStride = ((kWidth / 8) * 8 + 8) * 3;

struct WindowSizedSurface {
    BitmapHandle bitmap = CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(dc, bitmap);
    ~WindowSizedSurface() {
        SelectObject(dc, previous);
        DeleteDc(dc);
        DeleteObject(bitmap);
    }
};

std::vector<uint8_t> MakeBuffer() {
    std::vector<uint8_t> bits(size_t(kStride) * kHeight);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(i * 7);
    return bits;
}

void BlitBgrBufferUnscaled(benchmark::State& state) {
    WindowSizedSurface surface;
    std::vector<uint8_t> bits = MakeBuffer();
    BgrBuffer buffer{bits.data(), kWidth, kHeight, kStride};
    for (auto _ : state)
        BlitBgrBuffer(surface.dc, 0, 0, buffer, nullptr);
    state.SetBytesProcessed(state.iterations() * int64_t(bits.size()));
}
BENCHMARK(BlitBgrBufferUnscaled)->Unit(benchmark::kMicrosecond);

// The same blit as the program meets it: Qt's own fills ran before, and they leave the wide
// vector registers in a state that slows code of the older vector encoding.
void BlitBgrBufferAfterQtFill(benchmark::State& state) {
    WindowSizedSurface surface;
    std::vector<uint8_t> bits = MakeBuffer();
    BgrBuffer buffer{bits.data(), kWidth, kHeight, kStride};
    QImage scratch(256, 64, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        scratch.fill(0xFF336699u);
        state.ResumeTiming();
        BlitBgrBuffer(surface.dc, 0, 0, buffer, nullptr);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bits.size()));
}
BENCHMARK(BlitBgrBufferAfterQtFill)->Unit(benchmark::kMicrosecond);

// The reference for the blit: the same bytes copied once.
void MemcpyOfTheSameBytes(benchmark::State& state) {
    std::vector<uint8_t> bits = MakeBuffer();
    std::vector<uint8_t> copy(bits.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bits.data(), bits.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bits.size()));
}
BENCHMARK(MemcpyOfTheSameBytes)->Unit(benchmark::kMicrosecond);

void XorRectangleFullSurface(benchmark::State& state) {
    WindowSizedSurface surface;
    PenHandle pen = CreatePen(PS_SOLID, 1, MakeColour(255, 255, 255));
    BrushHandle brush = CreateSolidBrush(MakeColour(40, 90, 200));
    GdiHandle oldPen = SelectObject(surface.dc, pen);
    GdiHandle oldBrush = SelectObject(surface.dc, brush);
    SetRop2(surface.dc, R2_XORPEN);
    for (auto _ : state)
        Rectangle(surface.dc, 0, 0, kWidth, kHeight);
    SelectObject(surface.dc, oldPen);
    SelectObject(surface.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
BENCHMARK(XorRectangleFullSurface)->Unit(benchmark::kMicrosecond);

void StatusLineText(benchmark::State& state) {
    WindowSizedSurface surface;
    FontHandle font = CreateSimpleFont(-12, "Small Fonts");
    GdiHandle oldFont = SelectObject(surface.dc, font);
    SetBackColour(surface.dc, MakeColour(215, 216, 222));
    const char line[] = "x: 2048  y: 1536  Zoom 1:1  Colour 128,64,32  Pen 5  Layer 2";
    for (auto _ : state)
        TextOut(surface.dc, 4, kHeight - 16, line, int(sizeof line) - 1);
    SelectObject(surface.dc, oldFont);
    DeleteObject(font);
}
BENCHMARK(StatusLineText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1; // fonts need the toolkit application
    RunWithRatios({{"BlitBgrBufferUnscaled", "MemcpyOfTheSameBytes"},
                   {"BlitBgrBufferAfterQtFill", "MemcpyOfTheSameBytes"}});
    PlatformShutdown();
    return 0;
}

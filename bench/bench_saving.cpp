// Saving the 5100 x 3300 working image: PNG, TIFF and BMP against ImageMagick writing the same
// pixels to memory and to a file, and the 8-bit save of a 256-colour image (a palette index per
// pixel) against the 24-bit BMP save and against ImageMagick writing the same 8-bit file.
#include "drawarea/image_buffers.h"
#include "file/save_area.h"
#include "file/save_engine.h"
#include "frame/frame_state.h"

#include "platform/app.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"

namespace {

constexpr int32_t kWidth = 5100;
constexpr int32_t kHeight = 3300;

// Smooth bands with more than 256 colours, or exactly 256 colours.
const std::vector<uint8_t>& Pixels(bool palette) {
    static std::vector<uint8_t> full, few;
    std::vector<uint8_t>& pixels = palette ? few : full;
    if (!pixels.empty()) return pixels;
    pixels.resize(size_t(kWidth) * kHeight * 3);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = pixels.data() + (size_t(y) * kWidth + x) * 3;
            int band = (x / 20 + y / 20) % 256;
            p[0] = uint8_t(band);
            p[1] = palette ? uint8_t(band * 7) : uint8_t(x / 40);
            p[2] = palette ? uint8_t(band * 13) : uint8_t(y / 30);
        }
    return pixels;
}

// The working image holds the pixels, framed whole, as the Save command finds it.
void UseSaveArea(bool palette) {
    static bool allocated = false;
    if (!allocated && SetDrawingAreaSize(kWidth, kHeight)) {
        AllocImageBuffers();
        AllocFramePlane();
        std::memset(g_FramePlane, 0x01, size_t(kWidth) * kHeight);
        g_FrameRect = Rect{0, 0, kWidth, kHeight};
        allocated = true;
    }
    std::memcpy(g_ImageBits, Pixels(palette).data(), Pixels(palette).size());
    g_SaveBits = g_ImageBits;
    g_SaveBytesPerPixel = 3;
    g_SaveWidth = kWidth;
    g_SaveHeight = kHeight;
    g_SaveStride = kWidth;
}

std::string BenchPath(const char* extension) {
    return "/tmp/bench-saving-" + std::to_string(getpid()) + extension;
}

void Save(benchmark::State& state, const char* extension, bool palette) {
    UseSaveArea(palette);
    std::string path = BenchPath(extension);
    for (auto _ : state) {
        std::remove(path.c_str());
        if (!SaveFrameByExtension(path.c_str())) state.SkipWithError("save failed");
    }
    std::remove(path.c_str());
}

void MagickReference(benchmark::State& state, const char* format) {
    const std::vector<uint8_t>& pixels = Pixels(false);
    for (auto _ : state) {
        Magick::Image image(kWidth, kHeight, "BGR", Magick::CharPixel, pixels.data());
        image.magick(format);
        Magick::Blob blob;
        image.write(&blob);
        benchmark::DoNotOptimize(blob.length());
    }
}

// The same written to a file, as the save does.
void MagickFileReference(benchmark::State& state, const char* format, const char* extension) {
    const std::vector<uint8_t>& pixels = Pixels(false);
    std::string path = BenchPath(extension);
    for (auto _ : state) {
        std::remove(path.c_str());
        Magick::Image image(kWidth, kHeight, "BGR", Magick::CharPixel, pixels.data());
        image.magick(format);
        image.write(path);
    }
    std::remove(path.c_str());
}

// ImageMagick finds the colours itself, as the save counts them, and writes them as a palette
// with the bitmap's 40-byte header, uncompressed (its own choice for a palette would be RLE8).
void BM_MagickBmp256ColoursFile(benchmark::State& state) {
    const std::vector<uint8_t>& pixels = Pixels(true);
    std::string path = BenchPath(".bmp");
    for (auto _ : state) {
        std::remove(path.c_str());
        Magick::Image image(kWidth, kHeight, "BGR", Magick::CharPixel, pixels.data());
        image.magick("BMP3");
        image.type(Magick::PaletteType);
        image.compressType(Magick::NoCompression);
        image.write(path);
    }
    std::remove(path.c_str());
}

void BM_SavePng(benchmark::State& state) {
    Save(state, ".png", false);
}
void BM_SaveTif(benchmark::State& state) {
    Save(state, ".tif", false);
}
void BM_SaveBmp(benchmark::State& state) {
    Save(state, ".bmp", false);
}
void BM_SaveBmp256Colours(benchmark::State& state) {
    Save(state, ".bmp", true);
}
void BM_MagickPng(benchmark::State& state) {
    MagickReference(state, "PNG");
}
void BM_MagickTif(benchmark::State& state) {
    MagickReference(state, "TIFF");
}
void BM_MagickBmp(benchmark::State& state) {
    MagickReference(state, "BMP");
}
void BM_MagickPngFile(benchmark::State& state) {
    MagickFileReference(state, "PNG", ".png");
}
void BM_MagickTifFile(benchmark::State& state) {
    MagickFileReference(state, "TIFF", ".tif");
}
void BM_MagickBmpFile(benchmark::State& state) {
    MagickFileReference(state, "BMP", ".bmp");
}

BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickTif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveBmp256Colours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickPngFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickTifFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickBmpFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickBmp256ColoursFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!PlatformInit(argc, argv)) return 1;
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1); // both sides on one thread, as the budgets compare them
    RunWithRatios({{"BM_SavePng/real_time", "BM_MagickPng/real_time"},
                   {"BM_SaveTif/real_time", "BM_MagickTif/real_time"},
                   {"BM_SaveBmp/real_time", "BM_MagickBmp/real_time"},
                   {"BM_SaveBmp256Colours/real_time", "BM_SaveBmp/real_time"},
                   {"BM_SavePng/real_time", "BM_MagickPngFile/real_time"},
                   {"BM_SaveTif/real_time", "BM_MagickTifFile/real_time"},
                   {"BM_SaveBmp/real_time", "BM_MagickBmpFile/real_time"},
                   {"BM_SaveBmp256Colours/real_time", "BM_MagickBmp256ColoursFile/real_time"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

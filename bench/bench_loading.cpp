// Loading a Drawing-Area-sized picture (5100 × 3300) through the imaging kit, and through the
// Read command's load into the floating image, against ImageMagick reading the same file's
// bytes and exporting all rows in one call. The kit does more (header check first, bottom-up
// rows, a row callback), and should stay within 1.2 times the reference; so should the Read,
// which reads the file once. PNG, TIFF and BMP.
#include "bench_ratio.h"
#include "file/floating_image.h"
#include "platform/app.h"
#include "platform/imaging.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Both sizes shape the generated picture, and the kit and Read benches compare what they loaded
// with the height, so a short load is reported as an error.
constexpr int32_t kWidth = 5100, kHeight = 3300;

// A print-like picture: diagonal bands of two colours over a soft gradient.
std::vector<uint8_t> DesignPixels() {
    // Rows run top first with no padding, 5100 * 3300 * 3 = 50,490,000 bytes, the packed layout
    // that WritePicture passes to ImageMagick.
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    uint8_t* p = pixels.data();
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x, p += 3) {
            // Adding kHeight keeps the second dividend at 1 or more, so no division rounds towards
            // zero from below. At (0, 0) the sum is 0 + 62, even, giving 230, 200, 0; at (37, 0)
            // it is 1 + 62, odd, giving 41, 90, 160.
            bool band = ((x + y) / 37 + (x - y + kHeight) / 53) & 1;
            p[0] = uint8_t(band ? 40 + x * 150 / kWidth : 230);
            p[1] = uint8_t(band ? 90 : 200 - y * 120 / kHeight);
            p[2] = uint8_t(band ? 160 : (x ^ y) & 0x3F);
        }
    }
    return pixels;
}

std::vector<std::string> g_WrittenPaths;

std::string WritePicture(const char* format) {
    static const std::vector<uint8_t> pixels = DesignPixels();
    Magick::Image image(size_t(kWidth), size_t(kHeight), "BGR", Magick::CharPixel, pixels.data());
    image.depth(8);
    // A blob has no file name whose extension could choose the encoder, so the format is set here.
    image.magick(format);
    Magick::Blob blob;
    image.write(&blob);
    // The process id keeps two runs at the same time from overwriting each other's pictures.
    std::string path = "/tmp/bench-loading-" + std::to_string(getpid()) + "." + format;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(blob.data(), 1, blob.length(), file) != blob.length()) std::abort();
    std::fclose(file);
    g_WrittenPaths.push_back(path);
    return path;
}

// The first call writes all three files, whichever format it asks for. The benches call it ahead
// of their timed loops, so encoding is not measured.
const std::string& PicturePath(int64_t format) {
    static const std::string png = WritePicture("PNG"), tiff = WritePicture("TIFF"),
                             bmp = WritePicture("BMP");
    return format == 0 ? png : format == 1 ? tiff : bmp;
}

std::string ReadFileBytes(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) std::abort();
    std::fseek(file, 0, SEEK_END);
    std::string data(size_t(std::ftell(file)), '\0');
    std::rewind(file);
    if (std::fread(data.data(), 1, data.size(), file) != data.size()) std::abort();
    std::fclose(file);
    return data;
}

// Adds up the rows reported over all calls of one load; KitLoad expects the sum to be kHeight.
int CountRows(void* user, int32_t rows, int32_t) {
    *static_cast<int64_t*>(user) += rows;
    return 1;
}

void KitLoad(benchmark::State& state) {
    const std::string& path = PicturePath(state.range(0));
    for (auto _ : state) {
        ImageBuffer image;
        int64_t rows = 0;
        if (LoadImageBgr24(path.c_str(), &image, CountRows, &rows) != IMAGING_OK || rows != kHeight)
            state.SkipWithError("load");
        benchmark::DoNotOptimize(image.bits);
        FreeImage(&image);
    }
}
// UseRealTime appends "/real_time" to the benchmark names, which the pairs in main spell out.
BENCHMARK(KitLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadLoad(benchmark::State& state) {
    const std::string& path = PicturePath(state.range(0));
    // An error set before the loop makes the loop run no iterations.
    if (!StartBenchPlatform()) state.SkipWithError("platform");
    for (auto _ : state) {
        if (LoadFileToFloatingImage(path.c_str()) != kLoadRead || g_FloatHeight != kHeight)
            state.SkipWithError("load");
        benchmark::DoNotOptimize(g_FloatBitmap.bits);
        // Released inside the loop, so the cost of freeing is part of the time, as it is in
        // KitLoad.
        FreeFloatingImage(0);
    }
}
BENCHMARK(ReadLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void MagickLoad(benchmark::State& state) {
    const std::string& path = PicturePath(state.range(0));
    for (auto _ : state) {
        // The file is read again in each iteration, because the other two benches also start from
        // a path.
        const std::string data = ReadFileBytes(path);
        Magick::Image image;
        image.read(Magick::Blob(data.data(), data.size()));
        std::vector<uint8_t> bgr(image.columns() * image.rows() * 3);
        image.write(0, 0, image.columns(), image.rows(), "BGR", Magick::CharPixel, bgr.data());
        benchmark::DoNotOptimize(bgr.data());
    }
}
BENCHMARK(MagickLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // ImageMagick must be initialised before the first Image is made, which happens when a bench
    // first asks for a picture.
    Magick::InitializeMagick(*argv);
    Magick::ResourceLimits::thread(1); // both sides on one thread, as the budgets compare them
    benchmark::Initialize(&argc, argv);
    RunWithRatios({{"KitLoad/0/real_time", "MagickLoad/0/real_time"},
                   {"KitLoad/1/real_time", "MagickLoad/1/real_time"},
                   {"KitLoad/2/real_time", "MagickLoad/2/real_time"},
                   {"ReadLoad/0/real_time", "MagickLoad/0/real_time"},
                   {"ReadLoad/1/real_time", "MagickLoad/1/real_time"},
                   {"ReadLoad/2/real_time", "MagickLoad/2/real_time"}});
    // The list fills only while benches run, so removal comes last; it stays empty if none ran.
    for (const std::string& path : g_WrittenPaths)
        std::remove(path.c_str());
    return 0;
}

// The Draping manager with 26 parts on a 6000 x 4000 picture: its repaint, against a memcpy of
// the picture (what building one draped copy costs); and reading that picture's grid file,
// against a plain read of the same bytes.
#include "drape/drape_grid_file.h"
#include "drape/drape_manager.h"
#include "drape/drape_state.h"
#include "shell/ui_metrics.h"

#include "platform/app.h"
#include "platform/paint.h"
#include "platform/window.h"

#include "bench_ratio.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;

std::string GridPath() {
    return "/tmp/atelier_bench_drape.bmp";
}

// A picture with 26 parts, each outlined by a rectangle of its own, and its grid file.
void SetUpParts() {
    static int ready = 0;
    if (ready) return;
    ready = 1;
    SetUiMetrics(1024, 768);
    std::vector<uint8_t> bits(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(i * 7);
    ImageBuffer picture;
    picture.width = kWidth, picture.height = kHeight, picture.bitsPerPixel = 24;
    picture.stride = kWidth * 3, picture.bottomUp = 1, picture.bits = bits.data();
    ReadGridFile(picture, "/tmp/atelier_bench_no_grid_file.bmp");
    while (g_DrapePartCount < DRAPE_MAX_PARTS)
        AddDrapePart();
    for (int32_t p = 0; p < DRAPE_MAX_PARTS; ++p) {
        uint8_t* m = g_DrapePartMask[p];
        int32_t left = 100 + p * 200, right = left + 150, bottom = 100 + p * 50,
                top = bottom + 2000;
        for (int32_t x = left; x <= right; ++x)
            m[size_t(bottom) * kWidth + x] = m[size_t(top) * kWidth + x] = 1;
        for (int32_t row = bottom; row <= top; ++row)
            m[size_t(row) * kWidth + left] = m[size_t(row) * kWidth + right] = 1;
    }
    WriteGridFile(GridPath());
}

void BM_ManagerRepaintWith26Parts(benchmark::State& state) {
    SetUpParts();
    g_DrapeWindow = CreateMap3DManagerWindow(nullptr);
    UpdateWindow(g_DrapeWindow);
    for (auto _ : state) {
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
        NoteDrapePartsChanged();
        InvalidateRect(g_DrapeWindow, nullptr, false);
        UpdateWindow(g_DrapeWindow);
    }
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
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PictureMemcpyReference)->Unit(benchmark::kMillisecond);

void BM_ReadGridFile(benchmark::State& state) {
    SetUpParts();
    std::string name = DrapeGridFileName(GridPath());
    for (auto _ : state) {
        FILE* file = std::fopen(name.c_str(), "rb");
        FileByteSource source(file);
        std::vector<DrapeStagedPart> parts;
        if (!StageDrapeGridFile(&source, kWidth, kHeight, &parts)) state.SkipWithError("refused");
        std::fclose(file);
        FreeDrapeStagedParts(&parts);
    }
}
BENCHMARK(BM_ReadGridFile)->Unit(benchmark::kMillisecond);

void BM_PlainReadReference(benchmark::State& state) {
    SetUpParts();
    std::string name = DrapeGridFileName(GridPath());
    for (auto _ : state) {
        int fd = open(name.c_str(), O_RDONLY);
        off_t size = lseek(fd, 0, SEEK_END);
        lseek(fd, 0, SEEK_SET);
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(size)]);
        size_t done = 0;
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"BM_ManagerRepaintWith26Parts", "BM_PictureMemcpyReference"},
                          {"BM_ManagerRepaintAfterAChange", "BM_PictureMemcpyReference"},
                          {"BM_ReadGridFile", "BM_PlainReadReference"}});
    benchmark::Shutdown();
    std::remove(DrapeGridFileName(GridPath()).c_str());
    FreeDrapePicture();
    PlatformShutdown();
    return 0;
}

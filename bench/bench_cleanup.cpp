// Smooth of a whole 5100 x 3300 frame at levels 1 and 4 against a plain two-pass box sum with
// the same shrinking divisor, and Remove Scattered Dots' patch pass over flat areas with 1 %
// specks against a plain union-find labelling that recolours small patches from a neighbour;
// both also against one copy of the image's bytes.
#include "bench_ratio.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "transform/remove_dots_passes.h"
#include "transform/smooth_frame.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

// The image size and undo count are set before the allocations, so that the buffers are made for
// them. The frame rectangle then spans the whole image.
void OpenImage() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
}

// Puts back the undo count and frame rectangle, which are globals that the next benchmark in the
// same process would otherwise inherit.
void CloseImage() {
    FreeImageBuffers();
    SetUndoCountSetting(kDefaultUndoCount);
    g_FrameRect = {-1, 0, 0, 0};
}

// The fixed seed gives the same bytes on every run, so the smoother and its reference work on
// identical noise.
void FillNoise() {
    std::mt19937 random(3);
    for (size_t i = 0; i < size_t(g_ImageWidth) * g_ImageHeight * kBytesPerPixel; ++i)
        g_ImageBits[i] = uint8_t(random());
}

// Blocks of 64 x 64 in four colours with 1 % of the pixels a speck of a fifth.
void FillSpeckledAreas() {
    // The first four colours are for the blocks; the fifth is used by the specks alone, so a speck
    // never blends into its block.
    const uint8_t colours[5][3] = {
        {10, 20, 30}, {200, 100, 0}, {0, 255, 0}, {90, 90, 90}, {1, 2, 3}};
    std::mt19937 random(7);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            // Blocks that share an edge differ by one step and so in colour: (0, 0) gets colour 0,
            // (64, 0) colour 1 and (64, 64) colour 2. Specks that happen to touch form a larger
            // patch.
            int c = random() % 100 == 0 ? 4 : (x / 64 + y / 64) % 4;
            std::memcpy(g_ImageBits + ImagePixelIndex(x, y) * 3, colours[c], 3);
        }
}

// The undo snapshot is inside the timed loop and counts towards the result. The noise is filled
// only once, so later iterations start from pixels that are already smoothed.
void BM_Smooth(benchmark::State& state) {
    OpenImage();
    FillNoise();
    g_SmoothLevel = int32_t(state.range(0));
    for (auto _ : state) {
        TakeUndoSnapshot(1);
        SmoothFrame();
        benchmark::DoNotOptimize(g_ImageBits);
    }
    // The level is a global, so it is set back to 1 for whatever runs next.
    g_SmoothLevel = 1;
    CloseImage();
}
// A fixed iteration count becomes part of the benchmark's name, as in BM_Smooth/4/iterations:3,
// and the pairs in main must spell it that way.
BENCHMARK(BM_Smooth)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// Column sums over the cut window, then row sums of those, then the division.
void PlainBoxSmooth(const uint8_t* source, uint8_t* target, int32_t w, int32_t h, int32_t level,
                    std::vector<uint32_t>& columns) {
    for (int32_t r = 0; r < h; ++r) {
        // The window is cut at the first and last row instead of repeating edge pixels, so rows
        // near an edge sum fewer values.
        int32_t r0 = std::max(r - level, 0), r1 = std::min(r + level, h - 1);
        // Runs over bytes, not pixels; a column of bytes stays within one colour channel, so the
        // three channels need no separate handling.
        for (int32_t i = 0; i < w * 3; ++i) {
            uint32_t s = 0;
            for (int32_t j = r0; j <= r1; ++j)
                s += source[size_t(j) * w * 3 + i];
            columns[size_t(r) * w * 3 + i] = s;
        }
    }
    for (int32_t r = 0; r < h; ++r) {
        int32_t rows = std::min(r + level, h - 1) - std::max(r - level, 0) + 1;
        const uint32_t* c = columns.data() + size_t(r) * w * 3;
        for (int32_t x = 0; x < w; ++x) {
            int32_t x0 = std::max(x - level, 0), x1 = std::min(x + level, w - 1);
            // The divisor is the number of pixels really summed: at level 1 it is 9 inside the
            // image, 6 on an edge and 4 in a corner.
            uint32_t n = uint32_t(rows * (x1 - x0 + 1));
            for (int ch = 0; ch < 3; ++ch) {
                uint32_t s = 0;
                for (int32_t i = x0; i <= x1; ++i)
                    s += c[i * 3 + ch];
                // Integer division drops the remainder, so the mean is rounded down. It can't
                // exceed 255, so the cast loses nothing.
                target[(size_t(r) * w + x) * 3 + ch] = uint8_t(s / n);
            }
        }
    }
}

void BM_PlainBoxSumReference(benchmark::State& state) {
    OpenImage();
    FillNoise();
    int32_t w = g_ImageWidth, h = g_ImageHeight;
    // The source is a separate copy, so each iteration smooths the same noise although the result
    // goes to g_ImageBits. Both vectors are made before the loop to keep their allocation out of
    // the timing.
    std::vector<uint8_t> source(g_ImageBits, g_ImageBits + size_t(w) * h * 3);
    std::vector<uint32_t> columns(size_t(w) * h * 3);
    for (auto _ : state) {
        PlainBoxSmooth(source.data(), g_ImageBits, w, h, int32_t(state.range(0)), columns);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    CloseImage();
}
BENCHMARK(BM_PlainBoxSumReference)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// The image is refilled before each pass, because a cleaned one would leave little to remove. The
// refill is excluded from the timing, the undo snapshot is not.
void BM_RemoveScatteredDots(benchmark::State& state) {
    OpenImage();
    for (auto _ : state) {
        state.PauseTiming();
        FillSpeckledAreas();
        state.ResumeTiming();
        TakeUndoSnapshot(1);
        RemoveScatteredDots(3, 1);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    CloseImage();
}
BENCHMARK(BM_RemoveScatteredDots)->Unit(benchmark::kMillisecond)->Iterations(3);

// Follows parents up to the root, which is its own parent, and points each visited entry at its
// grandparent on the way. In the chain 5 to 4 to 3, Find(5) sets parent[5] to 3 and returns 3;
// later searches get shorter.
uint32_t Find(std::vector<uint32_t>& parent, uint32_t a) {
    while (parent[a] != a)
        a = parent[a] = parent[parent[a]];
    return a;
}

// 4-connected labels by union-find, patch sizes, then each pixel of a patch below the
// threshold takes its left (else upper) neighbour's colour.
void UnionFindClean(uint8_t* pixels, int32_t w, int32_t h, uint32_t threshold,
                    std::vector<uint32_t>& parent, std::vector<uint32_t>& size) {
    size_t n = size_t(w) * h;
    // The vectors are reused between iterations, so each call must first make every pixel its own
    // root and clear the counts. Both need at least w x h entries.
    std::iota(parent.begin(), parent.end(), 0u);
    std::fill(size.begin(), size.end(), 0u);
    auto same = [&](size_t a, size_t b) {
        return std::memcmp(pixels + a * 3, pixels + b * 3, 3) == 0;
    };
    for (size_t i = 0; i < n; ++i) {
        // The column test keeps the first pixel of a row from being joined to the last pixel of
        // the row above, which is its neighbour in memory only.
        size_t x = i % size_t(w);
        if (x > 0 && same(i, i - 1))
            parent[Find(parent, uint32_t(i))] = Find(parent, uint32_t(i - 1));
        if (i >= size_t(w) && same(i, i - w))
            parent[Find(parent, uint32_t(i))] = Find(parent, uint32_t(i - w));
    }
    // Counting starts only after all joins, when the roots are final; just the entries at roots
    // hold a patch size.
    for (size_t i = 0; i < n; ++i)
        ++size[Find(parent, uint32_t(i))];
    for (size_t i = 0; i < n; ++i) {
        // With a threshold of 3, patches of one or two pixels are recoloured and a patch of three
        // is kept.
        if (size[Find(parent, uint32_t(i))] >= threshold) continue;
        // The left pixel has already been handled, so in a two-pixel speck lying in a row the
        // second pixel takes the colour just given to the first. Pixel 0 has neither neighbour and
        // keeps its own colour.
        size_t from = i % size_t(w) > 0 ? i - 1 : (i >= size_t(w) ? i - w : i);
        std::memcpy(pixels + i * 3, pixels + from * 3, 3);
    }
}

void BM_UnionFindReference(benchmark::State& state) {
    OpenImage();
    size_t n = size_t(g_ImageWidth) * g_ImageHeight;
    std::vector<uint32_t> parent(n), size(n);
    for (auto _ : state) {
        state.PauseTiming();
        FillSpeckledAreas();
        state.ResumeTiming();
        UnionFindClean(g_ImageBits, g_ImageWidth, g_ImageHeight, 3, parent, size);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    CloseImage();
}
BENCHMARK(BM_UnionFindReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// The commit budget's reference: one copy of the image bytes the commands write.
void BM_ImageCopyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(kDefaultImageWidth) * kDefaultImageHeight * kBytesPerPixel);
}
BENCHMARK(BM_ImageCopyReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Runs first because it takes the benchmark library's own flags out of argc and argv before
    // the platform sees them.
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // Each pair names a benchmark and then its reference. The names must match the registered ones
    // with their arguments and iteration suffix; the image copy has no fixed iteration count and
    // so no suffix.
    RunWithRatios({{"BM_Smooth/1/iterations:3", "BM_PlainBoxSumReference/1/iterations:3"},
                   {"BM_Smooth/4/iterations:3", "BM_PlainBoxSumReference/4/iterations:3"},
                   {"BM_RemoveScatteredDots/iterations:3", "BM_UnionFindReference/iterations:3"},
                   {"BM_Smooth/1/iterations:3", "BM_ImageCopyReference"},
                   {"BM_Smooth/4/iterations:3", "BM_ImageCopyReference"},
                   {"BM_RemoveScatteredDots/iterations:3", "BM_ImageCopyReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

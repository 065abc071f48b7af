// The frame plane's hot loops against same-run references: Auto Frame's region framing against
// a scan-line flood fill of the same region, and marking and clearing a whole-image frame
// against memset of the plane.
#include "bench_ratio.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/auto_frame.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Half of the default image in one colour: a disc reaching the image's sides, with a ring of
// another colour inside so that the fill has a hole to cover.
void SetUpImage() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    int64_t cx = g_ImageWidth / 2, cy = g_ImageHeight / 2, r = 2300;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            int64_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            uint8_t v = d < r * r && !(d > 400 * 400 && d < 500 * 500) ? 10 : 200;
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = v;
        }
    }
}

void TearDownImage() {
    FreeImageBuffers();
}

void BM_AutoFrameRegion(benchmark::State& state) {
    SetUpImage();
    g_AutoFrameColours = static_cast<uint8_t*>(AllocOrWarn(kColourSetBytes, 1));
    AddAutoFrameColour(g_AutoFrameColours, ImageColourKey(2550, 1650));
    Rect r = {-1, 0, 0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(g_FramePlane, 0, ImagePixelCount());
        state.ResumeTiming();
        AutoFrameRegion(g_ImageWidth / 2, g_ImageHeight / 2 - 600, &r);
        benchmark::ClobberMemory();
    }
    state.counters["frame_px"] = double(r.right - r.left) * (r.bottom - r.top);
    FreeBlock(g_AutoFrameColours);
    g_AutoFrameColours = nullptr;
    TearDownImage();
}
BENCHMARK(BM_AutoFrameRegion)->Unit(benchmark::kMillisecond);

// The reference: a scan-line flood fill of the same 4-connected region from the same seed into
// a byte plane, with an explicit stack of row segments.
void BM_ScanlineFloodFillReference(benchmark::State& state) {
    SetUpImage();
    const int32_t w = g_ImageWidth, h = g_ImageHeight;
    std::vector<uint8_t> plane(size_t(w) * h);
    auto in = [&](int32_t x, int32_t y) {
        return g_ImageBits[ImagePixelIndex(x, y) * kBytesPerPixel] == 10 &&
               !plane[size_t(y) * w + x];
    };
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(plane.begin(), plane.end(), 0);
        state.ResumeTiming();
        stack.assign(1, {w / 2, h / 2 - 600});
        while (!stack.empty()) {
            auto [x, y] = stack.back();
            stack.pop_back();
            if (!in(x, y)) continue;
            int32_t a = x, b = x;
            while (a > 0 && in(a - 1, y))
                --a;
            while (b < w - 1 && in(b + 1, y))
                ++b;
            std::memset(&plane[size_t(y) * w + a], 1, size_t(b - a + 1));
            for (int32_t ny : {y - 1, y + 1}) {
                if (ny < 0 || ny >= h) continue;
                for (int32_t i = a; i <= b; ++i)
                    if (in(i, ny) && (i == a || !in(i - 1, ny))) stack.push_back({i, ny});
            }
        }
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_ScanlineFloodFillReference)->Unit(benchmark::kMillisecond);

// One frame-plane undo step that marks the whole image as the frame and clears it again.
void BM_MarkAndClearWholeImageFrame(benchmark::State& state) {
    SetUpImage();
    for (auto _ : state) {
        TakeUndoSnapshot(2);
        MarkFrameBorder(0, 0, g_ImageWidth, g_ImageHeight);
        ClearFrameBorderMarks(0, 0, g_ImageWidth, g_ImageHeight);
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_MarkAndClearWholeImageFrame)->Unit(benchmark::kMillisecond);

void BM_MemsetPlaneTwiceReference(benchmark::State& state) {
    SetUpImage();
    for (auto _ : state) {
        std::memset(g_FramePlane, 1, size_t(g_ImageWidth) * g_ImageHeight);
        benchmark::ClobberMemory();
        std::memset(g_FramePlane, 0, size_t(g_ImageWidth) * g_ImageHeight);
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_MemsetPlaneTwiceReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1; // Esc is polled through the message queue
    RunWithRatios({{"BM_AutoFrameRegion", "BM_ScanlineFloodFillReference"},
                   {"BM_MarkAndClearWholeImageFrame", "BM_MemsetPlaneTwiceReference"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

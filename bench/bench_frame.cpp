// The frame plane's hot loops against same-run references: Auto Frame's region framing against
// a scan-line flood fill of the same region, and marking and clearing a whole-image frame
// against memset of the plane. The commands that write what a frame holds, run from their
// buttons in the program's main window: Clear inside, outside and over the whole image, and
// the clipboard's copy and paste, against one copy of the pixels they write; the disk
// clipboard's save and read of a framed BMP against ImageMagick writing and reading it.
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/auto_frame.h"
#include "frame/disk_clipboard.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/user_settings.h"

#include "platform/app.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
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

constexpr Rect kCommandFrame = {1000, 800, 3000, 2300};

size_t FrameBytes() {
    const Rect& f = kCommandFrame;
    return size_t(f.right - f.left) * size_t(f.bottom - f.top) * kBytesPerPixel;
}

// The main window at fit over the default image with a 2000 x 1500 rectangle framed.
void OpenFramedMainWindow() {
    OpenBenchMainWindow("FrameBenchMain");
    SwitchBenchMode(kWorkModeNormal);
    SetBenchMainZoom(0);
    const Rect& f = kCommandFrame;
    std::memset(g_FramePlane, 0, ImagePixelCount());
    for (int32_t y = f.top; y < f.bottom; ++y)
        std::memset(g_FramePlane + ImagePixelIndex(f.left, y), 0x01, size_t(f.right - f.left));
    g_FrameRect = f;
}

// range(0): the Clear sub-command (1 inside the frame, 2 outside it, 3 the whole image).
void BM_ClearCommand(benchmark::State& state) {
    OpenFramedMainWindow();
    for (auto _ : state) {
        if (!PressBenchCommand("Clear", int(state.range(0)))) {
            state.SkipWithError("Clear is not on the cards");
            break;
        }
    }
    g_FrameRect = {-1, -1, -1, -1};
}

void BM_ImageCopyReference(benchmark::State& state) {
    MemcpyReference(state, size_t(kDefaultImageWidth) * kDefaultImageHeight * kBytesPerPixel);
}

void BM_FrameCopyReference(benchmark::State& state) {
    MemcpyReference(state, FrameBytes());
}

// Copy to Clipboard of the framed pixels.
void BM_PutClipCommand(benchmark::State& state) {
    OpenFramedMainWindow();
    for (auto _ : state)
        PressBenchCommand("PutClip");
    g_FrameRect = {-1, -1, -1, -1};
}

// Paste from Clipboard: the clipboard's picture taken, shown at the mouse and put down.
void BM_GetClipCommand(benchmark::State& state) {
    OpenFramedMainWindow();
    PressBenchCommand("PutClip");
    const Point at = BenchWindowPoint({2000, 1500});
    for (auto _ : state) {
        PressBenchCommand("GetClip");
        BenchPress(g_hDrawArea, at);
    }
    const Rect &f = g_FrameRect, &c = kCommandFrame;
    if (g_ToolProc != g_DefaultToolProc || f.right - f.left != c.right - c.left)
        state.SkipWithError("the paste did not put the picture down as the frame");
    g_FrameRect = {-1, -1, -1, -1};
}

// The temporary program folder, once made.
std::string& DiskClipFolderMade() {
    static std::string program;
    return program;
}

// The disk clipboard lives under a program folder of its own.
std::string DiskClipFolder() {
    std::string& program = DiskClipFolderMade();
    if (program.empty()) {
        std::string pattern = std::filesystem::temp_directory_path() / "atelier_bench_XXXXXX";
        if (!mkdtemp(pattern.data())) return "";
        program = pattern;
        SetProgramDir(program.c_str());
        g_UserName = "bench";
    }
    return DiskClipboardFolder();
}

// Each save a new item (a second later), taken away untimed.
void BM_SaveDiskClip(benchmark::State& state) {
    OpenFramedMainWindow();
    const std::string folder = DiskClipFolder();
    std::tm when = {};
    when.tm_year = 126, when.tm_mday = 1;
    for (auto _ : state) {
        when.tm_sec = int(state.iterations() % 60), when.tm_min = int(state.iterations() / 60 % 60);
        if (!SaveFrameToDiskClip(when)) state.SkipWithError("the item was not written");
        state.PauseTiming();
        std::filesystem::remove(folder + DiskClipName(when));
        state.ResumeTiming();
    }
    g_FrameRect = {-1, -1, -1, -1};
}

std::string DiskClipItem() {
    static std::string path;
    if (path.empty()) {
        OpenFramedMainWindow();
        const std::string folder = DiskClipFolder();
        std::tm when = {};
        when.tm_year = 126, when.tm_mday = 2;
        if (SaveFrameToDiskClip(when)) path = folder + DiskClipName(when);
    }
    return path;
}

// The item chosen in the browser read into the floating picture.
void BM_ReadDiskClipItem(benchmark::State& state) {
    const std::string path = DiskClipItem();
    for (auto _ : state) {
        if (LoadFileToFloatingImage(path.c_str()) != 0)
            state.SkipWithError("the item was not read");
        FreeFloatingImage(0);
    }
}

std::vector<uint8_t> FramedPixels() {
    OpenFramedMainWindow();
    const Rect& f = kCommandFrame;
    const size_t row = size_t(f.right - f.left) * kBytesPerPixel;
    std::vector<uint8_t> pixels(FrameBytes());
    for (int32_t y = f.top; y < f.bottom; ++y)
        std::memcpy(pixels.data() + size_t(y - f.top) * row,
                    g_ImageBits + ImagePixelIndex(f.left, y) * kBytesPerPixel, row);
    return pixels;
}

// The pixels handed to ImageMagick and written as a BMP file.
void BM_MagickWriteBmpReference(benchmark::State& state) {
    const std::vector<uint8_t> pixels = FramedPixels();
    const Rect& f = kCommandFrame;
    const std::string path = DiskClipFolder() + "magick.bmp";
    for (auto _ : state) {
        Magick::Image picture(size_t(f.right - f.left), size_t(f.bottom - f.top), "BGR",
                              Magick::CharPixel, pixels.data());
        picture.write(path);
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}

// The file read and all its rows exported in one call.
void BM_MagickReadBmpReference(benchmark::State& state) {
    const std::string path = DiskClipItem();
    for (auto _ : state) {
        Magick::Image picture(path);
        std::vector<uint8_t> bgr(picture.columns() * picture.rows() * 3);
        picture.write(0, 0, picture.columns(), picture.rows(), "BGR", Magick::CharPixel,
                      bgr.data());
        benchmark::DoNotOptimize(bgr.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1; // Esc is polled through the message queue
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    // After the plane's benchmarks, which set up and free their own image.
    benchmark::RegisterBenchmark("BM_ClearCommand", BM_ClearCommand)
        ->DenseRange(1, 3)
        ->Unit(benchmark::kMillisecond);
    using Run = void (*)(benchmark::State&);
    for (auto [name, run] :
         {std::pair<const char*, Run>{"BM_ImageCopyReference", BM_ImageCopyReference},
          {"BM_FrameCopyReference", BM_FrameCopyReference},
          {"BM_PutClipCommand", BM_PutClipCommand},
          {"BM_GetClipCommand", BM_GetClipCommand},
          {"BM_SaveDiskClip", BM_SaveDiskClip},
          {"BM_MagickWriteBmpReference", BM_MagickWriteBmpReference},
          {"BM_ReadDiskClipItem", BM_ReadDiskClipItem},
          {"BM_MagickReadBmpReference", BM_MagickReadBmpReference}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
    RunWithRatios({{"BM_AutoFrameRegion", "BM_ScanlineFloodFillReference"},
                   {"BM_MarkAndClearWholeImageFrame", "BM_MemsetPlaneTwiceReference"},
                   {"BM_ClearCommand/1", "BM_FrameCopyReference/real_time"},
                   {"BM_ClearCommand/2", "BM_ImageCopyReference/real_time"},
                   {"BM_ClearCommand/3", "BM_ImageCopyReference/real_time"},
                   {"BM_PutClipCommand/real_time", "BM_FrameCopyReference/real_time"},
                   {"BM_GetClipCommand/real_time", "BM_FrameCopyReference/real_time"},
                   {"BM_SaveDiskClip/real_time", "BM_MagickWriteBmpReference/real_time"},
                   {"BM_ReadDiskClipItem/real_time", "BM_MagickReadBmpReference/real_time"}});
    if (!DiskClipFolderMade().empty()) std::filesystem::remove_all(DiskClipFolderMade());
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

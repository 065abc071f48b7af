// Drawing Area hot paths against references measured in the same run.
#include "bench_ratio.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"

#include "platform/app.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kClientWidth = 1280;
constexpr int32_t kClientHeight = 1024;

void SetUpDefaultImage() {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(3);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    // Some structure, so that no path profits from a uniform image.
    for (int32_t y = 0; y < g_ImageHeight; y += 7) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth * 3; x += 5)
            row[x] = uint8_t(x + y);
    }
}

void TearDownImage() {
    FreeImageBuffers();
    FreeDisplayBuffer();
    FreeZoomTables();
}

// Snapshot, every row saved, Undo and Redo of the whole image (the redraw is left out: the
// view is empty).
void BM_UndoWholeImage(benchmark::State& state) {
    SetUpDefaultImage();
    g_ZoomLevel = 1;
    g_ViewClient = {};
    g_VisibleRect = {};
    auto cycle = [] {
        TakeUndoSnapshot(1);
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            SaveUndoRowSpan(&g_UndoRowSpans[y], 0, g_ImageWidth - 1, y);
        }
        UndoRedo(0);
        UndoRedo(1);
    };
    // The first pass through each level of the ring pays for its fresh kernel pages.
    for (int i = 0; i < 3; ++i)
        cycle();
    for (auto _ : state) {
        cycle();
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_UndoWholeImage)->Unit(benchmark::kMillisecond);

void BM_ThreeImageCopiesReference(benchmark::State& state) {
    SetUpDefaultImage();
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(a.data(), g_ImageBits, bytes);
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(g_ImageBits, b.data(), bytes);
        benchmark::ClobberMemory();
    }
    TearDownImage();
}
BENCHMARK(BM_ThreeImageCopiesReference)->Unit(benchmark::kMillisecond);

// Resident bytes of the process; counts huge pages at their full size, unlike page faults.
double ResidentMegabytes() {
    long total = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &total, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The default image, frame plane and three undo levels, then freed again.
void BM_StartUpAllocation(benchmark::State& state) {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(3);
    g_BackgroundColour = 0xFFFFFF;
    double touched = 0;
    for (auto _ : state) {
        double before = ResidentMegabytes();
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        touched += ResidentMegabytes() - before;
        FreeImageBuffers();
    }
    size_t pixels = ImagePixelCount();
    double allocated = double(pixels) * (3 + 1 + 3 * (3 + 1) + 1);
    state.counters["allocated_MB"] = allocated / 1e6;
    state.counters["touched_MB"] = touched / double(state.iterations());
}
BENCHMARK(BM_StartUpAllocation)->Unit(benchmark::kMillisecond);

// Fresh kernel pages of the normal size for the image, written once.
void BM_WriteImageOnceReference(benchmark::State& state) {
    size_t bytes = size_t(kDefaultImageWidth) * (kDefaultImageHeight + 1) * 3;
    for (auto _ : state) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memset(p, 0xFF, bytes - size_t(kDefaultImageWidth) * 3);
        benchmark::ClobberMemory();
        munmap(p, bytes);
    }
}
BENCHMARK(BM_WriteImageOnceReference)->Unit(benchmark::kMillisecond);

// ---- Pan --------------------------------------------------------------------------------
// A real Drawing Area window of 1280 x 1024 on the offscreen platform, panned sideways by the
// steps of the right-button timer. Each step is followed by the toolkit's own event processing,
// which puts the surface on the screen, in the pan and in its references alike.

constexpr uintptr_t kPanTimer = 100;
WindowHandle s_panArea = nullptr;

// The main window's routes of the view messages.
LRESULT PanParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_SCROLL_VIEW || message == UM_REDRAW_VIEW)
        return SendMessage(s_panArea, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

bool StartPlatform() {
    static int argc = 1;
    static char name[] = "bench_drawarea";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return PlatformInit(argc, argv);
}

// Level -1 is the percentage view at 50 %: the fit view itself shows the whole image and does
// not pan.
WindowHandle OpenPanWindow(int32_t level) {
    if (!StartPlatform()) return nullptr;
    SetUpDefaultImage();
    WindowClass existing;
    if (!GetWindowClassInfo("PanBenchParent", &existing)) {
        WindowClass cls;
        cls.name = "PanBenchParent";
        cls.proc = PanParentProc;
        RegisterWindowClass(cls);
    }
    WindowParams p;
    p.className = "PanBenchParent";
    p.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    p.width = kClientWidth;
    p.height = kClientHeight;
    WindowHandle parent = CreateWindow(p);
    s_panArea = CreateDrawArea(parent, 0, 0, kClientWidth, kClientHeight);
    g_ZoomLevel = level;
    g_ViewPercent = 50;
    SendMessage(s_panArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
    return parent;
}

void ClosePanWindow(WindowHandle parent) {
    DestroyWindow(parent);
    s_panArea = nullptr;
    TearDownImage();
    g_ZoomLevel = 0;
}

// The cursor in the right (direction 1) or left third of the window, half way down.
void AimPan(int direction) {
    Point p = {direction > 0 ? kClientWidth - 10 : 10, kClientHeight / 2};
    ClientToScreen(s_panArea, &p);
    SetCursorPos(p);
}

// Turns the pan round two steps before an edge would shorten a step.
int PanDirection(int direction, int32_t step) {
    if (direction > 0 && g_VisibleRect.right + 2 * step > g_ImageWidth) return -1;
    if (direction < 0 && g_VisibleRect.left < 2 * step) return 1;
    return direction;
}

int32_t PanStep() {
    return g_ZoomLevel == -1 ? 4000 / g_ViewPercent : 40;
}

void CountPixels(benchmark::State& state) {
    const DisplayBuffer& d = g_DisplayBuffer;
    state.counters["rendered_px"] = double(d.width) * double(d.height);
    state.counters["view_px"] = double(g_ViewClient.right) * double(g_ViewClient.bottom);
}

// One timer step of a right-button pan: the surface moves and the uncovered strip is painted.
void BM_PanStep(benchmark::State& state) {
    WindowHandle parent = OpenPanWindow(int32_t(state.range(0)));
    if (!parent) return state.SkipWithError("no toolkit");
    int direction = 1;
    AimPan(direction);
    Point p = {kClientWidth - 10, kClientHeight / 2};
    SendMessage(s_panArea, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(p.x, p.y));
    // The benchmark drives the steps itself.
    KillTimer(s_panArea, kPanTimer);
    int32_t step = PanStep();
    for (auto _ : state) {
        SendMessage(s_panArea, WM_TIMER, kPanTimer, 0);
        DispatchPendingMessages(100);
        int turned = PanDirection(direction, step);
        if (turned != direction) AimPan(direction = turned);
    }
    CountPixels(state);
    SendMessage(s_panArea, WM_RBUTTONUP, 0, MakeLParam(p.x, p.y));
    ClosePanWindow(parent);
}
BENCHMARK(BM_PanStep)->Arg(-1)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same step as a redraw of the whole view at the new origin (as the arrow keys ask).
void BM_PanFullRedrawReference(benchmark::State& state) {
    WindowHandle parent = OpenPanWindow(int32_t(state.range(0)));
    if (!parent) return state.SkipWithError("no toolkit");
    int direction = 1;
    int32_t step = PanStep();
    for (auto _ : state) {
        int32_t x = g_VisibleRect.left + direction * step;
        SendMessage(s_panArea, UM_REDRAW_VIEW, 2, MakeLParam(x, g_VisibleRect.top));
        DispatchPendingMessages(100);
        direction = PanDirection(direction, step);
    }
    CountPixels(state);
    ClosePanWindow(parent);
}
BENCHMARK(BM_PanFullRedrawReference)->Arg(-1)->Arg(1)->Unit(benchmark::kMicrosecond);

// The least a step can do: move the surface by the strip's width and render the strip alone,
// without the messages, the paint and the layout around them.
void BM_PanStripReference(benchmark::State& state) {
    WindowHandle parent = OpenPanWindow(int32_t(state.range(0)));
    if (!parent) return state.SkipWithError("no toolkit");
    const Rect& v = g_VisibleRect;
    Rect strip = {v.right - PanStep(), v.top, v.right, v.bottom};
    Rect place;
    RenderImageRect(strip, &place);
    int dx = place.right - place.left;
    ExposedArea exposed;
    for (auto _ : state) {
        ScrollWindowSurface(s_panArea, -dx, 0, nullptr, nullptr, &exposed);
        RefreshImageRect(s_panArea, strip);
        DispatchPendingMessages(100);
    }
    CountPixels(state);
    ClosePanWindow(parent);
}
BENCHMARK(BM_PanStripReference)->Arg(-1)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- Full refresh ------------------------------------------------------------------------
// The whole view refreshed as the program does it after a change: rendered, put on the window's
// surface and copied into the back buffer.
void BM_RefreshFullView(benchmark::State& state) {
    WindowHandle parent = OpenPanWindow(int32_t(state.range(0)));
    if (!parent) return state.SkipWithError("no toolkit");
    for (auto _ : state) {
        RefreshImageRect(s_panArea, g_VisibleRect);
        benchmark::ClobberMemory();
    }
    state.counters["window_px"] = double(kClientWidth) * kClientHeight;
    ClosePanWindow(parent);
}
BENCHMARK(BM_RefreshFullView)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Qt's nearest-neighbour scaling of an RGB32 copy of the shown image area to the window, plus
// one copy of the output (at 1:1 the scaling is no work and the copy is all). Qt may scale on
// several threads, so both sides are timed by the wall clock.
void BM_QtScaledReference(benchmark::State& state) {
    WindowHandle parent = OpenPanWindow(int32_t(state.range(0)));
    if (!parent) return state.SkipWithError("no toolkit");
    Rect v = g_VisibleRect;
    const uint8_t* area = g_ImageBits + ImagePixelIndex(v.left, v.bottom - 1) * kBytesPerPixel;
    QImage source =
        QImage(area, v.right - v.left, v.bottom - v.top, g_ImageWidth * 3, QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32);
    std::vector<uint8_t> window(size_t(kClientWidth) * kClientHeight * 4);
    for (auto _ : state) {
        QImage scaled = source.scaled(kClientWidth, kClientHeight, Qt::IgnoreAspectRatio,
                                      Qt::FastTransformation);
        std::memcpy(window.data(), scaled.constBits(),
                    std::min(window.size(), size_t(scaled.sizeInBytes())));
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    ClosePanWindow(parent);
}
BENCHMARK(BM_QtScaledReference)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* level : {"0", "1", "2", "3"})
        pairs.push_back({std::string("BM_RefreshFullView/") + level + "/real_time",
                         std::string("BM_QtScaledReference/") + level + "/real_time"});
    pairs.push_back({"BM_PanStep/-1", "BM_PanStripReference/-1"});
    pairs.push_back({"BM_PanStep/1", "BM_PanStripReference/1"});
    RunWithRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

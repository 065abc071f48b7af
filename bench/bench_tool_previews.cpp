// Every drawing tool's preview per mouse move over a 1280 x 1024 Drawing Area on the default
// image, at fit and 1:1: each tool started by a click on its command button and brought to its
// preview by clicks in the Drawing Area, as the designer does; then the mouse moves back and
// forth between two points, each move measured with the messages it leaves dispatched. Each is
// compared with one full refresh of the Drawing Area at the same zoom.
#include "bench_ratio.h"
#include "bench_repeat_image.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "repeat/repeat_tool.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "transform/bend_tool.h"

#include "platform/app.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kViewWidth = 1280, kViewHeight = 1024;
constexpr uint32_t kEscapeCommand = 40015;

struct PreviewCase {
    const char* name;
    const char* command; // the normal card's command button
    bool framed;         // the tool works on the elliptic frame in `kRepeatTile`
    // Image points: clicks that bring the tool to its preview, then the two ends of the moves.
    std::vector<Point> clicks;
    Point from, to;
    bool drag = false; // the last click's button stays down through the moves
    int sub = 0;       // a sub-command button clicked after the start
};

const std::vector<PreviewCase>& Cases() {
    constexpr Point kFrom = {1000, 700}, kTo = {1100, 760};
    static const std::vector<PreviewCase> cases = {
        {"Frame", "DefRectWin", false, {{400, 300}}, kFrom, kTo},
        {"Irregular frame", "DefIrrWin", false, {{400, 300}, {900, 350}}, kFrom, kTo},
        {"Line", "DrawLine", false, {{400, 300}}, kFrom, kTo},
        {"Curve", "Curve", false, {{400, 300}, {1000, 350}}, {700, 700}, {760, 760}},
        {"Rectangle", "DrawRect", false, {{400, 300}}, kFrom, kTo},
        {"Circle", "DrawCircle", false, {{800, 600}}, kFrom, kTo},
        {"Measurement lines", "MeasurementLines", false, {{400, 300}}, kFrom, kTo},
        {"Text caret", "Text", false, {{400, 300}}, kFrom, kTo, true},
        {"Copy", "Copy", true, {}, kFrom, kTo},
        {"Move", "Move", true, {}, kFrom, kTo},
        {"Repeat", "Repeat", true, {}, kFrom, kTo},
        {"Resize", "Resize", true, {{400, 300}}, {900, 700}, {1000, 760}},
        {"Rotate turning", "RotateCmd", true, {{550, 400}}, {900, 700}, {1000, 760}},
        {"Rotate placing", "RotateCmd", true, {{550, 400}, {900, 700}}, kFrom, kTo},
        {"Repeat shift", "Repeat", true, {}, kFrom, kTo, false, kReptShift},
        {"Repeat half drop", "Repeat", true, {}, kFrom, kTo, false, kReptHalfDrop},
        {"Bend", "BEND", true, {}, kFrom, kTo},
        {"Circular bend", "BEND", true, {}, kFrom, kTo, false, kCircularBendRecord},
        {"Full circle bend", "BEND", true, {}, kFrom, kTo, false, kFullCircleRecord},
        {"Reshape", "Reshape", true, {{400, 400}}, {380, 420}, {360, 440}},
        {"Clone", "CLONE", false, {{400, 300}}, kFrom, kTo},
        {"Dotted line", "Dotline", false, {{400, 300}}, kFrom, kTo},
    };
    return cases;
}

WindowHandle s_Main = nullptr;

void RegisterMainClass() {
    WindowClass cls;
    cls.name = "ToolPreviewBenchMain";
    cls.proc = MainWndProc;
    RegisterWindowClass(cls);
}

// The main window with a 1280 x 1024 Drawing Area and the Command Area beside it, over the
// default image with some structure.
void OpenProgram() {
    if (s_Main) return;
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    g_hInstance = GetProgramModule();
    setenv("SANE_CONFIG_DIR", "/nonexistent", 1); // no scanner of this machine
    SetUiMetrics(1280, 1024);
    CreateMainUiFont();
    OpenRepeatImage(kDefaultImageWidth, kDefaultImageHeight);
    RegisterMainClass();
    WindowParams p;
    p.className = "ToolPreviewBenchMain";
    p.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    p.width = kViewWidth + ScaleX(256);
    p.height = kViewHeight;
    s_Main = CreateWindow(p);
    CreateDrawArea(s_Main, 0, 0, kViewWidth, kViewHeight);
    CreateCommandArea(s_Main, kViewWidth, 0, kViewWidth + ScaleX(256), ScaleY(530));
    DispatchPendingMessages(1000);
}

void SetZoom(int32_t level) {
    g_ZoomLevel = level;
    g_VisibleRect = GetVisibleImageRect(g_hDrawArea, 0, 0);
    RefreshImageRect(g_hDrawArea, g_VisibleRect);
}

// The window point that shows an image point at the view's zoom.
LPARAM WindowPoint(Point image) {
    const Rect& v = g_VisibleRect;
    double scale =
        std::min(double(kViewWidth) / (v.right - v.left), double(kViewHeight) / (v.bottom - v.top));
    return MakeLParam(int((image.x - v.left) * scale), int((image.y - v.top) * scale));
}

void Press(WindowHandle window, LPARAM where, bool release = true) {
    SendMessage(window, WM_MOUSEMOVE, 0, where);
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    if (release) SendMessage(window, WM_LBUTTONUP, 0, where);
    DispatchPendingMessages(1000);
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void PressButton(const CommandRecord& r) {
    Point centre = Centre(r.rect);
    Press(r.hwnd ? r.hwnd : g_hCommandArea, MakeLParam(centre.x, centre.y));
}

// Clicks the card's tab, the command's button and then its sub-command `sub`; false when no
// tool started.
bool StartCommand(const char* name, int sub) {
    CommandRecord* r = FindNormalRecord(name);
    if (!r) return false;
    bool secondCard = r >= NormalCard2 && r < NormalCard2 + kCardRecords;
    Point tab = Centre(g_CommandAreaLayout.tabs[secondCard ? 1 : 0]);
    Press(g_hCommandArea, MakeLParam(tab.x, tab.y));
    PressButton(*r);
    if (sub) {
        if (r->subCount < sub) return false;
        PressButton(reinterpret_cast<CommandRecord*>(r->action)[sub]);
    }
    return g_ToolProc != g_DefaultToolProc;
}

void EndCommand() {
    SendMessage(s_Main, WM_COMMAND, kEscapeCommand, 0);
    DispatchPendingMessages(1000);
    g_FrameRect = {-1, -1, -1, -1};
}

// range(0): the case; range(1): the zoom level (0 fit, 1 for 1:1).
void BM_ToolPreviewMove(benchmark::State& state) {
    OpenProgram();
    const PreviewCase& c = Cases()[size_t(state.range(0))];
    SetZoom(int32_t(state.range(1)));
    if (c.framed) ShapeRepeatTile();
    if (!StartCommand(c.command, c.sub)) {
        state.SkipWithError("the command did not start");
        return;
    }
    for (size_t i = 0; i < c.clicks.size(); ++i)
        Press(g_hDrawArea, WindowPoint(c.clicks[i]), !c.drag || i + 1 < c.clicks.size());
    int32_t previewState = g_ToolState;
    LPARAM from = WindowPoint(c.from), to = WindowPoint(c.to);
    bool there = false;
    for (auto _ : state) {
        SendMessage(g_hDrawArea, WM_MOUSEMOVE, c.drag ? MK_LBUTTON : 0, there ? from : to);
        there = !there;
        DispatchPendingMessages(1000);
    }
    if (g_ToolState != previewState) state.SkipWithError("the moves changed the tool's state");
    if (c.drag) SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, from);
    state.SetLabel(std::string(c.name) + ", state " + std::to_string(previewState));
    EndCommand();
}

void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenProgram();
    SetZoom(int32_t(state.range(0)));
    for (auto _ : state)
        RefreshImageRect(g_hDrawArea, g_VisibleRect);
}
BENCHMARK(BM_RefreshFullViewReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int64_t level : {0, 1}) {
        for (size_t i = 0; i < Cases().size(); ++i) {
            std::string name =
                "BM_ToolPreviewMove/" + std::to_string(i) + "/" + std::to_string(level);
            pairs.push_back({name, "BM_RefreshFullViewReference/" + std::to_string(level)});
        }
    }
    benchmark::RegisterBenchmark("BM_ToolPreviewMove", BM_ToolPreviewMove)
        ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(Cases().size()) - 1, 1), {0, 1}})
        ->Unit(benchmark::kMicrosecond);
    RunWithRatios(pairs);
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

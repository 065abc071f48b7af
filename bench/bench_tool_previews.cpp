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
#include "shell/work_mode_switch.h"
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
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kViewWidth = 1280, kViewHeight = 1024;
constexpr uint32_t kEscapeCommand = 40015;

struct PreviewCase {
    const char* name;
    int32_t mode;        // the work mode whose command set holds the command
    const char* command; // the command's button
    bool framed;         // the tool works on the elliptic frame in `kRepeatTile`
    // Image points: clicks that bring the tool to its preview, then the two ends of the moves.
    std::vector<Point> clicks;
    Point from, to;
    bool drag = false; // the last click's button stays down through the moves
    int sub = 0;       // a sub-command button clicked after the start
};

const std::vector<PreviewCase>& Cases() {
    constexpr int32_t kNormal = kWorkModeNormal, kVector = kWorkModeVector;
    constexpr int32_t kS1 = kWorkModeKnitS1, kS2 = kWorkModeKnitS2;
    constexpr Point kFrom = {1000, 700}, kTo = {1100, 760};
    // Knit images count stitches: the default image's stitch picture is about a fifth as wide.
    constexpr Point kStitchFrom = {200, 150}, kStitchTo = {220, 170};
    static const std::vector<PreviewCase> cases = {
        {"Frame", kNormal, "DefRectWin", false, {{400, 300}}, kFrom, kTo},
        {"Irregular frame", kNormal, "DefIrrWin", false, {{400, 300}, {900, 350}}, kFrom, kTo},
        {"Line", kNormal, "DrawLine", false, {{400, 300}}, kFrom, kTo},
        {"Curve", kNormal, "Curve", false, {{400, 300}, {1000, 350}}, {700, 700}, {760, 760}},
        {"Rectangle", kNormal, "DrawRect", false, {{400, 300}}, kFrom, kTo},
        {"Circle", kNormal, "DrawCircle", false, {{800, 600}}, kFrom, kTo},
        {"Measurement lines", kNormal, "MeasurementLines", false, {{400, 300}}, kFrom, kTo},
        {"Text caret", kNormal, "Text", false, {{400, 300}}, kFrom, kTo, true},
        {"Copy", kNormal, "Copy", true, {}, kFrom, kTo},
        {"Move", kNormal, "Move", true, {}, kFrom, kTo},
        {"Repeat", kNormal, "Repeat", true, {}, kFrom, kTo},
        {"Resize", kNormal, "Resize", true, {{400, 300}}, {900, 700}, {1000, 760}},
        {"Rotate turning", kNormal, "RotateCmd", true, {{550, 400}}, {900, 700}, {1000, 760}},
        {"Rotate placing", kNormal, "RotateCmd", true, {{550, 400}, {900, 700}}, kFrom, kTo},
        {"Repeat shift", kNormal, "Repeat", true, {}, kFrom, kTo, false, kReptShift},
        {"Repeat half drop", kNormal, "Repeat", true, {}, kFrom, kTo, false, kReptHalfDrop},
        {"Bend", kNormal, "BEND", true, {}, kFrom, kTo},
        {"Circular bend", kNormal, "BEND", true, {}, kFrom, kTo, false, kCircularBendRecord},
        {"Full circle bend", kNormal, "BEND", true, {}, kFrom, kTo, false, kFullCircleRecord},
        {"Reshape", kNormal, "Reshape", true, {{400, 400}}, {380, 420}, {360, 440}},
        {"Clone", kNormal, "CLONE", false, {{400, 300}}, kFrom, kTo},
        {"Dotted line", kNormal, "Dotline", false, {{400, 300}}, kFrom, kTo},
        {"Knit S1 frame", kS1, "DefRectWin", false, {{100, 100}}, kStitchFrom, kStitchTo},
        {"Knit S1 line", kS1, "DrawLine", false, {{100, 100}}, kStitchFrom, kStitchTo},
        {"Knit S1 rectangle", kS1, "DrawRect", false, {{100, 100}}, kStitchFrom, kStitchTo},
        {"Knit S2 line", kS2, "DrawLine", false, {{100, 100}}, kStitchFrom, kStitchTo},
        {"Vector line", kVector, "DrawLine", false, {{400, 300}}, kFrom, kTo},
        {"Vector rectangle", kVector, "DrawRect", false, {{400, 300}}, kFrom, kTo},
        {"Vector circle", kVector, "DrawCircle", false, {{800, 600}}, kFrom, kTo},
        {"Vector curve",
         kVector,
         "Curve",
         false,
         {{400, 300}, {1000, 350}},
         {700, 700},
         {760, 760}},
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

// Previews leave the image as it was, so no switch needs to ask about unsaved changes.
void SwitchMode(int32_t mode) {
    g_ImageChanged = 0;
    SwitchWorkMode(g_hCommandArea, mode);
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

// The card of the work mode's set that holds the command, and its button there.
CommandRecord* FindCommand(const char* name, int* card) {
    for (*card = 0; *card < kMaxSetCards; ++*card) {
        CommandRecord* records = g_CommandSet->cards[*card].records;
        for (int i = 0; records && i < g_CommandSet->cards[*card].recordCount; ++i)
            if (std::strcmp(records[i].nameUp, name) == 0) return &records[i];
    }
    return nullptr;
}

// Clicks the card's tab, the command's button and then its sub-command `sub`; false when no
// tool started.
bool StartCommand(const char* name, int sub) {
    int card = 0;
    CommandRecord* r = FindCommand(name, &card);
    if (!r) return false;
    Point tab = Centre(g_CommandAreaLayout.tabs[card]);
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
    SwitchMode(c.mode);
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
    SwitchMode(kWorkModeNormal);
}

// range(0): the zoom level; range(1): the work mode.
void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenProgram();
    SwitchMode(int32_t(state.range(1)));
    SetZoom(int32_t(state.range(0)));
    for (auto _ : state)
        RefreshImageRect(g_hDrawArea, g_VisibleRect);
    SwitchMode(kWorkModeNormal);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int64_t level : {0, 1}) {
        for (size_t i = 0; i < Cases().size(); ++i) {
            std::string name =
                "BM_ToolPreviewMove/" + std::to_string(i) + "/" + std::to_string(level);
            std::string reference = "BM_RefreshFullViewReference/" + std::to_string(level) + "/" +
                                    std::to_string(Cases()[i].mode);
            pairs.push_back({name, reference});
        }
    }
    benchmark::RegisterBenchmark("BM_RefreshFullViewReference", BM_RefreshFullViewReference)
        ->ArgsProduct(
            {{0, 1}, {kWorkModeNormal, kWorkModeKnitS1, kWorkModeKnitS2, kWorkModeVector}})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ToolPreviewMove", BM_ToolPreviewMove)
        ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(Cases().size()) - 1, 1), {0, 1}})
        ->Unit(benchmark::kMicrosecond);
    RunWithRatios(pairs);
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

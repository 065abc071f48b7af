// What follows the mouse in the Weaving mode — hovering, widening and inserting bands on the
// rulers, choosing, carrying and deleting band ranges, picking a cloth colour, placing the
// cloth — and the Pattern Pen, per mouse move over a 1280 x 1024 Drawing Area on the default
// image at fit and 1:1. Each tool is started from its button (and sub-command) and brought to
// its state by clicks, as the designer does; each is compared with one full refresh of the
// Drawing Area at the same zoom in the work mode the moves run in.
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "tools/pen_state.h"
#include "tools/tool_settings.h"
#include "weave/weave_copy_window.h"
#include "weave/weave_document.h"
#include "weave/weave_extract.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Where the moves (and the clicks before them) go.
enum Surface { kWarpDrag, kWeftDrag, kWarpPour, kCopyWindow, kView };

struct MoveCase {
    const char* name;
    int32_t mode;        // the work mode whose card holds the command
    const char* command; // its button; null for the mode's default tool
    int sub;             // a sub-command clicked after the start
    Surface surface;
    // Image points: clicks that bring the tool to its state, then the two ends of the moves.
    std::vector<Point> clicks;
    Point from, to;
    bool drag = false;      // the last click's button stays down through the moves
    int32_t moveMode = -1;  // the work mode of the moves when the command leaves its own
    bool colourBox = false; // started from the Colour Box Area's weaving set
    int32_t penWidth = 0;   // the pen width preset chosen first, if any
};

const std::vector<MoveCase>& Cases() {
    constexpr int32_t kWeave = kWorkModeWeaving, kNormal = kWorkModeNormal;
    // Warp bands and weft bands lie along image columns and rows, a yarn to a pixel.
    const int32_t kWidestPen = g_PenWidthPresets[kPenPresetCount - 1];
    constexpr Point kBand = {300, 300}, kNear = {330, 330}, kFar = {420, 420};
    static const std::vector<MoveCase> cases = {
        {"Band hover", kWeave, nullptr, 0, kWarpDrag, {}, kBand, kFar},
        {"Band edge drag", kWeave, nullptr, 0, kWarpDrag, {kBand}, kNear, kFar},
        {"Weft band edge drag", kWeave, nullptr, 0, kWeftDrag, {kBand}, kNear, kFar},
        {"Insert Bands", kWeave, "YARNINSERT", 0, kWarpDrag, {kBand}, kNear, kFar},
        {"Pour ruler hover", kWeave, nullptr, 0, kWarpPour, {}, kBand, kFar},
        {"Copy range", kWeave, "Copy", 0, kWarpDrag, {kBand}, kNear, kFar},
        {"Copy insertion line", kWeave, "Copy", 0, kCopyWindow, {kBand, kFar}, {600, 0}, {720, 0}},
        {"Delete group range", kWeave, "DELETEYARN", 1, kWarpDrag, {kBand}, kNear, kFar},
        {"Extract a colour",
         kWeave,
         nullptr,
         0,
         kView,
         {},
         {300, 301},
         {420, 421},
         false,
         -1,
         true},
        {"Place a repeat",
         kWeave,
         "YARNTOBITMAP",
         0,
         kView,
         {},
         {1000, 700},
         {1100, 760},
         false,
         kNormal},
        {"Pattern Pen",
         kNormal,
         "PatternPen",
         0,
         kView,
         {},
         {1000, 700},
         {1100, 760},
         false,
         -1,
         false,
         kWidestPen},
        {"Pattern Pen stroke",
         kNormal,
         "PatternPen",
         0,
         kView,
         {{1000, 700}},
         {1000, 700},
         {1100, 760},
         true,
         -1,
         false,
         kWidestPen},
    };
    return cases;
}

constexpr uint32_t kBandColours[] = {0x2040C0, 0xE0E0E0, 0x103080, 0x30A0F0, 0x202020, 0x70C040};

void WriteBands(WeaveBand* table, int32_t* count, int32_t n, int32_t phase) {
    for (int32_t i = 0; i < n; ++i) {
        table[i].colour = kBandColours[size_t(i + phase) % std::size(kBandColours)];
        table[i].yarns = 8 + (i * 7 + phase) % 30;
    }
    *count = n;
}

// A plaid of 80 warp and 60 weft bands (about 1 800 by 1 300 yarns) in a 2/2 twill.
void SetPlaid() {
    WeaveDocument& d = g_WeaveDocument;
    WriteBands(d.warpBands, &d.warpCount, 80, 0);
    WriteBands(d.weftBands, &d.weftCount, 60, 3);
    static const uint8_t kTwill[16] = {1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 1};
    FreeBlock(d.structureGrid);
    d.structureGrid = static_cast<uint8_t*>(AllocQuiet(sizeof kTwill, 0));
    std::memcpy(d.structureGrid, kTwill, sizeof kTwill);
    d.structureWidth = d.structureHeight = 4;
    d.selectedWarp = d.selectedWeft = 0;
    RenderWeaveClothAndRefresh();
    DispatchPendingMessages(1000);
}

// Weaving mode at the zoom level over the plaid, or the normal mode at it.
void EnterMode(int32_t mode, int32_t level) {
    SwitchBenchMode(mode);
    if (mode == kWorkModeWeaving) SetPlaid();
    SetBenchMainZoom(level);
}

void LeaveToNormal() {
    EndBenchCommand();
    SwitchBenchMode(kWorkModeNormal);
}

// The Repeat Factor dialog of the placing command: one repeat across and down.
constexpr uint32_t kAnswerDialog = WM_USER + 731;
WindowHandle s_Answerer = nullptr;

LRESULT AnswererProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != kAnswerDialog) return DefWindowProc(window, message, wParam, lParam);
    WindowHandle dialog = GetActiveWindow();
    SetDialogItemText(dialog, 10055, "1");
    SetDialogItemText(dialog, 10056, "1");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    return 0;
}

void QueueRepeatFactorAnswer() {
    if (!s_Answerer) {
        WindowClass cls;
        cls.name = "WeaveBenchDialogAnswer";
        cls.proc = AnswererProc;
        RegisterWindowClass(cls);
        WindowParams p;
        p.className = cls.name;
        p.style = WS_POPUP;
        s_Answerer = CreateWindow(p);
    }
    PostMessage(s_Answerer, kAnswerDialog, 0, 0);
}

bool StartTool(const MoveCase& c) {
    if (c.colourBox) {
        SendMessage(g_BenchMain, UM_COMMAND_START, 0, LPARAM(&g_WeaveExtractColourTable[0]));
        DispatchPendingMessages(1000);
        return g_CurrentCommand == &g_WeaveExtractColourTable[0];
    }
    if (!c.command) return true;
    const bool placing = std::strcmp(c.command, "YARNTOBITMAP") == 0;
    return PressBenchCommand(c.command, c.sub, placing ? QueueRepeatFactorAnswer : nullptr) &&
           g_CurrentCommand != &WeavingDefaultRecord;
}

WindowHandle SurfaceWindow(Surface s) {
    switch (s) {
    case kWarpDrag:
    case kCopyWindow: // its range is chosen on the drag ruler
        return g_hHorizontalWeaveDragRuler;
    case kWeftDrag:
        return g_hVerticalWeaveDragRuler;
    case kWarpPour:
        return g_hHorizontalWeavePourRuler;
    case kView:
        break;
    }
    return g_hDrawArea;
}

// A ruler's point over image point p: the horizontal rulers follow the view's x, the vertical
// ones its y.
Point SurfacePoint(Surface s, Point image) {
    Point w = BenchWindowPoint(image);
    if (s == kWeftDrag) return {5, w.y};
    if (s == kView) return w;
    return {w.x, 5};
}

// The copy window carries the bands along the pour ruler with the cursor, as it has the mouse.
LPARAM CopyWindowPoint(Point image) {
    Point screen = {BenchWindowPoint(image).x, 3};
    ClientToScreen(g_hHorizontalWeavePourRuler, &screen);
    SetCursorPos(screen);
    ScreenToClient(g_hWeaveCopyDrag, &screen);
    return PointParam(screen);
}

bool OpenCopyWindow(Point image) {
    Point p = {BenchWindowPoint(image).x, 3}, screen = p;
    ClientToScreen(g_hHorizontalWeavePourRuler, &screen);
    SetCursorPos(screen);
    SendMessage(g_hHorizontalWeavePourRuler, WM_MOUSEMOVE, 0, PointParam(p));
    DispatchPendingMessages(1000);
    return g_hWeaveCopyDrag != nullptr;
}

// range(0): the case; range(1): the zoom level (0 fit, 1 for 1:1).
void BM_WeaveToolMove(benchmark::State& state) {
    OpenBenchMainWindow("WeavePreviewBenchMain");
    const MoveCase& c = Cases()[size_t(state.range(0))];
    EnterMode(c.mode, int32_t(state.range(1)));
    if (c.mode == kWorkModeNormal) ShapeRepeatTile();
    const int32_t penWidth = g_PenWidth;
    if (c.penWidth) g_PenWidth = c.penWidth;
    if (!StartTool(c)) {
        state.SkipWithError("the command did not start");
        LeaveToNormal();
        return;
    }
    if (c.moveMode >= 0 && g_WorkMode != c.moveMode) {
        state.SkipWithError("the command did not reach its work mode");
        LeaveToNormal();
        return;
    }
    WindowHandle target = SurfaceWindow(c.surface);
    for (size_t i = 0; i < c.clicks.size(); ++i)
        BenchPress(target, SurfacePoint(c.surface, c.clicks[i]),
                   !c.drag || i + 1 < c.clicks.size());
    if (c.surface == kCopyWindow && !OpenCopyWindow(c.from)) {
        state.SkipWithError("the copy window did not open");
        LeaveToNormal();
        return;
    }
    int32_t toolState = g_ToolState;
    const WPARAM keys = c.drag ? MK_LBUTTON : 0;
    bool there = false;
    for (auto _ : state) {
        Point image = there ? c.from : c.to;
        if (c.surface == kCopyWindow)
            SendMessage(g_hWeaveCopyDrag, WM_MOUSEMOVE, 0, CopyWindowPoint(image));
        else
            SendMessage(target, WM_MOUSEMOVE, keys, PointParam(SurfacePoint(c.surface, image)));
        there = !there;
        DispatchPendingMessages(1000);
    }
    if (g_ToolState != toolState) state.SkipWithError("the moves changed the tool's state");
    if (c.surface == kCopyWindow && !g_hWeaveCopyDrag)
        state.SkipWithError("the copy window closed during the moves");
    if (c.drag) SendMessage(target, WM_LBUTTONUP, 0, PointParam(SurfacePoint(c.surface, c.from)));
    state.SetLabel(std::string(c.name) + ", state " + std::to_string(toolState));
    LeaveToNormal();
    g_PenWidth = penWidth;
}

// range(0): the zoom level; range(1): the work mode.
void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenBenchMainWindow("WeavePreviewBenchMain");
    EnterMode(int32_t(state.range(1)), int32_t(state.range(0)));
    for (auto _ : state)
        RefreshImageRect(g_hDrawArea, g_VisibleRect);
    LeaveToNormal();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int64_t level : {0, 1}) {
        for (size_t i = 0; i < Cases().size(); ++i) {
            const MoveCase& c = Cases()[i];
            int32_t mode = c.moveMode >= 0 ? c.moveMode : c.mode;
            pairs.push_back({"BM_WeaveToolMove/" + std::to_string(i) + "/" + std::to_string(level),
                             "BM_RefreshFullViewReference/" + std::to_string(level) + "/" +
                                 std::to_string(mode)});
        }
    }
    benchmark::RegisterBenchmark("BM_RefreshFullViewReference", BM_RefreshFullViewReference)
        ->ArgsProduct({{0, 1}, {kWorkModeNormal, kWorkModeWeaving}})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_WeaveToolMove", BM_WeaveToolMove)
        ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(Cases().size()) - 1, 1), {0, 1}})
        ->Unit(benchmark::kMicrosecond);
    RunWithRatios(pairs);
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

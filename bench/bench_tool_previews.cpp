// Every drawing tool's preview per mouse move over a 1280 x 1024 Drawing Area on the default
// image, at fit and 1:1: each tool started by a click on its command button (and a sub-command
// in the Function Status Area) and brought to its preview by clicks in the Drawing Area, as the
// designer does; then the mouse moves back and forth between two points, each move measured
// with the messages it leaves dispatched. Each is compared with one full refresh of the
// Drawing Area at the same zoom. A case whose clicks did not reach the tool and state it names
// is refused rather than measured.
#include "bench_main_window.h"
#include "bench_ratio.h"
#include "repeat/repeat_tool.h"
#include "transform/bend_tool.h"

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The Repeat resumes the shift or drop of an earlier run: its toggle goes off first.
void TurnRepeatModesOff() {
    TurnBenchSubOff("Repeat", kReptShift);
    TurnBenchSubOff("Repeat", kReptHalfDrop);
}

bool RegularRepeatRuns() {
    return g_ToolProc == RepeatProc && g_RepeatDropShiftMode == 0;
}

bool ShiftRepeatRuns() {
    return g_ToolProc == DropRepeatProc && g_RepeatDropShiftMode == 1;
}

bool DropRepeatRuns() {
    return g_ToolProc == DropRepeatProc && g_RepeatDropShiftMode == 2;
}

bool LinearBendRuns() {
    return g_ToolProc == BendProc;
}

bool CircularBendRuns() {
    return g_ToolProc == CircularBendProc && BendSubCommands[kCircularBendRecord].state;
}

struct PreviewCase {
    const char* name;
    int32_t mode;        // the work mode whose command set holds the command
    const char* command; // the command's button
    bool framed;         // the tool works on the elliptic frame in `kRepeatTile`
    // Image points: clicks that bring the tool to its preview, then the two ends of the moves.
    std::vector<Point> clicks;
    Point from, to;
    int32_t state;     // the tool's state once the clicks are in
    bool drag = false; // the last click's button stays down through the moves
    int sub = 0;       // a sub-command clicked after the start
    // The tool procedure and mode the case names, where the command has more than one.
    bool (*toolRuns)() = nullptr;
    void (*settle)() = nullptr; // clicks on the strip that bring the command to the case's mode
};

const std::vector<PreviewCase>& Cases() {
    constexpr int32_t kNormal = kWorkModeNormal, kVector = kWorkModeVector;
    constexpr int32_t kS1 = kWorkModeKnitS1, kS2 = kWorkModeKnitS2;
    constexpr Point kFrom = {1000, 700}, kTo = {1100, 760};
    // Knit images count stitches: the default image's stitch picture is about a fifth as wide.
    constexpr Point kStitchFrom = {200, 150}, kStitchTo = {220, 170};
    // The bends' centre, and the click above it that sets the inner radius.
    constexpr Point kCentre = {800, 900}, kInner = {800, 700};
    static const std::vector<PreviewCase> cases = {
        {"Frame", kNormal, "DefRectWin", false, {{400, 300}}, kFrom, kTo, 2},
        {"Irregular frame", kNormal, "DefIrrWin", false, {{400, 300}, {900, 350}}, kFrom, kTo, 2},
        {"Line", kNormal, "DrawLine", false, {{400, 300}}, kFrom, kTo, 2},
        {"Curve", kNormal, "Curve", false, {{400, 300}, {1000, 350}}, {700, 700}, {760, 760}, 3},
        {"Rectangle", kNormal, "DrawRect", false, {{400, 300}}, kFrom, kTo, 2},
        {"Circle", kNormal, "DrawCircle", false, {{800, 600}}, kFrom, kTo, 2},
        {"Measurement lines", kNormal, "MeasurementLines", false, {{400, 300}}, kFrom, kTo, 2},
        {"Text caret", kNormal, "Text", false, {{400, 300}}, kFrom, kTo, 2, true},
        {"Copy", kNormal, "Copy", true, {}, kFrom, kTo, 1},
        {"Move", kNormal, "Move", true, {}, kFrom, kTo, 1},
        {"Repeat",
         kNormal,
         "Repeat",
         true,
         {},
         kFrom,
         kTo,
         1,
         false,
         0,
         RegularRepeatRuns,
         TurnRepeatModesOff},
        {"Resize", kNormal, "Resize", true, {{400, 300}}, {900, 700}, {1000, 760}, 2},
        {"Rotate turning", kNormal, "RotateCmd", true, {{550, 400}}, {900, 700}, {1000, 760}, 2},
        {"Rotate placing", kNormal, "RotateCmd", true, {{550, 400}, {900, 700}}, kFrom, kTo, 3},
        {"Repeat shift",
         kNormal,
         "Repeat",
         true,
         {},
         kFrom,
         kTo,
         1,
         false,
         kReptShift,
         ShiftRepeatRuns},
        {"Repeat half drop",
         kNormal,
         "Repeat",
         true,
         {},
         kFrom,
         kTo,
         1,
         false,
         kReptHalfDrop,
         DropRepeatRuns},
        {"Bend placing", kNormal, "BEND", true, {}, kFrom, kTo, 1, false, 0, LinearBendRuns},
        // The placed copy's bottom edge lies below the moves, within half its width.
        {"Bend arc",
         kNormal,
         "BEND",
         true,
         {{800, 600}},
         {800, 740},
         {820, 780},
         2,
         false,
         0,
         LinearBendRuns},
        {"Circular bend radius",
         kNormal,
         "BEND",
         true,
         {kCentre},
         {800, 700},
         {820, 650},
         2,
         false,
         kCircularBendRecord,
         CircularBendRuns},
        {"Circular bend wrap",
         kNormal,
         "BEND",
         true,
         {kCentre, kInner},
         kFrom,
         kTo,
         3,
         false,
         kCircularBendRecord,
         CircularBendRuns},
        {"Reshape", kNormal, "Reshape", true, {{400, 400}}, {380, 420}, {360, 440}, 2},
        {"Clone", kNormal, "CLONE", false, {{400, 300}}, kFrom, kTo, 2},
        {"Dotted line", kNormal, "Dotline", false, {{400, 300}}, kFrom, kTo, 2},
        {"Knit S1 frame", kS1, "DefRectWin", false, {{100, 100}}, kStitchFrom, kStitchTo, 2},
        {"Knit S1 line", kS1, "DrawLine", false, {{100, 100}}, kStitchFrom, kStitchTo, 2},
        {"Knit S1 rectangle", kS1, "DrawRect", false, {{100, 100}}, kStitchFrom, kStitchTo, 2},
        {"Knit S2 line", kS2, "DrawLine", false, {{100, 100}}, kStitchFrom, kStitchTo, 2},
        {"Vector line", kVector, "DrawLine", false, {{400, 300}}, kFrom, kTo, 2},
        {"Vector rectangle", kVector, "DrawRect", false, {{400, 300}}, kFrom, kTo, 2},
        {"Vector circle", kVector, "DrawCircle", false, {{800, 600}}, kFrom, kTo, 2},
        {"Vector curve",
         kVector,
         "Curve",
         false,
         {{400, 300}, {1000, 350}},
         {700, 700},
         {760, 760},
         3},
    };
    return cases;
}

// Why the case's clicks did not bring the tool it names to its preview; null when they did.
const char* StartCase(const PreviewCase& c) {
    if (!PressBenchCommand(c.command, c.sub)) return "the command is not on the cards";
    if (g_ToolProc == g_DefaultToolProc || std::strcmp(g_CurrentCommand->nameUp, c.command) != 0)
        return "the command did not start";
    if (c.settle) c.settle();
    if (c.toolRuns && !c.toolRuns()) return "the sub-command did not reach its tool";
    for (size_t i = 0; i < c.clicks.size(); ++i)
        BenchPress(g_hDrawArea, BenchWindowPoint(c.clicks[i]), !c.drag || i + 1 < c.clicks.size());
    if (std::strcmp(g_CurrentCommand->nameUp, c.command) != 0 || (c.toolRuns && !c.toolRuns()))
        return "the clicks ended the tool";
    if (g_ToolState != c.state) return "the clicks did not reach the tool's state";
    return nullptr;
}

void LeaveToNormal() {
    EndBenchCommand();
    SwitchBenchMode(kWorkModeNormal);
}

// range(0): the case; range(1): the zoom level (0 fit, 1 for 1:1).
void BM_ToolPreviewMove(benchmark::State& state) {
    OpenBenchMainWindow("ToolPreviewBenchMain");
    const PreviewCase& c = Cases()[size_t(state.range(0))];
    SwitchBenchMode(c.mode);
    SetBenchMainZoom(int32_t(state.range(1)));
    if (c.framed) ShapeRepeatTile();
    if (const char* miss = StartCase(c)) {
        state.SkipWithError(miss);
        LeaveToNormal();
        return;
    }
    LPARAM from = PointParam(BenchWindowPoint(c.from)), to = PointParam(BenchWindowPoint(c.to));
    bool there = false;
    for (auto _ : state) {
        SendMessage(g_hDrawArea, WM_MOUSEMOVE, c.drag ? MK_LBUTTON : 0, there ? from : to);
        there = !there;
        DispatchPendingMessages(1000);
    }
    if (g_ToolState != c.state) state.SkipWithError("the moves changed the tool's state");
    if (c.drag) SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, from);
    state.SetLabel(std::string(c.name) + ", state " + std::to_string(c.state));
    LeaveToNormal();
}

// range(0): the zoom level; range(1): the work mode.
void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenBenchMainWindow("ToolPreviewBenchMain");
    SwitchBenchMode(int32_t(state.range(1)));
    SetBenchMainZoom(int32_t(state.range(0)));
    for (auto _ : state)
        RefreshImageRect(g_hDrawArea, g_VisibleRect);
    SwitchBenchMode(kWorkModeNormal);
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

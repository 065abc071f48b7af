/*
 * Runs the band copy as a small state machine in g_WeaveCopyState, which StartCopy sets to 0.
 * ChooseCopyRangeClick moves it to 1 with the first band and to 2 once StoreBandsInCopyBuffer has
 * taken the range, while HoverCopyRange moves the marks in between. From state 2 PasteCopyAtCursor
 * finds a boundary in the target list and InsertCopiedBands builds and inserts the bands. The
 * sub-command states for mirror, reflect and carry on are read at paste time, so they can still
 * change after the range is taken. Delete Band(s) uses the same range variables and state.
 */
#include "weave/weave_band_copy.h"

#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"
#include "weave/weave_band_geometry.h"
#include "weave/weave_band_list.h"
#include "weave/weave_copy_panel.h"
#include "weave/weave_copy_window.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t g_WeaveCopyMode = 0;
int32_t g_WeaveDeleteMode = 0;
int32_t g_WeaveRangeSide = -1;
int32_t g_WeaveMarkSide = 0;
int32_t g_WeaveCopyState = 0;
int32_t g_WeaveRangeStart = -1;
int32_t g_WeaveRangeEnd = -1;
int32_t g_WeaveLastCopyStart = -1;
int32_t g_WeaveLastCopyEnd = -1;
int32_t g_WeaveLastCopySide = -1;
int32_t g_WeaveRepeatFactor = 1;
int32_t g_WeaveMaintainSize = 1;
SubCommandTable<4> g_CopyWeaveSubCommands;

namespace {

constexpr int kMirror = 1, kReflect = 2, kCarryOn = 3, kLastCopy = 4;
constexpr int kStartCursor = 117, kEndCursor = 118;

// Slots count from 1, matching kMirror to kLastCopy and the order in which
// FillCopyWeaveSubCommands fills them.
int32_t& SubState(int i) {
    return g_CopyWeaveSubCommands[i].state;
}

void InvalidateDragRulers() {
    for (int side : {kWarpList, kWeftList})
        if (WindowHandle w = WeaveDragRulerOf(side)) InvalidateRect(w, nullptr, false);
}

void SetChoosingCursor() {
    if (g_WeaveCopyState == 2) {
        SetCursor(LoadSystemCursor(IDC_ARROW));
        return;
    }
    int id = g_WeaveCopyState == 0 ? kStartCursor : kEndCursor;
    SetCursor(LoadCursorResource(GetProgramModule(), id));
}

void InstallCopyPanel(int reflect) {
    SendToolState(1, 3, LPARAM(reflect ? WeaveReflectCopyPanelProc : WeaveCopyPanelProc));
}

// Reflect goes off and the width rule goes back to 1, but Mirror, Carry On, the repeat factor and
// the copy buffer are left alone. The kept buffer is what lets WeaveLastCopyCmd work in a new run.
void StartCopy() {
    g_WeaveCopyMode = 1;
    g_WeaveRangeStart = g_WeaveRangeEnd = -1;
    g_WeaveRangeSide = -1;
    g_WeaveCopyState = 0;
    ShowWeaveStatusWindow(0);
    SubState(kReflect) = 0;
    g_WeaveMaintainSize = 1;
    InstallCopyPanel(0);
}

// The range is forgotten, but g_WeaveCopyState and g_WeaveRangeSide keep their values; StartCopy
// and DeleteYarnProc reset them when they begin.
void EndCopy() {
    g_WeaveCopyMode = 0;
    g_WeaveRangeStart = g_WeaveRangeEnd = -1;
    InvalidateWeaveBandRulers();
    ShowWeaveStatusWindow(1);
    DestroyWveCpyDragWindow();
}

} // namespace

void ShowWeaveStatusWindow(int show) {
    if (g_hWeaveStatus) ShowWindow(g_hWeaveStatus, show ? SW_SHOW : SW_HIDE);
}

int WeaveMirrorOn() {
    return SubState(kMirror) != 0;
}

int WeaveReflectOn() {
    return SubState(kReflect) != 0;
}

int WeaveCarryOnOn() {
    return SubState(kCarryOn) != 0;
}

int32_t BandUnderRulerPoint(int side, Point p) {
    WeaveBandList list = WeaveListOf(side);
    int32_t along = side == kWarpList ? p.x : p.y;
    double before = 0;
    return GetBandAtImageIndex(list.bands, *list.count, RulerPixelToImageIndex(side, along),
                               &before);
}

int WeaveCopyTargetSide() {
    int reflect = WeaveReflectOn();
    // Reflect swaps the lists. A warp range gives 1 != 0 without it, so warp, and 1 != 1 with it,
    // so weft. This needs WeaveReflectOn to answer exactly 0 or 1.
    return (g_WeaveRangeSide == kWarpList) != reflect ? kWarpList : kWeftList;
}

// Scales by target density over source density so that the width in inches holds: with warp
// density 20 and weft density 10, a weft band of 30 yarns is 3 inches and becomes 60 warp yarns.
// The result is not cut to whole yarns.
double ConvertedCopyYarns(const WeaveBand& band) {
    if (!WeaveReflectOn() || !g_WeaveMaintainSize) return band.yarns;
    const WeaveDocument& d = g_WeaveDocument;
    // A density that is not positive cannot convert; the yarns stay as they are.
    if (!(d.warpDensity > 0) || !(d.weftDensity > 0)) return band.yarns;
    if (WeaveCopyTargetSide() == kWarpList) return band.yarns * d.warpDensity / d.weftDensity;
    return band.yarns * d.weftDensity / d.warpDensity;
}

// Needs first <= last, which the caller ensures with min and max. The old buffer is freed before
// the new one is allocated, so a failed allocation also loses the previous copy, and the last-copy
// fields are written only on success.
int StoreBandsInCopyBuffer(int32_t first, int32_t last) {
    WeaveBandList list = WeaveListOf(g_WeaveRangeSide);
    FreeWeaveCopyBuffer();
    int32_t count = last - first + 1;
    g_WeaveCopyBuffer = static_cast<WeaveBand*>(AllocOrWarn(size_t(count) * sizeof(WeaveBand), 0));
    if (!g_WeaveCopyBuffer) return 0;
    std::memcpy(g_WeaveCopyBuffer, &list.bands[first], size_t(count) * sizeof(WeaveBand));
    g_WeaveCopyCount = count;
    g_WeaveLastCopyStart = g_WeaveRangeStart;
    g_WeaveLastCopyEnd = g_WeaveRangeEnd;
    g_WeaveLastCopySide = g_WeaveRangeSide;
    return 1;
}

int InsertCopiedBands(int side, int32_t boundary) {
    WeaveBandList list = WeaveListOf(side);
    int32_t d = g_WeaveCopyCount, n = d * g_WeaveRepeatFactor;
    if (!g_WeaveCopyBuffer || d < 1 || *list.count + n > kMaxWeaveBands) return 0;
    // The repeated bands are put together apart from the list, and yarns are converted in this
    // sequence only. The copy buffer keeps its source values, so a later paste can convert them
    // afresh.
    std::vector<WeaveBand> sequence(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // With 3 bands and factor 2, k runs 0, 1, 2, 0, 1, 2, or 2, 1, 0, 2, 1, 0 when mirrored;
        // the mirror turns round the inside of each repeat.
        int32_t k = WeaveMirrorOn() ? d - 1 - i % d : i % d;
        sequence[size_t(i)] = g_WeaveCopyBuffer[k];
        sequence[size_t(i)].yarns = ConvertedCopyYarns(g_WeaveCopyBuffer[k]);
    }
    boundary = std::clamp(boundary, 0, *list.count);
    // The tail must move out of the way before the new bands are written, and memmove is needed
    // because the ranges can overlap. With 5 bands, boundary 2 and n 3, bands 2 to 4 go to 5 to 7.
    std::memmove(&list.bands[boundary + n], &list.bands[boundary],
                 size_t(*list.count - boundary) * sizeof(WeaveBand));
    std::memcpy(&list.bands[boundary], sequence.data(), size_t(n) * sizeof(WeaveBand));
    *list.count += n;
    return 1;
}

// Before the first click the start mark follows the mouse, after it the end mark does, and only on
// the chosen side. A point beyond the last band leaves the marks where they were.
void HoverCopyRange(int side, WindowHandle, Point p) {
    if (g_WeaveRangeSide == -1) g_WeaveMarkSide = side;
    if (g_WeaveCopyState == 2) {
        // Created on the first move after the source is taken, and kept for later moves while its
        // handle is set.
        if (!g_hWeaveCopyDrag) CreateWveCpyDragWindow();
    } else {
        int32_t band = BandUnderRulerPoint(side, p);
        int onSide = g_WeaveRangeSide == -1 || g_WeaveRangeSide == side;
        if (onSide && band < *WeaveListOf(side).count) {
            if (g_WeaveCopyState == 0)
                g_WeaveRangeStart = band;
            else if (g_WeaveRangeSide == side)
                g_WeaveRangeEnd = band;
        }
    }
    InvalidateDragRulers();
    SetChoosingCursor();
}

void ChooseCopyRangeClick(int side, WindowHandle, Point p) {
    WeaveBandList list = WeaveListOf(side);
    int32_t band = BandUnderRulerPoint(side, p);
    // The side is fixed here until the range is reset, so clicks on the other list's ruler then
    // choose nothing.
    if (g_WeaveRangeSide == -1 && g_WeaveCopyState != 2) g_WeaveRangeSide = side;
    if (band < *list.count && g_WeaveRangeSide == side) {
        if (g_WeaveCopyState == 0) {
            g_WeaveRangeStart = band;
            g_WeaveRangeEnd = -1;
            g_WeaveCopyState = 1;
        } else if (g_WeaveCopyState == 1) {
            g_WeaveRangeEnd = band;
            // The second click may lie before the first, hence the sorting. If the buffer cannot
            // be allocated the state stays 1, and another click can choose the end again.
            if (StoreBandsInCopyBuffer(std::min(g_WeaveRangeStart, band),
                                       std::max(g_WeaveRangeStart, band)))
                g_WeaveCopyState = 2;
            SetChoosingCursor();
        }
    }
    InvalidateWeaveBandRulers();
}

int PasteCopyAtCursor(int side, WindowHandle, Point p) {
    if (!g_WeaveCopyMode || g_WeaveCopyState != 2 || WeaveCopyTargetSide() != side) return 0;
    WeaveBandList list = WeaveListOf(side);
    double before = 0;
    int32_t along = side == kWarpList ? p.x : p.y;
    int32_t boundary = GetBoundaryAtImageIndex(list.bands, *list.count,
                                               RulerPixelToImageIndex(side, along), &before);
    // Checked before the snapshot, so that a refused paste leaves Undo as it was and the
    // designer can lower the factor and try again.
    if (*list.count + g_WeaveCopyCount * g_WeaveRepeatFactor > kMaxWeaveBands) {
        Beep();
        return 0;
    }
    SaveWeaveUndo();
    InsertCopiedBands(side, boundary);
    RenderWeaveClothAndRefresh();
    // With Carry On the command stays in state 2, so the same bands can be pasted again; otherwise
    // one paste ends it.
    if (!WeaveCarryOnOn()) SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    return 1;
}

void CopyMirrWeaveCmd() {
    SubState(kMirror) = !SubState(kMirror);
}

void ContinueWeaveCopyWeaveCmd() {
    SubState(kCarryOn) = !SubState(kCarryOn);
}

void WeaveReflectCopyCmd() {
    // Reflect can be switched on only once a source is taken. Earlier the state is forced back to
    // 0, so the record does not show it as on.
    if (g_WeaveCopyState != 2) {
        SubState(kReflect) = 0;
        return;
    }
    SubState(kReflect) = !SubState(kReflect);
    InstallCopyPanel(SubState(kReflect));
}

// Jumps straight to state 2 with the buffer of the last copy, and restores range and side so that
// the marks and WeaveCopyTargetSide fit it.
void WeaveLastCopyCmd() {
    if (g_WeaveCopyBuffer) {
        g_WeaveRangeStart = g_WeaveLastCopyStart;
        g_WeaveRangeEnd = g_WeaveLastCopyEnd;
        g_WeaveRangeSide = g_WeaveLastCopySide;
        g_WeaveCopyState = 2;
        InvalidateWeaveBandRulers();
    }
    // Put back to 0 even when there was nothing to reuse, so this sub-command acts as a push
    // button and not as a switch.
    SubState(kLastCopy) = 0;
}

void FillCopyWeaveSubCommands() {
    struct Sub {
        int32_t tip;
        const char* name;
        CommandHandler handler;
    };
    // The order must match kMirror, kReflect, kCarryOn and kLastCopy, because entry i goes to slot
    // i + 1.
    static const Sub kSubs[] = {{1137, "CopyMirr", CopyMirrWeaveCmd},
                                {1144, "WeaveReflectCopy", WeaveReflectCopyCmd},
                                {1142, "ContinueWeaveCopy", ContinueWeaveCopyWeaveCmd},
                                {1149, "WeaveLastCopy", WeaveLastCopyCmd}};
    for (int i = 0; i < 4; ++i)
        SetCommandRecord(&g_CopyWeaveSubCommands[1 + i], kSubs[i].tip, 0, kSubs[i].name,
                         kSubs[i].name, kKindSelfToggling, 0, 0, 0,
                         HandlerAction(kSubs[i].handler));
}

LRESULT CopyWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartCopy();
        return 0;
    case UM_COMMAND_END:
        EndCopy();
        return 0;
    case UM_UNDO:
        SwapWeaveUndo();
        return -1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

/*
 * Chains curves with a small state machine held in g_ToolState: one click places the start, the
 * next the second point, and the third commits the curve and goes back to waiting for a second
 * point from a new start. DotCurveProc hands window messages to the handlers, which share the
 * global points. An erase works from those points as they stand, so a band must be erased before
 * its points, width or spans change; a commit relies on its own redraw instead. Committed curves
 * go into a record array that back steps pop from the end.
 */
#include "lines/stitch_curve_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "frame/frame_messages.h"
#include "lines/line_settings.h"
#include "lines/stitch_curve_replay.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_panel.h"
#include "lines/stitch_tool.h"
#include "shell/alloc.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/user_settings.h"
#include "tools/align_lines_state.h"
#include "tools/curve_geometry.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/messages.h"
#include "platform/window.h"

Point g_DotCurvePoint1 = {0, 0};
Point g_DotCurvePoint2 = {0, 0};
Point g_DotCurvePoint3 = {0, 0};
Point g_DotCurveCursor = {0, 0};
int32_t g_DotCurveLineShown = 0;
int32_t g_DotCurveNeedSnapshot = 1;
DotCurveRecord* g_DotCurveRecords = nullptr;
int32_t g_DotCurveRecordCount = 0;
SubCommandTable<4> DotCurveSubCommands;

namespace {

constexpr int kRedefineRecord = 1, kMiddleRecord = 2, kEndRecord = 3, kSwitchRecord = 4;
constexpr int32_t kWaitStart = 1, kSecondFollows = 2, kThirdFollows = 3;
constexpr int32_t kFirstRecordRoom = 1000;
int32_t g_DotCurveRecordCapacity = 0;

} // namespace

// These refer into the table, so setting the drag mode also sets the state in the command's
// record. They stand after the table in the same file so that it is initialised before they bind.
int32_t& g_DotCurveDragMiddle = DotCurveSubCommands[kMiddleRecord].state;
int32_t& g_DotCurveDragEnd = DotCurveSubCommands[kEndRecord].state;

namespace {

// Reads the flag but leaves it set. Callers that end the band zero it themselves, as PlaceSecond
// and OnBackStep do; callers that draw again get it set by PreviewDotCurveLine.
void EraseLine(WindowHandle w) {
    if (!g_DotCurveLineShown) return;
    EraseDottedLinePreview(w, g_DotCurvePoint1.x, g_DotCurvePoint1.y, g_DotCurvePoint2.x,
                           g_DotCurvePoint2.y, g_CurveStrokeSpans);
}

void PreviewLine(WindowHandle w) {
    PreviewDotCurveLine(w, g_DotCurvePoint1.x, g_DotCurvePoint1.y, g_DotCurvePoint2.x,
                        g_DotCurvePoint2.y);
}

void EraseCurve(WindowHandle w) {
    EraseDottedCurvePreview(w, g_DotCurvePoint1, g_DotCurvePoint2, g_DotCurvePoint3);
}

void PreviewCurve(WindowHandle w) {
    PreviewDottedCurve(w, g_DotCurvePoint1, g_DotCurvePoint2, g_DotCurvePoint3);
}

// Removes whatever rubber band the state shows.
void EraseShown(WindowHandle w) {
    if (g_ToolState == kSecondFollows) EraseLine(w);
    if (g_ToolState == kThirdFollows) EraseCurve(w);
}

void ShowAgain(WindowHandle w) {
    if (g_ToolState == kSecondFollows) PreviewLine(w);
    if (g_ToolState == kThirdFollows) PreviewCurve(w);
}

// Pointer, capacity and count go to zero together, because Commit hands all three to
// ReserveToolRecords and a capacity that outlived its block would promise room that is gone.
void FreeRecords() {
    FreeDottedCurveReplays();
    FreeBlock(g_DotCurveRecords);
    g_DotCurveRecords = nullptr;
    g_DotCurveRecordCapacity = 0;
    g_DotCurveRecordCount = 0;
}

void Commit(WindowHandle w, Point q) {
    // Taken before anything is painted, and only for the first curve of a run, so the undo image
    // shows the picture before the whole chain.
    if (g_DotCurveNeedSnapshot == 1) TakeUndoSnapshot(1);
    g_DotCurvePoint3 = q;
    CommitDottedCurve(w, g_DotCurvePoint1, g_DotCurvePoint2, q);
    // The history grows with the chain, so every curve of the command stays restorable.
    if (ReserveToolRecords(reinterpret_cast<void**>(&g_DotCurveRecords), g_DotCurveRecordCount,
                           &g_DotCurveRecordCapacity, kFirstRecordRoom, sizeof(DotCurveRecord)))
        g_DotCurveRecords[g_DotCurveRecordCount++] =
            DotCurveRecordOf(g_DotCurvePoint1, g_DotCurvePoint2, q);
    // With Drag Middle Point on, the third click sets the bend and the curve ends at the second
    // point. Clicks A, B, C therefore continue from B in that mode and from C in the other.
    g_DotCurvePoint1 = g_DotCurveDragMiddle == 1 ? g_DotCurvePoint2 : q;
    g_DotCurveNeedSnapshot = 0;
    SendToolState(kSecondFollows, 2);
}

// Both points start equal, so the band has no length until the mouse moves, and with the flag at 0
// the first move has nothing to erase.
void PlaceStart(Point p) {
    g_DotCurvePoint1 = g_DotCurvePoint2 = p;
    g_DotCurveLineShown = 0;
    SendToolState(kSecondFollows, 2);
}

void PlaceSecond(WindowHandle w, Point p) {
    // Runs while g_DotCurvePoint2 still holds the end of the band on screen.
    EraseLine(w);
    g_DotCurvePoint2 = p;
    g_DotCurveLineShown = 0;
    SendToolState(kThirdFollows, 2);
}

void OnCommandStart() {
    g_CurveStrokeSpans = AllocShapeSpans();
    FreeRecords();
    g_DotCurveLineShown = 0;
    int32_t state = kWaitStart;
    // With the flag up, the start is already known and the first click is skipped. The flag is
    // zeroed below, so it serves one start only.
    if (g_ContinueFromLastPoint) {
        g_DotCurvePoint1 = g_DotCurvePoint2 = g_TopStitchStart;
        state = kSecondFollows;
    }
    SendToolState(state, 3, LPARAM(StitchCurvePanelProc));
    g_DotCurveNeedSnapshot = 1;
    g_ContinueFromLastPoint = 0;
}

void OnCommandEnd(WindowHandle w) {
    // The erase comes first because it draws through the spans freed below. Nulling the pointer
    // afterwards matters too: WalkTrack tests it before it walks.
    EraseShown(w);
    FreeRecords();
    FreeShapeSpans();
    g_CurveStrokeSpans = nullptr;
    WriteStitchLineSettings(g_UserName);
    WriteZigZagLineSettings(g_UserName);
}

// In both states the order is erase, move the point, draw; moving the point first would erase
// along the wrong path and leave the old band behind.
void OnMouseMove(WindowHandle w, Point p) {
    g_DotCurveCursor = p;
    if (g_ToolState == kSecondFollows) {
        EraseLine(w);
        g_DotCurvePoint2 = p;
        PreviewLine(w);
    } else if (g_ToolState == kThirdFollows) {
        EraseCurve(w);
        g_DotCurvePoint3 = p;
        PreviewCurve(w);
    }
}

void OnLeftButton(WindowHandle w, Point p) {
    if (g_ToolState == kWaitStart) return PlaceStart(p);
    if (g_ToolState == kSecondFollows) return PlaceSecond(w, p);
    // The commit's redraw of the visible image replaces the preview.
    if (g_ToolState == kThirdFollows) Commit(w, p);
}

void OnToolStep(WindowHandle w) {
    Point d = FindNearestAlignmentLines(g_DotCurveCursor.x, g_DotCurveCursor.y);
    // The alignment result is an offset from the cursor: a cursor at (120, 80) with an offset of
    // (3, -2) places the point at (117, 82).
    Point p = {g_DotCurveCursor.x - d.x, g_DotCurveCursor.y - d.y};
    if (g_ToolState == kThirdFollows) EraseCurve(w);
    OnLeftButton(w, p);
}

// Needs at least one record, which OnBackStep checks. The count drops first, so the loop leaves
// out the removed curve. After curves A to B and B to C, taking back the second makes the band
// start at B again, and the state stays kSecondFollows.
void TakeBackLastCurve(WindowHandle w) {
    const DotCurveRecord removed = g_DotCurveRecords[--g_DotCurveRecordCount];
    Rect taken = RestoreDottedCurve(w, removed);
    // Taking it back also took the pixels of earlier curves where it crossed them. Elsewhere
    // painting them again in their order leaves every pixel as it was: only the curve's box
    // changed.
    for (int32_t i = 0; i < g_DotCurveRecordCount; ++i)
        RepaintDottedCurve(w, g_DotCurveRecords[i]);
    RefreshImageRect(w, taken);
    g_DotCurvePoint1 = g_DotCurvePoint2 = {removed.x1, removed.y1};
}

void OnBackStep(WindowHandle w) {
    if (g_ToolState == kThirdFollows) {
        EraseCurve(w);
        // The flag can be up even here, since StraightSegment previews a track on one line through
        // PreviewDotCurveLine.
        g_DotCurveLineShown = 0;
        SendToolState(kSecondFollows, 2);
    } else if (g_ToolState == kSecondFollows) {
        EraseLine(w);
        g_DotCurveLineShown = 0;
        // With no curve left, the start point itself is given up; until then, repeated back steps
        // walk down the chain.
        if (g_DotCurveRecordCount == 0) return SendToolState(kWaitStart, 2);
        TakeBackLastCurve(w);
    }
}

// lParam points to the colour to show. Points and width are unchanged, so the band is drawn over
// itself without an erase.
void OnColourHover(WindowHandle w, LPARAM lParam) {
    if (!lParam) return;
    WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam), [&] { ShowAgain(w); });
}

// g_PenWidth already holds the new width, so the old one is put back for the erase. Going from 9
// to 3, an erase at 3 would miss the outer pixels of the band.
void OnPenWidthChanged(WindowHandle w, WPARAM before) {
    int32_t width = g_PenWidth;
    g_PenWidth = int32_t(before);
    EraseShown(w);
    g_PenWidth = width;
    ShowAgain(w);
}

// The erase picks its band by g_ToolState, so it precedes the state change. The record block is
// kept for the next chain, whose first commit takes a new snapshot.
void OnUndo(WindowHandle w) {
    EraseShown(w);
    g_DotCurveLineShown = 0;
    g_DotCurveRecordCount = 0;
    FreeDottedCurveReplays();
    g_DotCurveNeedSnapshot = 1;
    SendToolState(kWaitStart, 2);
}

} // namespace

LRESULT DotCurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_MOUSEMOVE:
        // wParam is a set of buttons and keys, so this skips moves with the right button alone
        // down, which keeps the band erased by WM_RBUTTONDOWN off the screen.
        if (wParam != MK_RBUTTON) OnMouseMove(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        EraseShown(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState != kSecondFollows) return 0;
        EraseLine(window);
        // Moves under the right button were skipped, so the cursor that OnToolStep reads is
        // brought up to date here along with the band's end.
        g_DotCurveCursor = g_DotCurvePoint2 = MouseImagePoint(window, lParam);
        PreviewLine(window);
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case UM_COLOUR_HOVER:
        OnColourHover(window, lParam);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        OnPenWidthChanged(window, wParam);
        return 0;
    case UM_UNDO:
        OnUndo(window);
        return 0;
    case UM_TOOL_STEP:
        OnToolStep(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PreviewDotCurveLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    PreviewDottedLine(window, x1, y1, x2, y2, g_CurveStrokeSpans);
    g_DotCurveLineShown = 1;
}

void DotCurveRedefineLastPointCmd() {
    DotCurveSubCommands[kRedefineRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void DotCurveDrawCurveMPCmd() {
    g_DotCurveDragMiddle = 1;
    g_DotCurveDragEnd = 0;
}

void DotCurveDrawCurveEPCmd() {
    g_DotCurveDragMiddle = 0;
    g_DotCurveDragEnd = 1;
}

void SwitchToDotLineCmd() {
    // The flag is raised before the start message goes out, as a starting tool reads it at once,
    // the way OnCommandStart does. While waiting for a start there is no point to carry over.
    if (g_ToolState == kSecondFollows || g_ToolState == kThirdFollows) g_ContinueFromLastPoint = 1;
    TopStitchSwitchToLineRecord.hwnd = g_hCommandArea;
    SendToMain(UM_COMMAND_START, 0, LPARAM(&TopStitchSwitchToLineRecord));
    DotCurveSubCommands[kSwitchRecord].state = 0;
}

// The slots are filled by the same index constants that the drag mode references use, so both must
// change together.
void FillDotCurveSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 1114, 0, "DOTCURVE", "DOTCURVE", kKindImmediate, 0, 0, 0,
                     ToolAction(DotCurveProc));
    SetCommandRecord(&t[kRedefineRecord], 944, 488, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(DotCurveRedefineLastPointCmd));
    SetCommandRecord(&t[kMiddleRecord], 945, 489, "DrawCurveMP", "DrawCurveMP", kKindImmediate, 1,
                     0, 0, HandlerAction(DotCurveDrawCurveMPCmd));
    SetCommandRecord(&t[kEndRecord], 948, 492, "DrawCurveEP", "DrawCurveEP", kKindImmediate, 0, 0,
                     0, HandlerAction(DotCurveDrawCurveEPCmd));
    SetCommandRecord(&t[kSwitchRecord], 950, 494, "SwitchToDotLine", "SwitchToDotLine",
                     kKindImmediate, 0, 0, 0, HandlerAction(SwitchToDotLineCmd));
}

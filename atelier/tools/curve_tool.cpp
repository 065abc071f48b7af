/*
 * Turns mouse clicks and commands sent to one window procedure into chains of three-point curves
 * on the image. A curve takes three clicks: the start, then two points that follow the mouse until
 * placed, with the tool state deciding which global point a move or click sets. Moves only redraw
 * previews through span tables, while the third click commits the stroke, appends it to a list and
 * makes its end the next start. In continuous mode a new stroke bends the end of the one before,
 * so that one is taken off the image, previewed along with the new stroke and committed again.
 * Stepping back, toggling the mode and ending the command use the list to rebuild what the image
 * should show.
 */
#include "tools/curve_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/align_lines_state.h"
#include "tools/curve_geometry.h"
#include "tools/line_tool.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

Point g_CurveSecondPoint = {0, 0};
Point g_CurveThirdPoint = {0, 0};
Point g_CurveCursorPoint = {0, 0};
CurveStroke* g_CurveStrokes = nullptr;
int32_t g_CurveStrokeCount = 0;
// 1 until a commit has taken the snapshot, so a whole chain of curves shares the one taken before
// its first stroke.
int32_t g_CurveNeedsUndo = 1;
// Holds the stroke being defined, while g_CurveStrokeSpans holds the rubber line or the reshaped
// previous stroke; two tables let both curves be previewed together.
RowSpanPair* g_CurvePreviewSpans = nullptr;
SubCommandTable<5> CurveSubCommands;

namespace {

constexpr int kRedefineRecord = 1, kMiddleRecord = 2, kEndRecord = 3, kContinuousRecord = 4;
constexpr int kSwitchRecord = 5;
constexpr int32_t kWaitStart = 1, kSecondFollows = 2, kThirdFollows = 3;
constexpr int32_t kLineTip = 839;
constexpr int32_t kFirstStrokeCapacity = 1000;
int32_t g_CurveStrokeCapacity = 0;
// 1 while the last committed stroke is taken off the image: a joined stroke is being defined,
// or Continuous Curve was just switched on.
int32_t g_LastStrokeOff = 0;

constexpr Point kNone = {kNoPoint, kNoPoint};

} // namespace

// These are references into the command records, so a handler that writes one of them changes the
// record's state itself.
int32_t& g_DrawCurveMPState = CurveSubCommands[kMiddleRecord].state;
int32_t& g_DrawCurveEPState = CurveSubCommands[kEndRecord].state;
int32_t& g_ContinuousCurveState = CurveSubCommands[kContinuousRecord].state;

namespace {

const Point& Start() {
    return g_CurveStartPoint;
}

// Samples the points, pen width, colour and options at the moment of the call, so a preview and
// the later commit agree only if none of these changes between them. For clicks (0,0), (100,0),
// (50,40) with the end point option 0, order is 1 and the curve runs to (100,0) by way of (50,40);
// with the option 1 it runs to (50,40) by way of (100,0).
CurveStroke DefinedStroke() {
    return {Start().x,
            Start().y,
            g_CurveSecondPoint.x,
            g_CurveSecondPoint.y,
            g_CurveThirdPoint.x,
            g_CurveThirdPoint.y,
            g_PenWidth,
            int32_t(CurrentColourRef()),
            g_DrawCurveEPState == 0 ? 1 : 0,
            g_ContinuousCurveState};
}

// The prev neighbour of stroke i as it was committed.
Point OwnPrev(int32_t i) {
    // Passing i as the count makes the lookup read stroke i - 1: for i = 2 it is stroke 1, and for
    // i = 0 there is none.
    return GetLastStrokeMiddlePoint(g_CurveStrokes, i, g_CurveStrokes[i].joined);
}

// The prev neighbour of the stroke being defined: none unless it joins the last one.
Point DefiningPrev() {
    return GetLastStrokeMiddlePoint(g_CurveStrokes, g_CurveStrokeCount, g_ContinuousCurveState);
}

// Needs at least one stroke in the list. The reference goes stale when ReserveStroke moves the
// block.
CurveStroke& LastStroke() {
    return g_CurveStrokes[g_CurveStrokeCount - 1];
}

void ShowTable(WindowHandle w, const RowSpanPair* spans) {
    const Rect& v = g_VisibleRect;
    PreviewShapeSpans(w, v.left, v.top, v.right, v.bottom, spans);
}

// Showing a table that has just been emptied takes its last preview off the screen, so each reset
// has to come before its show.
void ErasePreviews(WindowHandle w) {
    ResetShapeSpans();
    ShowTable(w, g_CurveStrokeSpans);
    ResetCurveSpans();
    ShowTable(w, g_CurvePreviewSpans);
}

void PreviewLine(WindowHandle w) {
    PreviewPenLine(w, Start().x, Start().y, g_CurveSecondPoint.x, g_CurveSecondPoint.y,
                   g_CurveStrokeSpans);
}

// Both tables are emptied even when only one is filled, because the preview calls add to a table
// without clearing it.
void ShowPreviews(WindowHandle w) {
    Point prev = DefiningPrev();
    ResetShapeSpans();
    ResetCurveSpans();
    CurveStroke defined = DefinedStroke();
    if (prev.x == kNoPoint) {
        PreviewCurveStroke(w, defined, {prev, kNone}, g_CurvePreviewSpans);
        return;
    }
    // The previous stroke reshaped by the new one's middle point.
    PreviewJoinedCurveStrokes(w, LastStroke(),
                              {OwnPrev(g_CurveStrokeCount - 1), StrokeMiddlePoint(defined)},
                              g_CurveStrokeSpans, defined, {prev, kNone}, g_CurvePreviewSpans);
}

void RefreshView(WindowHandle w) {
    RefreshImageRect(w, g_VisibleRect);
}

// The neighbours must be those the stroke was last drawn with, or the restored spans would not
// cover the same pixels. As the last stroke it has no next neighbour yet.
void TakeBackLastStroke(WindowHandle w) {
    RestoreCurveStroke(w, LastStroke(), {OwnPrev(g_CurveStrokeCount - 1), kNone},
                       g_CurveStrokeSpans);
    g_LastStrokeOff = 1;
}

// Painting records no undo spans; the stroke's commit has already done that.
void PaintBackLastStroke(WindowHandle w) {
    ResetShapeSpans();
    PaintCurveStroke(w, LastStroke(), {OwnPrev(g_CurveStrokeCount - 1), kNone}, g_CurveStrokeSpans);
    g_LastStrokeOff = 0;
}

// Draws the list in order with the tangents it was committed with: a stroke whose successor is
// joined bends towards that successor's middle point, the others end free.
void RepaintAllStrokes(WindowHandle w) {
    for (int32_t i = 0; i < g_CurveStrokeCount; ++i) {
        int joinsNext = i + 1 < g_CurveStrokeCount && g_CurveStrokes[i + 1].joined;
        Point next = joinsNext ? StrokeMiddlePoint(g_CurveStrokes[i + 1]) : kNone;
        ResetShapeSpans();
        PaintCurveStroke(w, g_CurveStrokes[i], {OwnPrev(i), next}, g_CurveStrokeSpans);
    }
    g_LastStrokeOff = 0;
}

// The list grows instead of running past its end on a long chain of curves.
int ReserveStroke() {
    // The list is passed by address because growing may move it. Commit treats a result of 0 as no
    // room.
    return ReserveToolRecords(reinterpret_cast<void**>(&g_CurveStrokes), g_CurveStrokeCount,
                              &g_CurveStrokeCapacity, kFirstStrokeCapacity, sizeof(CurveStroke));
}

void FreeStrokes() {
    FreeBlock(g_CurveStrokes);
    g_CurveStrokes = nullptr;
    g_CurveStrokeCapacity = 0;
    g_CurveStrokeCount = 0;
}

// Room is reserved before anything else, so a failure leaves the image, the list and the tool
// state as they were. The snapshot has to precede the first drawing. The previous stroke is
// redrawn before the new one is appended, while LastStroke still means the previous one.
void Commit(WindowHandle w) {
    if (!ReserveStroke()) return;
    if (g_CurveNeedsUndo == 1) TakeUndoSnapshot(1);
    CurveStroke defined = DefinedStroke();
    Point prev = DefiningPrev();
    if (prev.x != kNoPoint) {
        // The previous stroke again, with its final end tangent.
        ResetShapeSpans();
        CommitCurveStroke(w, LastStroke(),
                          {OwnPrev(g_CurveStrokeCount - 1), StrokeMiddlePoint(defined)},
                          g_CurveStrokeSpans);
    }
    ResetShapeSpans();
    CommitCurveStroke(w, defined, {prev, kNone}, g_CurveStrokeSpans);
    g_CurveStrokes[g_CurveStrokeCount++] = defined;
    g_LastStrokeOff = 0;
    // The start moves to whichever click was the curve's end, matching StrokeEndPoint: the second
    // click with the middle point option on, otherwise the third.
    g_CurveStartPoint = g_DrawCurveMPState == 1 ? g_CurveSecondPoint : g_CurveThirdPoint;
    g_CurveNeedsUndo = 0;
    SendToolState(kSecondFollows, 2);
}

void PlaceStart(Point p) {
    g_CurveStartPoint = g_CurveSecondPoint = p;
    SendToolState(kSecondFollows, 2);
}

void PlaceSecond(WindowHandle w, Point p) {
    ErasePreviews(w);
    g_CurveSecondPoint = p;
    // A stroke about to be joined leaves the image here, so that its old end does not show beneath
    // the reshaped preview.
    if (DefiningPrev().x != kNoPoint) {
        TakeBackLastStroke(w);
        RefreshView(w);
    }
    SendToolState(kThirdFollows, 2);
}

void OnLeftButton(WindowHandle w, Point p) {
    if (g_ToolState == kWaitStart) {
        PlaceStart(p);
    } else if (g_ToolState == kSecondFollows) {
        PlaceSecond(w, p);
    } else if (g_ToolState == kThirdFollows) {
        g_CurveThirdPoint = p;
        Commit(w);
    }
}

void OnToolStep(WindowHandle w) {
    // The result is an offset from the lines, not a position: a cursor at (50,40) with an offset
    // of (3,-2) places the point at (47,42).
    Point d = FindNearestAlignmentLines(g_CurveCursorPoint.x, g_CurveCursorPoint.y);
    Point p = {g_CurveCursorPoint.x - d.x, g_CurveCursorPoint.y - d.y};
    // PlaceSecond erases the previews itself but Commit does not, and the aligned point may differ
    // from the one last previewed.
    if (g_ToolState == kThirdFollows) ErasePreviews(w);
    OnLeftButton(w, p);
}

void OnMouseMove(WindowHandle w, Point p) {
    g_CurveCursorPoint = p;
    if (g_ToolState == kSecondFollows) {
        g_CurveSecondPoint = p;
        PreviewLine(w);
    } else if (g_ToolState == kThirdFollows) {
        g_CurveThirdPoint = p;
        ShowPreviews(w);
    }
}

void ShowAgain(WindowHandle w) {
    if (g_ToolState == kSecondFollows) PreviewLine(w);
    if (g_ToolState == kThirdFollows) ShowPreviews(w);
}

void StepBackFromSecond(WindowHandle w) {
    ResetShapeSpans();
    ShowTable(w, g_CurveStrokeSpans);
    if (g_CurveStrokeCount == 0) {
        SendToolState(kWaitStart, 1);
        return;
    }
    // A copy, since the stroke's values are needed after it has left the list. The shortened count
    // then makes the lookup below find the neighbour it was committed with.
    const CurveStroke removed = g_CurveStrokes[--g_CurveStrokeCount];
    Point prev = GetLastStrokeMiddlePoint(g_CurveStrokes, g_CurveStrokeCount, removed.joined);
    RestoreCurveStroke(w, removed, {prev, kNone}, g_CurveStrokeSpans);
    // The stroke before was bent towards the removed one, so it is taken back in that shape; the
    // repaint then draws it with a free end.
    if (g_CurveStrokeCount >= 1 && removed.joined)
        RestoreCurveStroke(w, LastStroke(),
                           {OwnPrev(g_CurveStrokeCount - 1), StrokeMiddlePoint(removed)},
                           g_CurveStrokeSpans);
    // Restoring also wipes pixels that other strokes share with the removed ones, so the whole
    // remaining list is painted again.
    RepaintAllStrokes(w);
    RefreshView(w);
    g_CurveStartPoint = g_CurveSecondPoint = {removed.startX, removed.startY};
}

void OnBackStep(WindowHandle w) {
    if (g_ToolState == kThirdFollows) {
        ErasePreviews(w);
        // The last stroke may be off the image for joining; painting the list brings it back.
        RepaintAllStrokes(w);
        RefreshView(w);
        SendToolState(kSecondFollows, 2);
    } else if (g_ToolState == kSecondFollows) {
        StepBackFromSecond(w);
    }
}

void OnContinuousCurve(WindowHandle w) {
    if (g_CurveStrokeCount < 1) return;
    if (g_ContinuousCurveState == 1) {
        TakeBackLastStroke(w);
    } else {
        PaintBackLastStroke(w);
    }
    RefreshView(w);
}

void OnCommandStart() {
    g_CurveStrokeSpans = AllocShapeSpans();
    g_CurvePreviewSpans = AllocCurveSpans();
    FreeStrokes();
    ReserveStroke();
    g_LastStrokeOff = 0;
    int32_t state = kWaitStart;
    // A start handed over in g_LineStart replaces the first click; the flag is cleared below so
    // that it serves only once.
    if (g_ContinueFromLastPoint) {
        g_CurveStartPoint = g_CurveSecondPoint = g_LineStart;
        state = kSecondFollows;
    }
    g_ContinueFromLastPoint = 0;
    g_CurveNeedsUndo = 1;
    SendToolState(state, 1);
    g_LineOrCurveActive = 1;
}

void OnCommandEnd(WindowHandle w) {
    // Erasing and painting back need the tables and the list, so both come before the frees.
    if (g_ToolState == kSecondFollows || g_ToolState == kThirdFollows) ErasePreviews(w);
    // No committed curve is lost when the command ends while the last one is off the image.
    if (g_LastStrokeOff && g_CurveStrokeCount >= 1) {
        PaintBackLastStroke(w);
        RefreshView(w);
    }
    FreeStrokes();
    FreeShapeSpans();
    FreeCurveSpans();
    g_CurveStrokeSpans = g_CurvePreviewSpans = nullptr;
    g_LineOrCurveActive = 0;
}

// Forgets the strokes but keeps their block for reuse. The next commit then takes a fresh snapshot
// and starts a new chain.
void OnUndo(WindowHandle w) {
    if (g_ToolState == kSecondFollows || g_ToolState == kThirdFollows) ErasePreviews(w);
    g_CurveStrokeCount = 0;
    g_LastStrokeOff = 0;
    g_CurveNeedsUndo = 1;
    SendToolState(kWaitStart, 1);
}

} // namespace

LRESULT CurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_MOUSEMOVE:
        // Moves with the right button alone held are skipped, so previews erased when it went down
        // stay hidden until its release, which picks up the new position.
        if (wParam != MK_RBUTTON) OnMouseMove(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kSecondFollows || g_ToolState == kThirdFollows) ErasePreviews(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kSecondFollows) g_CurveSecondPoint = MouseImagePoint(window, lParam);
        if (g_ToolState == kThirdFollows) g_CurveThirdPoint = MouseImagePoint(window, lParam);
        ShowAgain(window);
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case UM_COLOUR_HOVER:
        // DefinedStroke reads the current colour on each call, so redrawing inside the callback is
        // enough to preview the hovered one.
        if (lParam)
            WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam),
                                 [&] { ShowAgain(window); });
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        ShowAgain(window);
        return 0;
    case UM_UNDO:
        OnUndo(window);
        return 0;
    case UM_CONTINUOUS_CURVE:
        OnContinuousCurve(window);
        return 0;
    case UM_TOOL_STEP:
        OnToolStep(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void CurveRedefineLastPointCmd() {
    CurveSubCommands[kRedefineRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

// The two options must stay opposite: DefinedStroke looks only at the end point state and Commit
// only at the middle point one, so if they agreed the next curve would start at the wrong click.
void DrawCurveMPCmd() {
    g_DrawCurveMPState = 1;
    g_DrawCurveEPState = 0;
}

void DrawCurveEPCmd() {
    g_DrawCurveMPState = 0;
    g_DrawCurveEPState = 1;
}

void ContinuousCurveCmd() {
    // Toggled before the message is sent, because OnContinuousCurve reads the new value to choose
    // between taking the last stroke off and painting it back.
    g_ContinuousCurveState = g_ContinuousCurveState ? 0 : 1;
    SendMessage(g_hDrawArea, UM_CONTINUOUS_CURVE, 0, 0);
}

void SwitchToLineCmd() {
    CurveSubCommands[kSwitchRecord].state = 0;
    // The second argument is true once a start point has been placed.
    StartShownCommand(kLineTip, g_ToolState != kWaitStart);
}

// Slots are numbered from 1, so t needs at least six entries and t[0] is not written here. The
// indices must match those the state references above are bound to.
void FillCurveSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kRedefineRecord], 944, 488, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(CurveRedefineLastPointCmd));
    SetCommandRecord(&t[kMiddleRecord], 945, 489, "DrawCurveMP", "DrawCurveMP", kKindImmediate, 1,
                     0, 0, HandlerAction(DrawCurveMPCmd));
    SetCommandRecord(&t[kEndRecord], 948, 492, "DrawCurveEP", "DrawCurveEP", kKindImmediate, 0, 0,
                     0, HandlerAction(DrawCurveEPCmd));
    SetCommandRecord(&t[kContinuousRecord], 791, 666, "ContinuousCurve", "ContinuousCurve",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ContinuousCurveCmd));
    SetCommandRecord(&t[kSwitchRecord], 950, 494, "SwitchToLine", "SwitchToLine", kKindImmediate, 0,
                     0, 0, HandlerAction(SwitchToLineCmd));
}

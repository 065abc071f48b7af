/*
 * Runs a three-click tool as a state machine fed by window messages: each left click stores a
 * point and moves the tool state on, pointer moves redraw a preview, and the last click paints and
 * asks for the command to end. The handlers share the points and two span tables, which are
 * allocated at command start, emptied and shown again to erase a preview, and freed at command
 * end. The option commands just write states in the sub-command records, which the preview and the
 * final fit read when they run.
 */
#include "fill/fit_curve_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "fill/fit_curve.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/window.h"

SubCommandTable<6> FitPatternCurveSubCommands;

namespace {

constexpr int32_t kFirstPoint = 1, kSecondPoint = 2, kThirdPoint = 3;
constexpr Point kNone = {kNoPoint, kNoPoint};

Point g_FitFirstPoint = {0, 0};
Point g_FitSecondPoint = {0, 0};
Point g_FitThirdPoint = {0, 0};
// Both tables are null until a command has started and again after FreeTables.
RowSpanPair* g_FitLineSpans = nullptr;
RowSpanPair* g_FitCurveSpans = nullptr;

// Returned by reference, so the option commands write the very flags that the preview and the fit
// read, with no second copy to keep in step.
int32_t& State(int record) {
    return FitPatternCurveSubCommands[record].state;
}

// With clicks (0,0), (100,0), (50,40), an answer of 1 runs the curve (0,0), (50,40), (100,0); an
// answer of 0 keeps the click order and ends it at (50,40).
int32_t MiddleIsThird() {
    return State(kFitEndPointRecord) == 0;
}

// The previews are one pixel wide, whatever the pen width.
struct OnePixelPen {
    // The member initialiser runs before the constructor's body, so the old width is kept before 1
    // replaces it.
    int32_t kept = g_PenWidth;
    OnePixelPen() { g_PenWidth = 1; }
    ~OnePixelPen() { g_PenWidth = kept; }
};

void ShowTable(WindowHandle w, const RowSpanPair* spans) {
    const Rect& v = g_VisibleRect;
    PreviewShapeSpans(w, v.left, v.top, v.right, v.bottom, spans);
}

// Empties each table and shows it empty. Line and curve are both handled, so callers need not know
// which one is on screen.
void ErasePreviews(WindowHandle w) {
    ResetShapeSpans();
    ShowTable(w, g_FitLineSpans);
    ResetCurveSpans();
    ShowTable(w, g_FitCurveSpans);
}

void PreviewFitLine(WindowHandle w) {
    OnePixelPen pen;
    PreviewPenLine(w, g_FitFirstPoint.x, g_FitFirstPoint.y, g_FitSecondPoint.x, g_FitSecondPoint.y,
                   g_FitLineSpans);
}

void PreviewFitCurve(WindowHandle w) {
    OnePixelPen pen;
    CurveStroke s = {g_FitFirstPoint.x,
                     g_FitFirstPoint.y,
                     g_FitSecondPoint.x,
                     g_FitSecondPoint.y,
                     g_FitThirdPoint.x,
                     g_FitThirdPoint.y,
                     1,
                     int32_t(CurrentColourRef()),
                     MiddleIsThird(),
                     0};
    ResetShapeSpans();
    ResetCurveSpans();
    PreviewCurveStroke(w, s, {kNone, kNone}, g_FitCurveSpans);
}

// Draws the current stage's preview from the stored points; while the first point is awaited there
// is nothing to draw.
void ShowAgain(WindowHandle w) {
    if (g_ToolState == kSecondPoint) PreviewFitLine(w);
    if (g_ToolState == kThirdPoint) PreviewFitCurve(w);
}

int DefiningCurve() {
    return g_ToolState == kSecondPoint || g_ToolState == kThirdPoint;
}

void FreeTables() {
    FreeShapeSpans();
    FreeCurveSpans();
    g_FitLineSpans = g_FitCurveSpans = nullptr;
}

void OnCommandStart() {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    g_FitLineSpans = AllocShapeSpans();
    g_FitCurveSpans = AllocCurveSpans();
    if (!g_FitLineSpans || !g_FitCurveSpans) {
        // One of the two may have been allocated; freeing both also nulls the pointers, so the
        // command end finds no half-made pair.
        FreeTables();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    // These three options start afresh with each command, while the choice between middle and end
    // point is left as it was.
    State(kFitFromBeginningRecord) = 1;
    State(kFitFromEndRecord) = 0;
    State(kFitWithResizeRecord) = 0;
    SendToolState(kFirstPoint, 1);
}

// Erasing draws from the tables, so it comes before freeing them. The pointer test skips it when a
// start gave up without tables.
void OnCommandEnd(WindowHandle w) {
    if (DefiningCurve() && g_FitLineSpans) ErasePreviews(w);
    FreeTables();
}

// The third click: the band is laid with the frame in the undo copy to read from, and one
// curve is fitted per start of the command.
void Fit(WindowHandle w) {
    ErasePreviews(w);
    const Rect& f = g_FrameRect;
    // Must come before the fit, which reads the pattern from the undo copy while it paints the
    // image; a band crossing the frame therefore does not sample its own pixels.
    BackupImageRect(f.left, f.top, f.right, f.bottom);
    // The answer is not used: collinear points paint nothing, and the command ends all the same.
    FitPatternToCurve(g_FitFirstPoint, g_FitSecondPoint, g_FitThirdPoint, MiddleIsThird(),
                      State(kFitFromEndRecord), State(kFitWithResizeRecord));
    // The band can run well outside the frame, so the whole visible area is refreshed.
    RefreshImageRect(w, g_VisibleRect);
    SendToMain(UM_COMMAND_END, 0, 0);
}

void OnLeftButton(WindowHandle w, Point p) {
    if (g_ToolState == kFirstPoint) {
        // Both ends start on the click, so a preview asked for before the pointer moves is a line
        // of no length.
        g_FitFirstPoint = g_FitSecondPoint = p;
        SendToolState(kSecondPoint, 2);
    } else if (g_ToolState == kSecondPoint) {
        ErasePreviews(w);
        g_FitSecondPoint = p;
        SendToolState(kThirdPoint, 2);
    } else if (g_ToolState == kThirdPoint) {
        g_FitThirdPoint = p;
        Fit(w);
    }
}

void FollowPointer(WindowHandle w, Point p) {
    if (g_ToolState == kSecondPoint) g_FitSecondPoint = p;
    if (g_ToolState == kThirdPoint) g_FitThirdPoint = p;
    ShowAgain(w);
}

// Goes from the third point to the second, or from the second to the first. The erased preview is
// not redrawn here; the next pointer move brings back the line.
void OnBackStep(WindowHandle w) {
    if (!DefiningCurve()) return;
    ErasePreviews(w);
    SendToolState(g_ToolState == kThirdPoint ? kSecondPoint : kFirstPoint, 2);
}

// Unlike a back step, this drops the whole curve and waits for the first point again, whatever the
// stage.
void OnUndo(WindowHandle w) {
    if (DefiningCurve()) ErasePreviews(w);
    SendToolState(kFirstPoint, 1);
}

} // namespace

LRESULT FitPatternCurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_MOUSEMOVE:
        // Moves with just the right button held are skipped, so the preview erased by pressing it
        // stays hidden until the release below redraws it at the pointer.
        if (wParam != MK_RBUTTON) FollowPointer(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONUP:
        FollowPointer(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (DefiningCurve()) ErasePreviews(window);
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case UM_COLOUR_HOVER:
        // lParam points to the hovered colour, or is null when there is none to show. The redraw
        // runs inside the call because the curve preview asks for the current colour as it draws.
        if (lParam)
            WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam),
                                 [&] { ShowAgain(window); });
        return 0;
    case UM_UNDO:
        OnUndo(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void FitPatternCurveBackStepCmd() {
    // The record is set back to 0 because this is a single action, not an option that stays on;
    // OnBackStep does the work when the message arrives.
    State(kFitBackStepRecord) = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void FitPatternCurveDrawCurveMPCmd() {
    State(kFitMiddlePointRecord) = 1;
    State(kFitEndPointRecord) = 0;
}

void FitPatternCurveDrawCurveEPCmd() {
    State(kFitMiddlePointRecord) = 0;
    State(kFitEndPointRecord) = 1;
}

void FitFromBeginningCmd() {
    State(kFitFromBeginningRecord) = 1;
    State(kFitFromEndRecord) = 0;
}

void FitFromEndCmd() {
    State(kFitFromBeginningRecord) = 0;
    State(kFitFromEndRecord) = 1;
}

// Flips on its own, independent of the beginning and end pair, so all four painting kinds can be
// reached.
void FitWithResizeCmd() {
    State(kFitWithResizeRecord) = !State(kFitWithResizeRecord);
}

// Slot 0 is the tool itself and slots 1 to 6 its sub-commands. The slots must match the index
// constants, since State() looks the options up by them.
void FillFitPatternCurveSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 874, 0, "FitPatternCurve", "FitPatternCurve", kKindImmediate, 0, 0, 0,
                     ToolAction(FitPatternCurveProc));
    SetCommandRecord(&t[kFitBackStepRecord], 944, 488, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0,
                     0, HandlerAction(FitPatternCurveBackStepCmd));
    SetCommandRecord(&t[kFitMiddlePointRecord], 945, 489, "DrawCurveMP", "DrawCurveMP",
                     kKindImmediate, 1, 0, 0, HandlerAction(FitPatternCurveDrawCurveMPCmd));
    SetCommandRecord(&t[kFitEndPointRecord], 948, 492, "DrawCurveEP", "DrawCurveEP", kKindImmediate,
                     0, 0, 0, HandlerAction(FitPatternCurveDrawCurveEPCmd));
    SetCommandRecord(&t[kFitFromBeginningRecord], 876, 694, "FitFromBeginning", "FitFromBeginning",
                     kKindImmediate, 1, 0, 0, HandlerAction(FitFromBeginningCmd));
    SetCommandRecord(&t[kFitFromEndRecord], 877, 695, "FitFromEnd", "FitFromEnd", kKindImmediate, 0,
                     0, 0, HandlerAction(FitFromEndCmd));
    SetCommandRecord(&t[kFitWithResizeRecord], 880, 696, "FitWithResize", "FitWithResize",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(FitWithResizeCmd));
}

void FillFitPatternCurveRecord(CommandRecord* record) {
    FillFitPatternCurveSubCommands(FitPatternCurveSubCommands);
    SetCommandRecord(record, 874, 0, "FitPatternCurve", "FitPatternCurve", kKindTool, 0, 6, 0,
                     TableAction(FitPatternCurveSubCommands));
}

/*
 * Draws connected straight segments click by click. DrawLineProc receives the messages: the first
 * click moves the tool from kWaitStart to kStartSet, after which a rubber band follows the mouse
 * from g_LineStart to g_LineEnd. A further click commits the segment, appends a record of it and
 * makes its end the next start. The records let a back step remove the last segment and repaint
 * the others. The band is wiped from the current globals, so code that moves an end point or
 * lowers the segment count wipes it first.
 */
#include "tools/line_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/align_lines_state.h"
#include "tools/curve_tool.h"
#include "tools/measure_units.h"
#include "tools/pen_state.h"
#include "tools/thick_line.h"
#include "tools/tool_protocol.h"
#include "tools/tool_settings.h"

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

Point g_LineStart = {0, 0};
Point g_LineEnd = {0, 0};
// The mouse position before any constraint, from which OnToolStep looks for alignment lines.
Point g_LineCursorPoint = {0, 0};
RowSpanPair* g_LineSpans = nullptr;
// Owned by the tool: released when the command starts and when it ends.
LineSegmentRecord* g_LineSegments = nullptr;
int32_t g_LineSegmentCount = 0;
// Set at command start and by Undo, cleared by the first committed segment, so that one snapshot
// covers the whole polyline.
int32_t g_LineUndoPending = 0;
// At most one of the two constraints is set at a time.
int32_t g_LineVerticalOnly = 0;
int32_t g_LineHorizontalOnly = 0;
SubCommandTable<8> DrawLineSubCommands;

namespace {

// Positions in DrawLineSubCommands; they must agree with the indexes used in
// FillDrawLineSubCommands.
constexpr int kCancelRecord = 1, kLineRecord = 2, kVerticalRecord = 3, kHorizontalRecord = 4;
constexpr int kSwitchRecord = 5, kRoundRecord = 7, kSquareRecord = 8;
constexpr int32_t kWaitStart = 1, kStartSet = 2;
constexpr int32_t kCurveTip = 844;
constexpr int32_t kFirstSegmentCapacity = 1000;
int32_t g_LineSegmentCapacity = 0;

// From the second segment on the start is a joint and is rounded even with square ends; two square
// ends meeting at an angle would leave a notch.
int StartRound() {
    return g_LineEndsRounded || g_LineSegmentCount > 0;
}
int EndRound() {
    return g_LineEndsRounded;
}

void Preview(WindowHandle w) {
    PreviewLine(w, g_LineStart.x, g_LineStart.y, g_LineEnd.x, g_LineEnd.y, StartRound(), EndRound(),
                g_LineSpans);
}

void Erase(WindowHandle w) {
    EraseLinePreview(w, g_LineStart.x, g_LineStart.y, g_LineEnd.x, g_LineEnd.y, StartRound(),
                     EndRound(), g_LineSpans);
}

// The rubber band wiped through the table's saved copy; arrows at both ends are painted in
// halves that keep no copy, so they are erased the way they were painted.
void RemoveRubberBand(WindowHandle w) {
    if (g_LineType == 3) return Erase(w);
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    PreviewShapeSpans(w, v.left, v.top, v.right, v.bottom, g_LineSpans);
}

// Moves just the end point. Shift overrides the two buttons and picks the nearer axis: from (10,
// 10) to (14, 30) the x distance 4 is below 20, so the end becomes (10, 30). Equal distances give
// a horizontal line.
void Constrain() {
    Point& s = g_LineStart;
    Point& e = g_LineEnd;
    if (GetKeyState(VK_SHIFT) < 0) {
        if (std::abs(s.x - e.x) < std::abs(s.y - e.y)) {
            e.x = s.x;
        } else {
            e.y = s.y;
        }
    } else if (g_LineVerticalOnly) {
        e.x = s.x;
    } else if (g_LineHorizontalOnly) {
        e.y = s.y;
    }
}

// The list grows instead of running past its end on a long polyline.
int ReserveSegment() {
    return ReserveToolRecords(reinterpret_cast<void**>(&g_LineSegments), g_LineSegmentCount,
                              &g_LineSegmentCapacity, kFirstSegmentCapacity,
                              sizeof(LineSegmentRecord));
}

// Pointer, capacity and count go back to zero together, so that the next reservation doesn't rely
// on a freed block.
void FreeSegments() {
    FreeBlock(g_LineSegments);
    g_LineSegments = nullptr;
    g_LineSegmentCapacity = 0;
    g_LineSegmentCount = 0;
}

void DrawSegment(WindowHandle w) {
    // Room for the record comes first: a segment painted without one could not be taken back.
    if (!ReserveSegment()) return;
    // The snapshot has to precede the painting, or it would already contain the first segment.
    if (g_LineUndoPending) TakeUndoSnapshot(1);
    // Read before the count grows. With square ends the first segment starts square, but
    // StartRound would answer 1 once the count is 1.
    int startRound = StartRound(), endRound = EndRound();
    CommitLineSegment(w, g_LineStart.x, g_LineStart.y, g_LineEnd.x, g_LineEnd.y, startRound,
                      endRound, g_LineSpans);
    // Pen width and colour are stored as they are now, because a later back step repaints the
    // segment with them even if the pen has changed since.
    g_LineSegments[g_LineSegmentCount++] = {g_LineStart.x, g_LineStart.y,     g_LineEnd.x,
                                            g_LineEnd.y,   startRound,        endRound,
                                            g_PenWidth,    CurrentColourRef()};
    g_LineUndoPending = 0;
    g_LineStart = g_LineEnd;
}

Rect SegmentService(WindowHandle w, const LineSegmentRecord& s, int repaint) {
    auto service = repaint ? RepaintLineSegment : TakeBackLineSegment;
    return service(w, s.x0, s.y0, s.x1, s.y1, s.startRound, s.endRound, s.penWidth, s.colour,
                   g_LineSpans);
}

// Wipes the band, then takes back the last segment. With no segment left, the step gives up the
// start point and returns to waiting for one.
void OnBackStep(WindowHandle w) {
    if (g_ToolState != kStartSet) return;
    RemoveRubberBand(w);
    if (g_LineSegmentCount == 0) {
        SendToolState(kWaitStart, 2);
        return;
    }
    const LineSegmentRecord removed = g_LineSegments[--g_LineSegmentCount];
    Rect changed = SegmentService(w, removed, 0);
    // The removed segment may have crossed earlier ones, so the rest are painted again, oldest
    // first to keep their overlap. One refresh then covers the united area.
    for (int32_t i = 0; i < g_LineSegmentCount; ++i)
        changed = UniteRects(changed, SegmentService(w, g_LineSegments[i], 1));
    RefreshImageRect(w, changed);
    // The next segment starts where the removed one did: after A to B to C, a back step leaves the
    // start at B.
    g_LineStart = g_LineEnd = {removed.x0, removed.y0};
}

// The order matters: the old band goes while g_LineEnd still describes it, and the cursor point is
// stored before Constrain alters the end.
void MoveEnd(WindowHandle w, Point p) {
    Erase(w);
    g_LineEnd = g_LineCursorPoint = p;
    Constrain();
    Preview(w);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void OnLeftButton(WindowHandle w, Point p) {
    if (g_ToolState == kWaitStart) {
        g_LineStart = g_LineEnd = p;
        SendToolState(kStartSet, 3, LPARAM(LineTypePanelProc));
    } else if (g_ToolState == kStartSet) {
        g_LineEnd = p;
        Constrain();
        DrawSegment(w);
    }
}

// Acts like a click at the last cursor position shifted onto the alignment lines: x 103 with an
// offset of 3 becomes 100. Constrain isn't applied, so the end stays at the aligned point.
void OnToolStep(WindowHandle w) {
    Point d = FindNearestAlignmentLines(g_LineCursorPoint.x, g_LineCursorPoint.y);
    Point p = {g_LineCursorPoint.x - d.x, g_LineCursorPoint.y - d.y};
    if (g_ToolState == kWaitStart) {
        g_LineStart = g_LineEnd = p;
        SendToolState(kStartSet, 3, LPARAM(LineTypePanelProc));
    } else if (g_ToolState == kStartSet) {
        RemoveRubberBand(w);
        g_LineEnd = p;
        DrawSegment(w);
    }
}

// Repaints the band in the colour lParam points to; a null pointer is ignored.
void OnColourHover(WindowHandle w, LPARAM lParam) {
    if (g_ToolState != kStartSet || !lParam) return;
    WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam), [&] {
        Erase(w);
        Preview(w);
    });
}

void PressEndStyle() {
    DrawLineSubCommands[kRoundRecord].state = g_LineEndsRounded ? 1 : 0;
    DrawLineSubCommands[kSquareRecord].state = g_LineEndsRounded ? 0 : 1;
}

void OnCommandStart() {
    g_LineSpans = AllocShapeSpans();
    FreeSegments();
    ReserveSegment();
    g_ToolState = 0;
    PressEndStyle();
    // Taking over from the Curve tool skips the first click and starts at the curve's point. The
    // request is cleared below, so it holds for one start.
    if (g_ContinueFromLastPoint) {
        g_LineStart = g_LineEnd = g_CurveStartPoint;
        SendToolState(kStartSet, 3, LPARAM(LineTypePanelProc));
    } else {
        SendToolState(kWaitStart, 3, LPARAM(LineTypePanelProc));
    }
    g_ContinueFromLastPoint = 0;
    g_LineUndoPending = 1;
    g_LineOrCurveActive = 1;
}

// The band goes first, since erasing it uses both the span table and the segment count that are
// released next.
void OnCommandEnd(WindowHandle w) {
    if (g_ToolState == kStartSet) Erase(w);
    FreeSegments();
    if (g_LineSpans) FreeShapeSpans();
    g_LineSpans = nullptr;
    g_LineOrCurveActive = 0;
}

// Pressing the style already in force changes nothing and saves nothing, so one of the two buttons
// stays pressed.
void SetEndStyle(int rounded) {
    CommandRecord& own = DrawLineSubCommands[rounded ? kRoundRecord : kSquareRecord];
    if (own.state) return;
    g_LineEndsRounded = rounded;
    PressEndStyle();
    SaveToolSystemSettings();
}

// Vertical-only and horizontal-only exclude each other; releasing one gives plain lines.
void SetLineConstraint(int32_t vertical, int32_t horizontal) {
    g_LineVerticalOnly = vertical;
    g_LineHorizontalOnly = horizontal;
    DrawLineSubCommands[kVerticalRecord].state = vertical;
    DrawLineSubCommands[kHorizontalRecord].state = horizontal;
    DrawLineSubCommands[kLineRecord].state = !vertical && !horizontal;
}

} // namespace

// Does nothing before a start point is set, as there is no band then. The panel calls this and
// ShowLineToolRubberBand around a change of line type.
void EraseLineToolRubberBand(WindowHandle window) {
    if (g_ToolState == kStartSet) Erase(window);
}

void ShowLineToolRubberBand(WindowHandle window) {
    if (g_ToolState == kStartSet) Preview(window);
}

LRESULT DrawLineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_MOUSEMOVE:
        // The right button's press has erased the band; moves with it held are ignored so that the
        // band stays away until the release paints it again.
        if (wParam == MK_RBUTTON) return 0;
        if (g_ToolState == kWaitStart) g_LineCursorPoint = MouseImagePoint(window, lParam);
        if (g_ToolState == kStartSet) MoveEnd(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kStartSet) Erase(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kStartSet) MoveEnd(window, MouseImagePoint(window, lParam));
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case UM_COLOUR_HOVER:
        OnColourHover(window, lParam);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (g_ToolState == kStartSet) Preview(window);
        return 0;
    case UM_UNDO:
        // The band is wiped before the count drops to zero. The record block is kept, and the
        // pending flag makes the next segment take a new snapshot.
        if (g_ToolState == kStartSet) RemoveRubberBand(window);
        g_LineSegmentCount = 0;
        g_LineUndoPending = 1;
        SendToolState(kWaitStart, 2);
        return 0;
    case UM_TOOL_STEP:
        OnToolStep(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawLineCancelLastPointCmd() {
    DrawLineSubCommands[kCancelRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void DrawNLCmd() {
    DrawLineSubCommands[kLineRecord].state = 1;
    g_LineVerticalOnly = g_LineHorizontalOnly = 0;
    DrawLineSubCommands[kVerticalRecord].state = DrawLineSubCommands[kHorizontalRecord].state = 0;
}

// A second press releases the constraint, which presses the plain line button again.
void DrawVLCmd() {
    SetLineConstraint(g_LineVerticalOnly ? 0 : 1, 0);
}

void DrawHLCmd() {
    SetLineConstraint(0, g_LineHorizontalOnly ? 0 : 1);
}

void SwitchToCurveCmd() {
    DrawLineSubCommands[kSwitchRecord].state = 0;
    // The second argument is nonzero once a start point is set.
    StartShownCommand(kCurveTip, g_ToolState != kWaitStart);
}

void RoundedEndPointsCmd() {
    SetEndStyle(1);
}

void RectangularEndPointsCmd() {
    SetEndStyle(0);
}

// Acts only when the other tool of the pair is the active one; otherwise the key does nothing.
void LineOrCurveKey(int toCurve) {
    if (toCurve && g_ToolProc == DrawLineProc) SwitchToCurveCmd();
    if (!toCurve && g_ToolProc == CurveProc) SwitchToLineCmd();
}

// Fills records 1 to 8 and leaves record 0 alone. The two end style records start with 0 here;
// PressEndStyle sets their states when the command starts.
void FillDrawLineSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 1006, 550, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(DrawLineCancelLastPointCmd));
    SetCommandRecord(&t[2], 1008, 552, "DrawNL", "DrawNL", kKindImmediate, 1, 0, 0,
                     HandlerAction(DrawNLCmd));
    SetCommandRecord(&t[3], 1009, 553, "DrawVL", "DrawVL", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawVLCmd));
    SetCommandRecord(&t[4], 1010, 554, "DrawHL", "DrawHL", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawHLCmd));
    SetCommandRecord(&t[5], 1007, 551, "SwitchToCurve", "SwitchToCurve", kKindImmediate, 0, 0, 0,
                     HandlerAction(SwitchToCurveCmd));
    SetCommandRecord(&t[6], 838, 683, "ChangeUnit", "ChangeUnit", kKindMomentary, 0, 0, 0,
                     HandlerAction(ChangeUnitCmd));
    SetCommandRecord(&t[7], 1507, 1509, "DrawCircleS", "DrawCircleS", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(RoundedEndPointsCmd));
    SetCommandRecord(&t[8], 1508, 1510, "DrawSqS", "DrawSqS", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(RectangularEndPointsCmd));
}

/*
 * Runs the Draping mode as a window procedure whose mouse handling depends on g_ToolState. Clicks
 * outline areas, enter edge lines, move grid points, draw segments and place the pattern; moves
 * draw the matching preview, and the right button takes that preview off while it is held. Work in
 * progress lives in globals shared with the editor and manager windows, and g_DrapeShapeSpans
 * serves the line previews. The command's start creates the manager window and the span table; its
 * end steps back one level according to g_DrapeManagerState and closes the mode only from level 0.
 */
#include "drape/draping_tool.h"

#include "drape/drape_editor_state.h"
#include "drape/drape_fill_state.h"
#include "drape/drape_fill_window.h"
#include "drape/drape_geometry.h"
#include "drape/drape_grid_editor.h"
#include "drape/drape_manager.h"
#include "drape/drape_mask_draw.h"
#include "drape/drape_pattern_fill.h"
#include "drape/drape_placement.h"
#include "drape/drape_view.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/view_geometry.h"
#include "frame/drag_placement.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/view_toggles.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Allocated in StartCommand and released in CloseDrapingMode; its contents last only from one
// drawing call to the next.
RowSpanPair* g_DrapeShapeSpans = nullptr;
WindowHandle g_DrapeViewWindow = nullptr;
Point g_DrapeDragGridIndex = {0, 0};
// Where the dragged point's links are drawn now, which is the position the next erase needs. It is
// separate from the grid, which keeps the old point until the drag is put down.
DrapePoint g_DrapeDragPosition = {0, 0};
// Global because a posted message carries its address and is handled after PostShiftHint has
// returned.
char g_DrapeHintText[256] = "";
DrapePoint g_DrapeLastMousePoint = {0, 0};
Point g_DrapeAreaCurrentPoint = {0, 0};

namespace {

constexpr int kTextOutside = 72;
constexpr int kTextTooManyPoints = 75;
constexpr int kTextWrongEdge = 77;
constexpr int kTextNoEdgeCrossed = 78;
constexpr int kTextSaveQuestion = 80;
constexpr int kTextYes = 189;
constexpr int kTextNoJustExit = 190;
constexpr int kTextCancel = 150;
constexpr int kTextMoveOverFill = 1382;
constexpr int kTextClickToFix = 1383;
// Edge lines and segments stop at this many points, one fewer than DRAPE_POINTS_PER_LINE.
constexpr int32_t kMaxLinePoints = DRAPE_POINTS_PER_LINE - 1;
// The mouse message's key flags when the right button is down and no other button, Shift or Ctrl
// is.
constexpr WPARAM kRightButtonAlone = 2;
constexpr WPARAM kF1Command = 40024;
constexpr int kMapNextEdgeControl = 105;
constexpr int kQuestionText = 1088, kYesButton = 1024, kNoButton = 1025, kCancelButton = 1026;
constexpr Rect kNoRect = {-1, -1, -1, -1};

void ShowDrapeMessage(int text) {
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK, text, "");
}

DrapePoint AsDrapePoint(Point p) {
    return {double(p.x), double(p.y)};
}

void RemoveRubberLine() {
    // With the table emptied, the preview call below has no new line to put in place of the old
    // one.
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    PreviewShapeSpansAtZoom(g_DrapeViewWindow, v.left, v.top, v.right, v.bottom, g_DrapeShapeSpans);
}

// Gives 0 when the cursor is not on one of the four edges, so callers that test for a count above
// 0 never index the edge arrays with a bad cursor.
int32_t CurrentEdgeCount() {
    return g_DrapeEdgeCursor >= 0 && g_DrapeEdgeCursor < 4
               ? g_DrapeWorkEdges.counts[g_DrapeEdgeCursor]
               : 0;
}

// The segment being drawn sits just past the counted ones: with a count of 3 it is segments[3].
// The clamp keeps the reference inside the array when the set is full.
DrapeSegment& SegmentInProgress() {
    DrapeSegmentSet& set = g_DrapePartSegments[g_DrapeCurrentPart];
    return set.segments[std::min(set.count, DRAPE_MAX_SEGMENTS - 1)];
}

// Returns a reference into the current part's grid, so assigning to it moves the point. Rows hold
// columns + 1 points: with 4 columns, index (2, 3) is element 3 * 5 + 2 = 17. The grid must exist;
// PickGridPoint checks that before a drag can start.
DrapePoint& GridPointAt(Point index) {
    int32_t p = g_DrapeCurrentPart;
    return g_DrapePartGrid[p]
                          [size_t(index.y) * size_t(g_DrapeGridColumns[p] + 1) + size_t(index.x)];
}

void StartAreaOutline(Point p) {
    // The first click stores no segment; it only gives the next click a point to start from, and
    // the box begins as that single point.
    g_DrapeAreaLastPoint = g_DrapeAreaCurrentPoint = g_DrapeAreaFirstPoint = p;
    g_DrapeAreaBox = {p.x, p.y, p.x, p.y};
    SendToolState(4, 2);
}

void AddAreaPoint(Point p) {
    // The list must never run past its end: the click is refused at the limit.
    if (g_DrapeAreaSegmentCount >= DRAPE_MAX_AREA_SEGMENTS) {
        ShowDrapeMessage(kTextTooManyPoints);
        return;
    }
    g_DrapeAreaCurrentPoint = p;
    Rect& box = g_DrapeAreaBox;
    // The box is inclusive and only grows: {10, 10, 10, 10} with the point (4, 15) becomes {4, 10,
    // 10, 15}.
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
    // This is a reference to the global, so g_DrapeAreaLastPoint may be overwritten only after the
    // segment has been drawn and stored.
    const Point& last = g_DrapeAreaLastPoint;
    Rect written = DrawAreaSegment(last.x, last.y, p.x, p.y, g_DrapeShapeSpans);
    RefreshDrapeMaskViewAfterPiece(written, g_DrapeShapeSpans);
    g_DrapeAreaSegments[g_DrapeAreaSegmentCount++] = {last.x, last.y, p.x, p.y};
    g_DrapeAreaLastPoint = p;
}

void AddEdgePoint(Point p) {
    if (g_DrapeEdgeCursor < 0 || g_DrapeEdgeCursor > 3) return;
    if (CurrentEdgeCount() >= kMaxLinePoints) {
        ShowDrapeMessage(kTextTooManyPoints);
        return;
    }
    DrapeEdgeSet& e = g_DrapeWorkEdges;
    DrapePoint* points = e.points[g_DrapeEdgeCursor];
    // n is the count before the increment, which is also the index of the new point. The first
    // point of an edge has no predecessor, so nothing is drawn for it.
    int32_t n = e.counts[g_DrapeEdgeCursor]++;
    points[n] = AsDrapePoint(p);
    if (n > 0) DrawOverlaySegment(g_DrapeViewWindow, points[n - 1], points[n], g_DrapeShapeSpans);
}

// Where the press that picked the grid point was: a release elsewhere ends a drag.
Point s_GridPickPoint = {0, 0};

void PickGridPoint(Point p) {
    // Without a grid the click does nothing and the tool stays in state 7.
    if (!g_DrapePartGrid[g_DrapeCurrentPart]) return;
    s_GridPickPoint = p;
    g_DrapeDragGridIndex = FindNearestGridPoint(p.x, p.y);
    g_DrapeDragPosition = GridPointAt(g_DrapeDragGridIndex);
    // The tool draws the picked point's links as rubber bands.
    DrawGridMesh(g_DrapeDragGridIndex.x, g_DrapeDragGridIndex.y);
    RedrawViewInPlace();
    SendToolState(8, 2);
}

void PutGridPointDown(Point p) {
    // The new position is stored before the mesh is drawn again, so the mesh already shows it. No
    // grid point has the index (-1, -1), so none is treated as picked any more.
    GridPointAt(g_DrapeDragGridIndex) = AsDrapePoint(p);
    NoteDrapePartsChanged();
    DrawGridMesh(-1, -1);
    RedrawViewInPlace();
    SendToolState(7, 2);
}

void StartSegment(Point p) {
    DrapeSegmentSet& set = g_DrapePartSegments[g_DrapeCurrentPart];
    // The set holds 30 segments, the one being drawn included.
    if (set.count >= DRAPE_MAX_SEGMENTS) {
        ShowDrapeMessage(kTextTooManyPoints);
        return;
    }
    // Fills the slot after the counted segments without raising set.count, so a segment that is
    // abandoned is simply overwritten by the next one started.
    DrapeSegment& s = set.segments[set.count];
    s.direction = g_DrapeEdgeCursor;
    s.points[0] = AsDrapePoint(p);
    s.count = 1;
    SendToolState(15, 2);
}

// The edge crossed by the first piece, or -1 after its message.
int32_t CheckFirstPiece(const DrapeSegment& s, Point p) {
    const DrapeEdgeSet& edges = g_DrapePartEdges[g_DrapeCurrentPart];
    DrapePoint crossings[4];
    for (int e = 0; e < 4; ++e)
        IntersectPolylineWithSegment(edges.points[e], edges.counts[e], s.points[0], AsDrapePoint(p),
                                     &crossings[e]);
    // The first piece may cross several edges; the crossing nearest its start point decides which
    // edge counts.
    int32_t crossed = FindNearestEdgeCrossing(s.points[0], crossings);
    if (crossed < 0) {
        ShowDrapeMessage(kTextNoEdgeCrossed);
        return -1;
    }
    // A segment of direction 0 must start across edge 1 or 3, one of another direction across edge
    // 0 or 2. Direction 0 with edge 2 crossed first is refused with the wrong-edge message.
    int allowed =
        s.direction == 0 ? (crossed == 1 || crossed == 3) : (crossed == 0 || crossed == 2);
    if (!allowed) {
        ShowDrapeMessage(kTextWrongEdge);
        return -1;
    }
    return crossed;
}

void AddSegmentPoint(Point p) {
    DrapeSegment& s = SegmentInProgress();
    int32_t n = s.count;
    if (n >= kMaxLinePoints) {
        ShowDrapeMessage(kTextTooManyPoints);
        return;
    }
    // Only the first piece is tested against the edges. A refusal leaves the count at 1, so the
    // next click tries another piece from the same start point.
    if (n == 1) {
        int32_t crossed = CheckFirstPiece(s, p);
        if (crossed < 0) return;
        g_DrapeSegmentStartEdge = crossed;
    }
    s.direction = g_DrapeEdgeCursor;
    s.points[n] = AsDrapePoint(p);
    s.count = n + 1;
    DrawOverlaySegment(g_DrapeViewWindow, s.points[n - 1], s.points[n], g_DrapeShapeSpans);
}

// Both ends are inclusive: a pattern 64 wide around u = 100 covers 68 to 131.
Rect PatternRectAround(Point uv) {
    int32_t left = uv.x - g_DrapePatternWidth / 2, top = uv.y - g_DrapePatternHeight / 2;
    return {left, top, left + g_DrapePatternWidth - 1, top + g_DrapePatternHeight - 1};
}

void FixShiftedTile(Point p) {
    Point uv;
    // Needs a placed anchor and a point that the texture map covers; otherwise nothing changes and
    // the tool stays in state 16 for another click.
    if (g_DrapeAnchorRect.left == -1 || !DrapeTextureMapEntry(p.x, p.y, &uv)) return;
    g_DrapeTileRect = PatternRectAround(uv);
    // The position button is released in its record here, and the status area is invalidated at
    // the end so that it is painted that way.
    DrapeFillPatternSubCommands[kDrapeSetPosition].state = 0;
    SendMessage(g_DrapeViewWindow, UM_SET_TOOL_CURSOR, 0, 0);
    SendToolState(9, 2);
    RedrawViewInPlace();
    if (g_hFunctionStatusArea) InvalidateRect(g_hFunctionStatusArea, nullptr, true);
}

// State 12: the pattern-sized rectangle centred on the click anchors the fill; a refused fill
// keeps the anchor it had.
void PlaceFillPattern(Point p) {
    Rect kept = g_DrapeAnchorRect;
    int32_t keptMode = g_OverlayMode;
    int32_t left = p.x - g_DrapePatternWidth / 2, top = p.y - g_DrapePatternHeight / 2;
    g_DrapeAnchorRect = {left, top, left + g_DrapePatternWidth - 1, top + g_DrapePatternHeight - 1};
    // Mode 10 is set first so that the one redraw of the fill already shows it live.
    g_OverlayMode = 10;
    // Runs with the new anchor and mode already in the globals, so both are put back on failure.
    // Returning there skips the change to state 9, and another click can try a different place.
    if (!RefillDrapePart()) {
        g_DrapeAnchorRect = kept;
        g_OverlayMode = keptMode;
        return;
    }
    SendMessage(g_DrapeViewWindow, UM_SET_TOOL_CURSOR, 0, 0);
    SendToolState(9, 2);
}

// Shows the message itself when the answer is 1, so callers just drop the click and should ask
// only once for each.
int IsOutside(Point p) {
    if (PointInDrapePicture(p)) return 0;
    ShowDrapeMessage(kTextOutside);
    return 1;
}

// States that draw on the picture refuse points outside it. State 7 does not, since it takes the
// nearest grid point however far away the click is, and the pattern states leave the point to
// their own functions. A state without a case ignores the click.
LRESULT LeftButton(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    switch (g_ToolState) {
    case 3:
        if (!IsOutside(p)) StartAreaOutline(p);
        break;
    case 4:
        if (!IsOutside(p)) AddAreaPoint(p);
        break;
    case 5:
        if (!IsOutside(p)) AddEdgePoint(p);
        break;
    case 7:
        PickGridPoint(p);
        break;
    case 8:
        if (!IsOutside(p)) PutGridPointDown(p);
        break;
    case 10:
        FixPlacedPatternRect();
        break;
    case 11:
        FixPatternTurn(p);
        break;
    case 12:
        PlaceFillPattern(p);
        break;
    case 14:
        if (!IsOutside(p)) StartSegment(p);
        break;
    case 15:
        if (!IsOutside(p)) AddSegmentPoint(p);
        break;
    case 16:
        FixShiftedTile(p);
        break;
    }
    return 0;
}

void MoveGridPointLinks(Point p) {
    const Point& i = g_DrapeDragGridIndex;
    // The order matters: erase at the stored position, draw at the new one, then store the new one
    // for the next erase.
    EraseGridPointLinks(g_DrapeViewWindow, int32_t(g_DrapeDragPosition.x),
                        int32_t(g_DrapeDragPosition.y), i.x, i.y, g_DrapeShapeSpans);
    DrawGridPointLinks(g_DrapeViewWindow, p.x, p.y, i.x, i.y, g_DrapeShapeSpans);
    g_DrapeDragPosition = AsDrapePoint(p);
}

void PostShiftHint(Point p) {
    Point uv;
    int hint = kTextMoveOverFill;
    if (DrapeTextureMapEntry(p.x, p.y, &uv)) {
        // The trial tile rectangle is in place only for the refresh, so the view shows the fill as
        // a click here would fix it. The old one then returns, because only FixShiftedTile makes
        // the shift permanent.
        Rect kept = g_DrapeTileRect;
        g_DrapeTileRect = PatternRectAround(uv);
        Rect box = g_DrapePartBox[g_DrapeCurrentPart];
        // The part box is inclusive and the refresh takes exclusive right and bottom edges, hence
        // the + 1.
        RefreshImageRect(g_DrapeViewWindow, {box.left, box.top, box.right + 1, box.bottom + 1});
        g_DrapeTileRect = kept;
        hint = kTextClickToFix;
    }
    GetUiString(hint, g_DrapeHintText, sizeof g_DrapeHintText);
    Message queued;
    // Hints still waiting in the queue are removed first, so fast mouse moves do not pile up
    // messages that all point at the same buffer.
    while (PeekMessage(&queued, g_hMainWindow, UM_LEFT_HINT, UM_LEFT_HINT, true)) {
    }
    PostMessage(g_hMainWindow, UM_LEFT_HINT, 0, LPARAM(g_DrapeHintText));
}

// In these states RightButtonDown has taken the preview off the screen, or there was none yet.
// Drawing it again on a move with the right button held would undo that, so the preview waits for
// RightButtonUp.
int IgnoresPanMoves(int32_t state) {
    return state == 4 || state == 5 || state == 8 || state == 10 || state == 11 || state == 15;
}

LRESULT MouseMove(WindowHandle window, WPARAM wParam, LPARAM lParam) {
    if (IgnoresPanMoves(g_ToolState) && wParam == kRightButtonAlone) return 0;
    Point p = MouseImagePoint(window, lParam);
    switch (g_ToolState) {
    case 4:
        g_DrapeAreaCurrentPoint = p;
        PreviewAreaSegment(g_DrapeViewWindow, AsDrapePoint(g_DrapeAreaLastPoint), AsDrapePoint(p),
                           g_DrapeShapeSpans);
        break;
    case 5:
        // An edge without points has nothing for the rubber line to start from.
        if (CurrentEdgeCount() > 0)
            PreviewSegmentLine(g_DrapeViewWindow,
                               g_DrapeWorkEdges.points[g_DrapeEdgeCursor][CurrentEdgeCount() - 1],
                               AsDrapePoint(p), g_DrapeShapeSpans);
        break;
    case 8:
        MoveGridPointLinks(p);
        break;
    case 10:
        MovePlacedPatternPreview(p);
        break;
    case 11:
        MoveTurnedPatternPreview(p, 1);
        break;
    case 15: {
        g_DrapeLastMousePoint = AsDrapePoint(p);
        const DrapeSegment& s = SegmentInProgress();
        if (s.count > 0)
            PreviewSegmentLine(g_DrapeViewWindow, s.points[s.count - 1], AsDrapePoint(p),
                               g_DrapeShapeSpans);
        break;
    }
    case 16:
        if (g_DrapeAnchorRect.left != -1) PostShiftHint(p);
        break;
    }
    return 0;
}

// A press, a drag and a release put the point down where it was let go, as a click, a move
// and a second click do; a release where the press was leaves the point following the mouse.
LRESULT LeftButtonUp(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    // The comparison is in whole image points, so a small hand movement within one magnified pixel
    // still counts as a click. A release outside the picture shows the message and leaves the drag
    // running.
    if (g_ToolState != 8 || (p.x == s_GridPickPoint.x && p.y == s_GridPickPoint.y)) return 0;
    if (!IsOutside(p)) PutGridPointDown(p);
    return 0;
}

// Takes off whatever follows the mouse before the view can be moved under it; RightButtonUp puts
// it back at the new mouse position. State 5 has a line to remove only once the edge has a point.
LRESULT RightButtonDown() {
    const Rect& o = g_DrapePreviewRect;
    switch (g_ToolState) {
    case 4:
    case 15:
        RemoveRubberLine();
        break;
    case 5:
        if (CurrentEdgeCount() > 0) RemoveRubberLine();
        break;
    case 8:
        EraseGridPointLinks(g_DrapeViewWindow, int32_t(g_DrapeDragPosition.x),
                            int32_t(g_DrapeDragPosition.y), g_DrapeDragGridIndex.x,
                            g_DrapeDragGridIndex.y, g_DrapeShapeSpans);
        break;
    case 10:
    case 11:
        RestoreScreenUnderRect(g_DrapeViewWindow, o.left, o.top, o.right, o.bottom, -1, -1, -1, -1);
        break;
    }
    return 0;
}

LRESULT RightButtonUp(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    switch (g_ToolState) {
    case 4:
    case 5:
    case 15:
        // Passing 0 for the key flags gets past the right-button test in MouseMove, so the line is
        // previewed at once without waiting for another move.
        return MouseMove(window, 0, lParam);
    case 8:
        // Only draws, since the links were erased when the button went down; the position is then
        // stored for the next erase.
        DrawGridPointLinks(g_DrapeViewWindow, p.x, p.y, g_DrapeDragGridIndex.x,
                           g_DrapeDragGridIndex.y, g_DrapeShapeSpans);
        g_DrapeDragPosition = AsDrapePoint(p);
        break;
    case 10: {
        Rect r = PlacePatternRect(p.x, p.y, g_DrapeAnchorKind);
        // Must be set before the drawing call, because the row callback takes the pattern's origin
        // from this rectangle.
        g_DrapePreviewRect = r;
        DrawPlacedPatternPreview(g_DrapeViewWindow, r);
        break;
    }
    case 11:
        MoveTurnedPatternPreview(p, 0);
        break;
    }
    return 0;
}

// The three-way question of leaving the mode with a picture; 0 when the mode may close.
LRESULT AskToSaveAndClose() {
    intptr_t answer = RunModalDialogByName(g_hLanguageModule, "MessageBoxFor3States", g_hMainWindow,
                                           MessageBoxFor3StatesDlgProc, 0);
    // Answer 1 saves, 2 leaves without saving and anything else stays. A save that does not
    // succeed also returns 1, so the picture is not lost by closing.
    if (answer == 1 && !SaveDrapePicture()) return 1;
    if (answer != 1 && answer != 2) return 1;
    CloseDrapingMode();
    return 0;
}

LRESULT EndCommand(WPARAM wParam) {
    // Another command cannot replace the Draping mode.
    if (wParam == 1) return 1;
    // A result of 0 lets the command end and 1 keeps it running. Above level 0 the request
    // finishes or leaves the current step, so ending from the editor takes a further request at
    // the manager.
    switch (g_DrapeManagerState) {
    case 0:
        if (!g_DrapePicture) {
            CloseDrapingMode();
            return 0;
        }
        return AskToSaveAndClose();
    case 4:
        EndDrapeEditorStep();
        return 1;
    case 6:
        ApplyDrapeFillScale();
        return 1;
    case 7:
    case 8:
        ReturnToDrapeManager();
        return 1;
    }
    return 1;
}

LRESULT StartCommand(WindowHandle window) {
    // The result is ignored because the call also fails when the folder already exists.
    CreateFolder((g_ProgramDir + "drape").c_str());
    ResetDrapeState();
    g_DrapeViewWindow = window;
    g_DrapeEditorPanel = nullptr;
    g_DrapeWindow = CreateMap3DManagerWindow(g_hMainWindow);
    SendToolState(0, 1);
    g_DrapeShapeSpans = AllocShapeSpans();
    return 0;
}

LRESULT QueryInterrupt(WPARAM wParam) {
    // While an edge is being entered, this command acts as a click on the editor panel's next-edge
    // button. The answer is -1 whether or not the click was sent.
    if (g_ToolState == 5 && wParam == kF1Command && g_DrapeEditorPanel)
        SendDialogItemMessage(g_DrapeEditorPanel, kMapNextEdgeControl, BM_CLICK, 0, 0);
    return -1;
}

void SetDialogText(WindowHandle dialog, int control, int text) {
    // A local buffer is enough here: the message is sent, not posted, so the control has taken the
    // text before the function returns.
    char buffer[kMessageScratchOffset];
    GetUiString(text, buffer, sizeof buffer);
    SendDialogItemMessage(dialog, control, WM_SETTEXT, 0, LPARAM(buffer));
}

} // namespace

LRESULT DrapingProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return StartCommand(window);
    case UM_COMMAND_END:
        return EndCommand(wParam);
    case WM_LBUTTONDOWN:
        return LeftButton(window, lParam);
    case WM_LBUTTONUP:
        return LeftButtonUp(window, lParam);
    case WM_MOUSEMOVE:
        return MouseMove(window, wParam, lParam);
    case WM_RBUTTONDOWN:
        return RightButtonDown();
    case WM_RBUTTONUP:
        return RightButtonUp(window, lParam);
    case UM_DRAPING_1059:
    case UM_DRAPING_1061:
        SendMessage(g_DrapeWindow, message, wParam, lParam);
        return 0;
    case UM_TOOL_NEXT_POINT:
        // The anchor corner can be stepped only while the unturned pattern is being placed; in
        // other states the message is accepted without effect.
        if (g_ToolState == 10) StepDrapeAnchorKind();
        return 0;
    case UM_UNDO:
        return -1;
    case UM_QUERY_INTERRUPT:
        return QueryInterrupt(wParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

Point FindNearestGridPoint(int32_t x, int32_t y) {
    int32_t p = g_DrapeCurrentPart;
    const DrapePoint* grid = g_DrapePartGrid[p];
    int32_t columns = g_DrapeGridColumns[p], rows = g_DrapeGridRows[p];
    // Squared distances are compared, starting from the squared image diagonal: 300 by 400 gives
    // 250000, a distance of 500. If no point is nearer than that, or there is no grid, the result
    // is (0, 0).
    double best = double(g_ImageWidth) * g_ImageWidth + double(g_ImageHeight) * g_ImageHeight;
    Point nearest = {0, 0};
    for (int32_t r = 0; grid && r <= rows; ++r)
        for (int32_t c = 0; c <= columns; ++c) {
            const DrapePoint& q = grid[size_t(r) * size_t(columns + 1) + size_t(c)];
            double d = (q.x - x) * (q.x - x) + (q.y - y) * (q.y - y);
            // The strict comparison keeps the first of several equally near points, in order of
            // rows and then columns.
            if (d < best) {
                best = d;
                nearest = {c, r};
            }
        }
    return nearest;
}

void ReturnToDrapeManager() {
    ShowWorkingImageAgain();
    SendToolState(0, 2);
    g_DrapeManagerState = 0;
    ShowWindow(g_DrapeWindow, SW_SHOWNORMAL);
}

intptr_t MessageBoxFor3StatesDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDialogText(dialog, kQuestionText, kTextSaveQuestion);
        SetDialogText(dialog, kYesButton, kTextYes);
        SetDialogText(dialog, kNoButton, kTextNoJustExit);
        SetDialogText(dialog, kCancelButton, kTextCancel);
        // A modal dialog disables only its owner, the main window, so the manager window has to be
        // disabled by hand.
        EnableWindow(g_DrapeWindow, false);
        return 0;
    case WM_COMMAND: {
        int control = int(wParam & 0xFFFF);
        // Turns the button ids into answers 1 to 3: Cancel, 1026, gives 1026 - 1024 + 1 = 3.
        if (control >= kYesButton && control <= kCancelButton)
            EndDialog(dialog, control - kYesButton + 1);
        // Esc and the close box send IDCANCEL: they answer Cancel and the mode stays.
        if (control == IDCANCEL) EndDialog(dialog, kCancelButton - kYesButton + 1);
        return 1;
    }
    case WM_DESTROY:
        // Done on destruction so that the manager window is enabled again whichever button or key
        // closed the question.
        EnableWindow(g_DrapeWindow, true);
        return 0;
    }
    return 0;
}

void ShowTransparencyButtonState() {
    CommandRecord& transparency = NormalCard2[kTransparencyPosition];
    // The record is brought into line with the current setting first, then only this button's
    // rectangle is repainted.
    transparency.state = g_TransparencyOn;
    if (g_hCommandArea) InvalidateRect(g_hCommandArea, &transparency.rect, true);
}

void CloseDrapingMode() {
    DestroyWindow(g_DrapeWindow);
    g_DrapeWindow = nullptr;
    ShowTransparencyButtonState();
    // The overlay is emptied and the view redrawn while the mode is closing, so the working image
    // is on screen once it has gone.
    ShowWorkingImageAgain();
    FreeShapeSpans();
    // FreeShapeSpans takes no argument and cannot clear this pointer, so it is reset here; the
    // next StartCommand allocates a new table.
    g_DrapeShapeSpans = nullptr;
}

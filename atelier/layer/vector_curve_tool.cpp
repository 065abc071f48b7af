/*
 * Builds chained curves click by click, the one under construction being the last object of the
 * active object layer. The first click appends a curve, the second fixes p1, and the third places
 * p2 and at once appends the next curve. g_ToolState says which click is awaited while the curve's
 * own stage picks the point that moves, so both have to advance together. An append saves the
 * layer's bounds in g_SavedObjectBounds, from which moves and a discard start.
 */
#include "layer/vector_curve_tool.h"

#include "frame/frame_messages.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_tool_common.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "tools/curve_tool.h"
#include "tools/line_tool.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/window.h"

#include <algorithm>

SubCommandTable<4> VectorCurveSubCommands;

namespace {

// Values of g_ToolState. kSecondPoint is also compared with a curve's stage, where 2 means that p2
// is the moving point; during construction the tool state is one ahead of the stage.
constexpr int32_t kNoCurve = 1;
constexpr int32_t kSecondPoint = 2;
constexpr int32_t kThirdPoint = 3;
constexpr int kBackstepRecord = 1, kMiddleRecord = 2, kEndRecord = 3, kSwitchRecord = 4;
// The tip number of the Line command, the same one its record on the Vector Mode card carries.
constexpr int32_t kLineTip = 839;

// Null when the layer holds nothing beyond its head or ends in another type of object; callers
// then leave the layer alone.
CurveData* LastCurve(const LayerRecord* layer) {
    VectorObject* last = layer->tail;
    if (!last || last == layer->head || last->type != kObjectCurve) return nullptr;
    return static_cast<CurveData*>(last->data);
}

int DragMiddlePressed() {
    return VectorCurveSubCommands[kMiddleRecord].state != 0;
}

Rect CurvePointsBox(const CurveData* d) {
    Rect box = BoxOfPoints(d->p0, d->p1);
    // At stage 1, p2 still holds the point given at the append and would stretch the box to a
    // place the curve no longer reaches.
    if (d->stage >= kSecondPoint) box = JoinRects(box, BoxOfPoints(d->p2, d->p2));
    return box;
}

// Remembers the cursor in g_LineEnd, so a pen or colour change can redraw the curve without a new
// mouse position.
void FollowCursor(Point p) {
    g_LineEnd = p;
    MoveCurvePoint(ActiveObjectLayer(), p.x, p.y);
}

// Drops the curve under construction; the layer's object bounds are as before it.
void DiscardCurve() {
    LayerRecord* layer = ActiveObjectLayer();
    CurveData* d = LastCurve(layer);
    if (!d) return;
    // Copied out first, since the curve's data is not to be read once its object is removed.
    Point start = d->p0;
    RemoveLastObject(layer->index);
    layer->objectBounds = g_SavedObjectBounds;
    RenderObjectRect(g_LastObjectRefreshRect);
    g_CurveSecondPoint = start;
}

void StartCurveAt(Point p) {
    g_LineStart = g_LineEnd = p;
    SendToolState(kSecondPoint, 3);
    AppendCurveObject(p.x, p.y, p.x, p.y);
}

// Only a curve of the same chain, ending where the dropped one began, is continued: an earlier
// unrelated object is never touched.
void BackstepCurve() {
    LayerRecord* layer = ActiveObjectLayer();
    CurveData* d = LastCurve(layer);
    if (!d) return;
    Point start = d->p0;
    DiscardCurve();
    Point end = GetCurveEndPoint(layer);
    // Example: one curve ends at (80, 40) and the next began there. Dropping the second opens a
    // fresh curve at (80, 40). The LastCurve test is needed because GetCurveEndPoint answers (-1,
    // 0) for no curve, which could equal a real start.
    if (end.x == start.x && end.y == start.y && LastCurve(layer)) return StartCurveAt(end);
    SendToolState(kNoCurve, 3);
}

void OnStart() {
    SelectVectorLayer(kObjectLayerSlot);
    if (!g_ContinueFromLastPoint) {
        SendToolState(kNoCurve, 1);
        return;
    }
    // The request is used up here, so the next start of the tool waits for a click again.
    g_ContinueFromLastPoint = 0;
    g_LineEnd = g_LineStart;
    SendToolState(kSecondPoint, 1);
    AppendCurveObject(g_LineStart.x, g_LineStart.y, g_LineStart.x, g_LineStart.y);
}

void OnLeftDown(Point p) {
    LayerRecord* layer = ActiveObjectLayer();
    if (g_ToolState == kNoCurve) return StartCurveAt(p);
    if (g_ToolState == kSecondPoint) {
        // Must run before the stage goes up: at stage 1 it moves p1, afterwards it would move p2.
        FollowCursor(p);
        g_CurveSecondPoint = p;
        AdjustCurveStage(layer, 1);
        // Now at stage 2, this brings p2 from the point given at the append to the click, so the
        // curve starts its last phase with p1 and p2 together.
        FollowCursor(p);
        SendToolState(kThirdPoint, 3);
        return;
    }
    FollowCursor(p);
    AdjustCurveStage(layer, 1);
    // The next curve starts where this one ends, which depends on the drag mode. After clicks at
    // (0, 0), (100, 0) and (50, 80) that is (100, 0) when the middle point is dragged and (50, 80)
    // when the end point is.
    g_LineStart = DragMiddlePressed() ? g_CurveSecondPoint : p;
    g_LineEnd = p;
    AppendCurveObject(g_LineStart.x, g_LineStart.y, p.x, p.y);
    SendToolState(kSecondPoint, 3);
}

// Presses one of the two modes and releases the other. A curve under construction switches at
// once, while finished curves keep the mode stored in them.
void PressDrag(int record) {
    VectorCurveSubCommands[kMiddleRecord].state = record == kMiddleRecord;
    VectorCurveSubCommands[kEndRecord].state = record == kEndRecord;
    if (g_ToolProc != VectorCurveProc || g_ToolState < kSecondPoint) return;
    if (CurveData* d = LastCurve(ActiveObjectLayer())) d->middle = DragMiddlePressed();
    RenderVisibleObjects();
}

} // namespace

void FillVectorCurveSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 844, 749, "Curve", "Curve", kKindImmediate, 0, 0, 0,
                     ToolAction(VectorCurveProc));
    SetCommandRecord(&t[kBackstepRecord], 944, 0, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(VectorCurveBackstepCmd));
    SetCommandRecord(&t[kMiddleRecord], 945, 0, "DrawCurveMP", "DrawCurveMP", kKindSelfToggling, 1,
                     0, 0, HandlerAction(VectorDragMiddlePointCmd));
    SetCommandRecord(&t[kEndRecord], 948, 0, "DrawCurveEP", "DrawCurveEP", kKindSelfToggling, 0, 0,
                     0, HandlerAction(VectorDragEndPointCmd));
    SetCommandRecord(&t[kSwitchRecord], 950, 0, "SwitchToLine", "SwitchToLine", kKindImmediate, 0,
                     0, 0, HandlerAction(VectorSwitchToLineCmd));
}

void AppendCurveObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    LayerRecord* layer = ActiveObjectLayer();
    g_SavedObjectBounds = layer->objectBounds;
    auto* d = static_cast<CurveData*>(AllocOrWarn(sizeof(CurveData), 1));
    if (!d) return;
    d->colour = CurrentColourRef();
    d->penWidth = g_PenWidth;
    d->p0 = {x1, y1};
    // p2 gets a value although stage 1 does not use it yet, so it is defined when the stage goes
    // up.
    d->p1 = d->p2 = {x2, y2};
    d->stage = 1;
    d->middle = DragMiddlePressed();
    Rect box = BoxOfPoints(d->p0, d->p1);
    d->bounds = ClipRectToImage(box);
    AppendVectorObject(layer, kObjectCurve, d, box);
    g_LastObjectRefreshRect = ClipRectToImage(GrowRect(box, std::max(d->penWidth, 1)));
    RenderObjectRect(g_LastObjectRefreshRect);
}

// Moves p1 at stage 1 and p2 at any later stage, taking the current colour and pen along. The box
// of the old points is read before the write, so the refresh covers both shapes.
void MoveCurvePoint(LayerRecord* layer, int32_t x, int32_t y) {
    CurveData* d = LastCurve(layer);
    if (!d) return;
    Rect before = CurvePointsBox(d);
    (d->stage >= kSecondPoint ? d->p2 : d->p1) = {x, y};
    d->colour = CurrentColourRef();
    d->penWidth = g_PenWidth;
    Rect both = JoinRects(before, CurvePointsBox(d));
    d->bounds = ClipRectToImage(both);
    layer->objectBounds = JoinRects(g_SavedObjectBounds, d->bounds);
    int32_t pen = std::max(d->penWidth, 1);
    Rect r = GrowRect(both, pen);
    r.right += 2, r.bottom += 2;
    g_LastObjectRefreshRect = ClipRectToImage(r);
    RenderObjectRect(g_LastObjectRefreshRect);
}

// The stage stays within 1 to 3: stepping up from 3 or down from 1 changes nothing.
void AdjustCurveStage(LayerRecord* layer, int up) {
    if (CurveData* d = LastCurve(layer)) d->stage = std::clamp(d->stage + (up ? 1 : -1), 1, 3);
}

Point GetCurveEndPoint(const LayerRecord* layer) {
    const CurveData* d = LastCurve(layer);
    if (!d) return {-1, 0};
    // With the middle point dragged, p2 is the control point and the curve ends at p1; otherwise
    // it ends at p2.
    return d->middle ? d->p1 : d->p2;
}

LRESULT VectorCurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int open = g_ToolState >= kSecondPoint;
    switch (message) {
    case UM_COMMAND_START:
        OnStart();
        return 0;
    case UM_COMMAND_END:
        // The third click has already opened a follow-on curve, so leaving the tool drops that
        // piece and keeps the finished ones.
        if (open) DiscardCurve();
        SelectVectorLayer(kBaseLayerSlot);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(MouseImagePoint(window, lParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
        if (open && !(wParam & MK_RBUTTON)) FollowCursor(MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (open) FollowCursor(g_LineEnd);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        // While p2 is being placed nothing is redrawn here; the next move takes the new width.
        if (g_ToolState == kSecondPoint) FollowCursor(g_LineEnd);
        return 0;
    case UM_COLOUR_HOVER:
        if (g_ToolState == kSecondPoint && lParam)
            WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam),
                                 [] { FollowCursor(g_LineEnd); });
        return 0;
    case UM_TOOL_BACKSTEP:
        if (open) BackstepCurve();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void VectorCurveBackstepCmd() {
    VectorCurveSubCommands[kBackstepRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void VectorDragMiddlePointCmd() {
    PressDrag(kMiddleRecord);
}

void VectorDragEndPointCmd() {
    PressDrag(kEndRecord);
}

void VectorSwitchToLineCmd() {
    VectorCurveSubCommands[kSwitchRecord].state = 0;
    // The second argument is 0 only when the tool state says that no curve is open.
    StartShownCommand(kLineTip, g_ToolState != kNoCurve);
}

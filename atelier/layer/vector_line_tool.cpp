/*
 * Turns mouse clicks and moves into polylines in the object layer. VectorDrawLineProc takes the
 * messages, and g_ToolState tells whether it waits for a first click (kNoLine) or has a line
 * growing (kLineOpen). While a line is open, its last stored point floats with the cursor through
 * g_LineEnd, and g_LineStart is the fixed point before it. The helpers change the LineData at the
 * tail of the object list and answer a rectangle for RenderObjectRect. Ending the command drops
 * the floating point before the base layer is selected again.
 */
#include "layer/vector_line_tool.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_tool_common.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "tools/line_tool.h"
#include "tools/pen_state.h"
#include "tools/size_readouts.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

SubCommandTable<5> VectorLineSubCommands;

namespace {

constexpr int32_t kNoLine = 1;
constexpr int32_t kLineOpen = 2;
constexpr int kBackstepRecord = 1, kFreeRecord = 2, kVerticalRecord = 3, kHorizontalRecord = 4,
              kSwitchRecord = 5;
constexpr int32_t kCurveTip = 844;

// Null when the list holds just its sentinel or the newest object is of another type, so callers
// cannot edit a non-line by mistake.
LineData* LastLine(LayerRecord* layer) {
    VectorObject* last = layer->tail;
    if (!last || last == layer->head || last->type != kObjectLine) return nullptr;
    return static_cast<LineData*>(last->data);
}

// One pixel of margin gives a single point a box with area: (10, 20) becomes 9, 19, 11, 21.
Rect PointBox(Point p) {
    return {p.x - 1, p.y - 1, p.x + 1, p.y + 1};
}

// The global copy outlives the line, so a caller can still render the area after the object was
// shortened or removed.
Rect KeepRefreshRect(const Rect& r, int32_t penWidth) {
    g_LastObjectRefreshRect = ClipRectToImage(GrowRect(r, std::max(penWidth, 1)));
    return g_LastObjectRefreshRect;
}

// Rebuilds the box from the points, because joining rectangles can widen bounds but not shrink
// them. Needs at least one point.
Rect PointsBounds(const LineData* d) {
    Rect b = PointBox(d->points[0]);
    for (int32_t i = 1; i < d->pointCount; ++i)
        b = JoinRects(b, PointBox(d->points[i]));
    return ClipRectToImage(b);
}

// With g_LineStart at (50, 50) and the cursor at (80, 120), vertical gives (50, 120) and
// horizontal gives (80, 50).
Point Snapped(Point p) {
    if (VectorLineSubCommands[kVerticalRecord].state)
        p.x = g_LineStart.x;
    else if (VectorLineSubCommands[kHorizontalRecord].state)
        p.y = g_LineStart.y;
    return p;
}

void FollowCursor(Point p) {
    g_LineEnd = Snapped(p);
    RenderObjectRect(MoveLastLinePoint(ActiveObjectLayer(), g_LineEnd.x, g_LineEnd.y));
}

// g_LineStart and g_LineEnd must be set beforehand; they become the fixed and the floating point.
void OpenLine() {
    SendToolState(kLineOpen, 3, LPARAM(VectorLineReadoutPanelProc));
    RenderObjectRect(AppendLineObject(g_LineStart.x, g_LineStart.y, g_LineEnd.x, g_LineEnd.y));
}

void OnStart() {
    SelectVectorLayer(kObjectLayerSlot);
    if (!g_ContinueFromLastPoint) {
        SendToolState(kNoLine, 1);
        return;
    }
    // The flag works once: it is cleared here, and the line opens at once from the points already
    // in g_LineStart and g_LineEnd.
    g_ContinueFromLastPoint = 0;
    OpenLine();
}

// The first click stores the same point twice, A A. After a move to B, the next click fixes B and
// adds a copy of it to float: A B B.
void OnLeftDown(Point p) {
    if (g_ToolState == kNoLine) {
        g_LineStart = g_LineEnd = p;
        OpenLine();
        return;
    }
    LayerRecord* layer = ActiveObjectLayer();
    FollowCursor(p);
    // When the line is full, g_LineStart must stay, since the last point goes on floating from the
    // old anchor.
    if (!AddOrRemoveLinePoint(layer, 1, 0, nullptr)) return;
    RenderObjectRect(MoveLastLinePoint(layer, g_LineEnd.x, g_LineEnd.y));
    g_LineStart = g_LineEnd;
}

// The removed segment's pixels leave the layer's raster at every zoom level.
void TakeBackPoint() {
    Point anchor;
    // From A B C, with C floating, C is dropped, B floats from the next move on and A becomes the
    // anchor. A two-point line keeps both points and its anchor.
    if (AddOrRemoveLinePoint(ActiveObjectLayer(), 0, 0, &anchor)) g_LineStart = anchor;
    RenderObjectRect(g_LastObjectRefreshRect);
}

// The line ends at the last clicked point, which stays the anchor for a switch to Curve.
void OnEnd() {
    if (g_ToolState == kLineOpen) {
        // A B B ends as A B. A line with just one click has nothing to keep, so discard removes
        // the whole object.
        AddOrRemoveLinePoint(ActiveObjectLayer(), 0, 1, nullptr);
        RenderObjectRect(g_LastObjectRefreshRect);
    }
    SelectVectorLayer(kBaseLayerSlot);
}

// Works like radio buttons: one record is set and the other two are cleared, which Snapped relies
// on.
void PressDirection(int record) {
    for (int r : {kFreeRecord, kVerticalRecord, kHorizontalRecord})
        VectorLineSubCommands[r].state = r == record;
}

} // namespace

void FillVectorLineSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 839, 0, "DrawLine", "DrawLine", kKindImmediate, 0, 0, 0,
                     ToolAction(VectorDrawLineProc));
    SetCommandRecord(&t[kBackstepRecord], 550, 0, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(VectorLineBackstepCmd));
    SetCommandRecord(&t[kFreeRecord], 1008, 0, "DrawNL", "DrawNL", kKindSelfToggling, 1, 0, 0,
                     HandlerAction(VectorDrawNLCmd));
    SetCommandRecord(&t[kVerticalRecord], 1009, 0, "DrawVL", "DrawVL", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(VectorDrawVLCmd));
    SetCommandRecord(&t[kHorizontalRecord], 1010, 0, "DrawHL", "DrawHL", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(VectorDrawHLCmd));
    SetCommandRecord(&t[kSwitchRecord], 1007, 0, "SwitchToCurve", "SwitchToCurve", kKindImmediate,
                     0, 0, 0, HandlerAction(VectorSwitchToCurveCmd));
}

Rect AppendLineObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    LayerRecord* layer = ActiveObjectLayer();
    // Must be read before AppendVectorObject widens the layer's bounds.
    g_SavedObjectBounds = layer->objectBounds;
    auto* d = static_cast<LineData*>(AllocOrWarn(sizeof(LineData), 1));
    if (!d) return {0, 0, 0, 0};
    d->start[0] = x1, d->start[1] = y1, d->start[2] = x2, d->start[3] = y2;
    d->colour = CurrentColourRef();
    d->points[0] = {x1, y1};
    d->points[1] = {x2, y2};
    d->pointCount = 2;
    d->bounds = PointBox({x1, y1});
    d->penWidth = g_PenWidth;
    Rect box = GrowRect(BoxOfPoints({x1, y1}, {x2, y2}), 1);
    // From here the list node owns d, which is freed together with it.
    AppendVectorObject(layer, kObjectLine, d, box);
    return KeepRefreshRect(box, d->penWidth);
}

Rect MoveLastLinePoint(LayerRecord* layer, int32_t x, int32_t y) {
    LineData* d = LastLine(layer);
    if (!d) return {0, 0, 0, 0};
    Rect old = d->bounds;
    d->points[d->pointCount - 1] = {x, y};
    // The bounds just grow while the point moves, so the refresh rectangle also covers the
    // segment's earlier positions. Moving x from 50 back to 30 leaves the right edge at 51.
    d->bounds = ClipRectToImage(JoinRects(d->bounds, PointBox({x, y})));
    // Colour and pen width are read again on every move, so a repeated move to the same point
    // applies a changed setting to the whole line.
    d->colour = CurrentColourRef();
    d->penWidth = g_PenWidth;
    return KeepRefreshRect(JoinRects(old, d->bounds), d->penWidth);
}

int AddOrRemoveLinePoint(LayerRecord* layer, int add, int discard, Point* anchor) {
    LineData* d = LastLine(layer);
    if (!d) return 0;
    if (add) {
        if (d->pointCount >= kMaxLinePoints) {
            ShowMessageBox(g_hMainWindow, MB_OK | MB_ICONWARNING | MB_TASKMODAL, "error", "%s",
                           "Too much point define in line object!");
            return 0;
        }
        // The new point starts as a copy of the last one and floats away with the next move.
        d->points[d->pointCount] = d->points[d->pointCount - 1];
        ++d->pointCount;
        return 1;
    }
    // Kept before anything is removed, while the bounds still include the segment that goes; d may
    // be freed just below.
    KeepRefreshRect(d->bounds, d->penWidth);
    // An open line has two points at least. Discarding it still answers 0, so no anchor is
    // written.
    if (d->pointCount < 3) {
        if (discard) RemoveLastObject(layer->index);
        return 0;
    }
    --d->pointCount;
    d->bounds = PointsBounds(d);
    // At least two points remain here, so the index is valid: three points become two, and the
    // anchor is point 0.
    if (anchor) *anchor = d->points[d->pointCount - 2];
    return 1;
}

LRESULT VectorDrawLineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int open = g_ToolState == kLineOpen;
    switch (message) {
    case UM_COMMAND_START:
        OnStart();
        return 0;
    case UM_COMMAND_END:
        OnEnd();
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(MouseImagePoint(window, lParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
        // While the right button is held the line stands still; its release counts as a move and
        // brings the line to the cursor.
        if (!open || (wParam & MK_RBUTTON)) return 0;
        FollowCursor(MouseImagePoint(window, lParam));
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    case WM_RBUTTONDOWN:
    case UM_PEN_WIDTH_CHANGED:
        // Moves the point to where it already is, so that MoveLastLinePoint picks up the current
        // pen width and colour.
        if (open) FollowCursor(g_LineEnd);
        return 0;
    case UM_COLOUR_HOVER:
        if (open && lParam)
            WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam),
                                 [] { FollowCursor(g_LineEnd); });
        return 0;
    case UM_TOOL_BACKSTEP:
        if (open) TakeBackPoint();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT VectorLineReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    return ReadoutPanel(window, message, wParam, lParam, PaintLineReadout);
}

void VectorLineBackstepCmd() {
    VectorLineSubCommands[kBackstepRecord].state = 0;
    // VectorDrawLineProc answers this message with TakeBackPoint if a line is open.
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void VectorDrawNLCmd() {
    PressDirection(kFreeRecord);
}

void VectorDrawVLCmd() {
    PressDirection(kVerticalRecord);
}

void VectorDrawHLCmd() {
    PressDirection(kHorizontalRecord);
}

void VectorSwitchToCurveCmd() {
    VectorLineSubCommands[kSwitchRecord].state = 0;
    StartShownCommand(kCurveTip, g_ToolState != kNoLine);
}

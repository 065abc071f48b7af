/*
 * Lets the user drag corners of the framed area and maps its content into the new shape. One click
 * picks a corner, moves drag its outline, and a second click applies the shape, after which
 * another corner can be picked. Each shape is mapped from a copy of the pixels taken at the start,
 * so losses do not add up over several moves. ReshapeQuad keeps the applied shape during a drag,
 * while g_ReshapeDragPoint holds the place last accepted; going back therefore needs only the old
 * edges marked again.
 */
#include "transform/reshape_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"
#include "transform/reshape_frame.h"
#include "transform/reshape_outline.h"
#include "transform/reshape_state.h"

#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <utility>

SubCommandTable<6> ReshapeSubCommands;
Point ReshapeQuad[4];
Point ReshapeOriginalQuad[4];
Point ReshapePreviousQuad[4];
int32_t g_ReshapeCorner = 0;
RowSpanPair* g_ReshapeSpans = nullptr;
Point g_ReshapeDragPoint[2];
uint8_t* ReshapeSourceCopy = nullptr;

namespace {

constexpr int32_t kPicking = 1, kDragging = 2;

int32_t& State(int record) {
    return ReshapeSubCommands[record].state;
}

// Start sets g_ToolState to 0 before its checks, so a start that gives up does not count as
// running.
int Running() {
    return g_ToolState == kPicking || g_ToolState == kDragging;
}

Point Clamped(Point p) {
    return {std::clamp(p.x, 0, g_ImageWidth - 1), std::clamp(p.y, 0, g_ImageHeight - 1)};
}

// Rebuilds the outline from the stored points, the quadrilateral and the current mode, so it has
// to run before any of these changes.
void EraseStoredOutline(WindowHandle w) {
    EraseReshapeOutline(w, g_ReshapeDragPoint[0], g_ReshapeDragPoint[1], g_ReshapeCorner,
                        g_ReshapeSpans);
}

// The drag to image point p in the current mode; 0 when the partner would leave the image.
int DragTo(Point p, Point* corner, Point* partner) {
    // In the normal mode *partner is left as the caller set it. In the pair modes the corner moves
    // along one axis only: a vertical drag keeps its x, a horizontal one its y.
    int k = g_ReshapeCorner;
    p = Clamped(p);
    if (!ReshapePairMode()) {
        *corner = p;
        return 1;
    }
    *corner =
        State(kReshapeVerticalRecord) ? Point{ReshapeQuad[k].x, p.y} : Point{p.x, ReshapeQuad[k].y};
    *partner = State(kParallelReshapeRecord) ? ParallelPartnerCorner(k, corner->x, corner->y)
                                             : TrapezoidPartnerCorner(k, corner->x, corner->y);
    // A partner inside the image has x 0 or more, so -1 can only mean a refusal.
    return partner->x != -1;
}

// The caller has already erased the old outline. The points are stored only once the drag is
// accepted, so after a refusal a click still applies the last good place.
void FollowPointer(WindowHandle w, Point p) {
    Point corner, partner = g_ReshapeDragPoint[1];
    if (!DragTo(p, &corner, &partner)) return;
    DrawReshapeOutline(w, corner, partner, g_ReshapeCorner, g_ReshapeSpans);
    g_ReshapeDragPoint[0] = corner;
    g_ReshapeDragPoint[1] = partner;
}

void Pick(WindowHandle w, Point p) {
    int k = NearestReshapeCorner(p.x, p.y);
    g_ReshapeCorner = k;
    // The picked corner's edges leave the plane, or they would go on showing at the old place
    // beside the dragged outline.
    TakeOutMovingEdges(w, k);
    // The drag starts at the corner itself, not at the pointer, so a second click without a move
    // applies the same shape again.
    g_ReshapeDragPoint[0] = ReshapeQuad[k];
    g_ReshapeDragPoint[1] = ReshapePairMode() ? ReshapeQuad[ReshapePartner(k)] : ReshapeQuad[k];
    DrawReshapeOutline(w, g_ReshapeDragPoint[0], g_ReshapeDragPoint[1], k, g_ReshapeSpans);
    SendToolState(kDragging, 2);
}

// The shape in ReshapeQuad mapped again from the start copy; the frame follows it.
Point MapCurrentShape() {
    ClearFrameBorderMarks(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    return ReshapeFrame(ReshapeOriginalQuad, ReshapeQuad);
}

// Only the start rectangle can map nothing (a frame one pixel wide or high), and it is the
// command's snapshot: that gives back what the move cleared.
void RestoreStart(WindowHandle w) {
    RestoreImageFromUndo();
    RestoreFramePlaneFromUndo();
    // As in Start, the snapshot is taken before the outline is marked.
    TakeUndoSnapshot(3);
    UnmarkAllReshapeEdges(w);
    MarkAllReshapeEdges(w);
}

// Undo inside the tool: the previous shape and the current one change places.
void ExchangeShapes(WindowHandle w) {
    // Unmarking reads ReshapeQuad and clearing reads g_FrameRect, so both come before the swap and
    // the new trace. A second undo swaps back and so works as a redo.
    UnmarkAllReshapeEdges(w);
    ClearReshapedArea();
    std::swap(ReshapeQuad, ReshapePreviousQuad);
    MarkAllReshapeEdges(w);
    Point last = MapCurrentShape();
    if (last.x == -1) return RestoreStart(w);
    g_FrameRect = TraceReshapedFrame(last.x, last.y, ReshapeQuad);
}

void Apply(WindowHandle w) {
    CursorHandle cursor = ShowWaitCursor();
    int k = g_ReshapeCorner;
    // Saved before the corner changes; both undo and the failure path below return to this copy.
    std::memcpy(ReshapePreviousQuad, ReshapeQuad, sizeof ReshapeQuad);
    ClearReshapedArea();
    ReshapeQuad[k] = g_ReshapeDragPoint[0];
    if (ReshapePairMode()) ReshapeQuad[ReshapePartner(k)] = g_ReshapeDragPoint[1];
    // Reads the corners just stored. Pick left the standing edges in the plane, so these close the
    // outline that ReshapeFrame walks.
    MarkMovingEdges(w, k);
    Point last = MapCurrentShape();
    if (last.x == -1) {
        // Nothing of the shape could be mapped: the previous shape comes back, and there is
        // nothing left to toggle with.
        ExchangeShapes(w);
        ReshapePreviousQuad[0].x = -1;
        Beep();
    } else {
        Rect f = TraceReshapedFrame(last.x, last.y, ReshapeQuad);
        SetFrameRect(f.left, f.top, f.right, f.bottom);
    }
    SetCursor(cursor);
    RedrawViewInPlace();
    SendToolState(kPicking, 2);
}

// Each row lands at the same offset as in the image, so one pixel index serves both buffers. f
// must lie inside the image, since nothing is clamped here.
void CopyFrameToSource(const Rect& f) {
    size_t bytes = size_t(f.right - f.left) * kBytesPerPixel;
    for (int32_t y = f.top; y < f.bottom; ++y) {
        size_t at = ImagePixelIndex(f.left, y) * kBytesPerPixel;
        std::memcpy(ReshapeSourceCopy + at, g_ImageBits + at, bytes);
    }
}

void Start() {
    // Cleared before the first early exit, so that End does not free a block left from an earlier
    // run.
    ReshapeSourceCopy = nullptr;
    g_ToolState = 0;
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    // Normal and Horizontal Drag start at 1, the other modes at 0; the back step record lies
    // outside the loop.
    for (int r = kNormalReshapeRecord; r <= kReshapeVerticalRecord; ++r)
        State(r) = r == kNormalReshapeRecord || r == kReshapeHorizontalRecord;
    g_ReshapeSpans = AllocShapeSpans();
    // Taken before the edges are marked, so the outline is not part of what undo gives back.
    TakeUndoSnapshot(3);
    ReshapeSourceCopy = static_cast<uint8_t*>(
        AllocOrWarn(size_t(g_ImageWidth) * size_t(g_ImageHeight) * kBytesPerPixel, 1));
    if (!ReshapeSourceCopy || !g_ReshapeSpans) {
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    const Rect& r = g_FrameRect;
    // The frame may reach past the image, and both the row copy and the corners need real pixels.
    Rect f = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth),
              std::min(r.bottom, g_ImageHeight)};
    CopyFrameToSource(f);
    // Right and bottom are exclusive while corners are pixels: a frame from 10 to 20 across and 5
    // to 9 down gives (10,8), (10,5), (19,5), (19,8).
    const Point corners[4] = {
        {f.left, f.bottom - 1}, {f.left, f.top}, {f.right - 1, f.top}, {f.right - 1, f.bottom - 1}};
    std::memcpy(ReshapeQuad, corners, sizeof corners);
    std::memcpy(ReshapeOriginalQuad, corners, sizeof corners);
    MarkAllReshapeEdges(g_hDrawArea);
    // The region colour is taken Blue first.
    Colour c = g_FrameColour;
    // Swaps the lowest and third bytes and keeps the middle one: 0x112233 becomes 0x332211.
    g_FrameRegionColour = int32_t((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
    ReshapePreviousQuad[0].x = -1;
    g_OverlayMode = 2;
    RedrawViewInPlace();
    SendToolState(kPicking, 1);
}

void End() {
    if (Running()) {
        // Comes before the span table is freed, because unmarking does nothing without one.
        UnmarkAllReshapeEdges(g_hDrawArea);
        FreeShapeSpans();
        g_ReshapeSpans = nullptr;
        g_OverlayMode = 1;
        RedrawViewInPlace();
    }
    FreeBlock(ReshapeSourceCopy);
    ReshapeSourceCopy = nullptr;
}

void OnUndo(WindowHandle w) {
    // An x of -1 means that no move has been applied yet, so there is no shape to exchange.
    if (!Running() || ReshapePreviousQuad[0].x == -1) return;
    CursorHandle cursor = ShowWaitCursor();
    // The outline's fixed ends come from ReshapeQuad, so it is erased before the exchange changes
    // them.
    if (g_ToolState == kDragging) EraseStoredOutline(w);
    ExchangeShapes(w);
    SetCursor(cursor);
    RedrawViewInPlace();
    SendToolState(kPicking, 2);
}

void OnBackStep(WindowHandle w) {
    if (g_ToolState != kDragging) return;
    EraseStoredOutline(w);
    // ReshapeQuad was not touched by the drag, so this puts the edges back where they were before
    // the pick.
    MarkMovingEdges(w, g_ReshapeCorner);
    SendToolState(kPicking, 2);
}

// A mode or direction change while a corner is held: the edges that moved under the old rule
// go back into the plane, those of the new rule come out, and the drag starts again from the
// corner's place.
void ChangeMode(int first, int last, int chosen) {
    int dragging = g_ToolState == kDragging && g_hDrawArea;
    if (dragging) {
        EraseStoredOutline(g_hDrawArea);
        MarkMovingEdges(g_hDrawArea, g_ReshapeCorner);
    }
    // Exactly one record of the group ends at 1: the range 2 to 4 with 3 chosen gives 0, 1, 0.
    for (int r = first; r <= last; ++r)
        State(r) = r == chosen;
    if (!dragging) return;
    int k = g_ReshapeCorner;
    TakeOutMovingEdges(g_hDrawArea, k);
    // Nothing is drawn here; the next accepted mouse move shows the outline under the new rule.
    g_ReshapeDragPoint[0] = ReshapeQuad[k];
    g_ReshapeDragPoint[1] = ReshapePairMode() ? ReshapeQuad[ReshapePartner(k)] : ReshapeQuad[k];
}

// Parallel keeps the distance between the two corners, trapezoid keeps their sum. With the corner
// at x 10 and its partner at 50, dragging to 15 puts the partner at 55 or at 45. The partner's
// other coordinate stays, and a place outside the image gives (-1, -1).
Point PartnerAt(int k, int32_t x, int32_t y, int opposite) {
    Point p = ReshapeQuad[ReshapePartner(k)];
    const Point& c = ReshapeQuad[k];
    if (State(kReshapeVerticalRecord)) {
        p.y = opposite ? p.y + c.y - y : y + (p.y - c.y);
        if (p.y < 0 || p.y >= g_ImageHeight) return {-1, -1};
    } else {
        p.x = opposite ? p.x + c.x - x : x + (p.x - c.x);
        if (p.x < 0 || p.x >= g_ImageWidth) return {-1, -1};
    }
    return p;
}

} // namespace

int ReshapePairMode() {
    return State(kParallelReshapeRecord) || State(kTrapezoidalReshapeRecord);
}

int ReshapePartner(int k) {
    // A horizontal drag pairs the ends of the bottom or top edge, a vertical one the ends of the
    // left or right side. The pairing is mutual, and & 3 keeps the index inside the table.
    static const int kHorizontalPairs[4] = {3, 2, 1, 0}, kVerticalPairs[4] = {1, 0, 3, 2};
    return State(kReshapeVerticalRecord) ? kVerticalPairs[k & 3] : kHorizontalPairs[k & 3];
}

int NearestReshapeCorner(int32_t x, int32_t y) {
    // The squared image diagonal is more than the distance from an image point to a corner, so
    // some corner beats it. The sums are 64-bit so that large squares do not overflow.
    int64_t best = int64_t(g_ImageWidth) * g_ImageWidth + int64_t(g_ImageHeight) * g_ImageHeight;
    int nearest = 0;
    for (int k = 0; k < 4; ++k) {
        int64_t dx = int64_t(x) - ReshapeQuad[k].x, dy = int64_t(y) - ReshapeQuad[k].y;
        // Strictly less, so corners at the same distance go to the lowest number, as when a frame
        // one pixel wide puts two in one place.
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = k;
    }
    return nearest;
}

Point ParallelPartnerCorner(int k, int32_t x, int32_t y) {
    return PartnerAt(k, x, y, 0);
}

Point TrapezoidPartnerCorner(int k, int32_t x, int32_t y) {
    return PartnerAt(k, x, y, 1);
}

LRESULT ReshapeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        Start();
        return 0;
    case UM_COMMAND_END:
        End();
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case UM_UNDO:
        OnUndo(window);
        return -1;
    case WM_MOUSEMOVE:
        // The right button alone pans a zoomed view.
        if (g_ToolState != kDragging || wParam == MK_RBUTTON) return 0;
        EraseStoredOutline(window);
        FollowPointer(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == kPicking)
            Pick(window, MouseImagePoint(window, lParam));
        else if (g_ToolState == kDragging)
            Apply(window);
        return 0;
    case WM_RBUTTONDOWN:
        // The outline comes off before a pan can move the view under it; releasing the button
        // draws it again at the pointer.
        if (g_ToolState == kDragging) EraseStoredOutline(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kDragging) FollowPointer(window, MouseImagePoint(window, lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void ReshapeBackStepCmd() {
    // Back step is a single action and not a mode, so its record does not stay on.
    State(kReshapeBackStepRecord) = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

// The three shape modes form one group, and choosing one leaves the drag direction as it is.
void NormalReshapeCmd() {
    ChangeMode(kNormalReshapeRecord, kTrapezoidalReshapeRecord, kNormalReshapeRecord);
}

void ParallelReshapeCmd() {
    ChangeMode(kNormalReshapeRecord, kTrapezoidalReshapeRecord, kParallelReshapeRecord);
}

void TrapezoidalReshapeCmd() {
    ChangeMode(kNormalReshapeRecord, kTrapezoidalReshapeRecord, kTrapezoidalReshapeRecord);
}

// The direction is its own group of two. In the normal mode it is stored, but DragTo does not use
// it.
void ReshapeHorizontalCmd() {
    ChangeMode(kReshapeHorizontalRecord, kReshapeVerticalRecord, kReshapeHorizontalRecord);
}

void ReshapeVerticalCmd() {
    ChangeMode(kReshapeHorizontalRecord, kReshapeVerticalRecord, kReshapeVerticalRecord);
}

void FillReshapeSubCommands(CommandRecord* t) {
    struct Spec {
        int32_t tip, help;
        const char* name;
        int32_t kind;
        CommandHandler handler;
    };
    // The order has to follow the record constants, since entry i fills record i + 1: the first is
    // the back step, the last Vertical Drag.
    const Spec specs[6] = {
        {1043, 587, "BACKSTEP", kKindImmediate, ReshapeBackStepCmd},
        {1044, 588, "NORMALRESHAPE", kKindSelfToggling, NormalReshapeCmd},
        {1046, 590, "PARALLELRESHAPE", kKindSelfToggling, ParallelReshapeCmd},
        {1047, 591, "TRAPEZOIDALRESHAPE", kKindSelfToggling, TrapezoidalReshapeCmd},
        {1048, 592, "RESIZEHORIZONTAL", kKindSelfToggling, ReshapeHorizontalCmd},
        {1049, 593, "RESIZEVERTICAL", kKindSelfToggling, ReshapeVerticalCmd},
    };
    for (int i = 0; i < 6; ++i)
        SetCommandRecord(&t[i + 1], specs[i].tip, specs[i].help, specs[i].name, specs[i].name,
                         specs[i].kind, 0, 0, 0, HandlerAction(specs[i].handler));
}

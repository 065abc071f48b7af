/*
 * Lets the designer set the frame rectangle by two clicks or by dragging the existing frame, as a
 * state machine over g_ToolState. DefRectWinProc turns mouse messages into image points and passes
 * them to handlers that branch on the state. The handlers share a pair of corner globals that hold
 * inclusive pixels, while g_FrameRect has exclusive right and bottom edges. Mouse moves alter just
 * the corners and the drawn band; the frame itself changes in CommitFrameCorners. Sub-commands
 * step the machine back, end it or switch it to dragging.
 */
#include "frame/def_rect_win.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_band.h"
#include "frame/frame_dimension.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_size_readout.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "tools/measure_units.h"

#include "platform/window.h"

#include <algorithm>
#include <cstdlib>

Point g_DefRectFirstCorner = {-1, 0};
Point g_DefRectSecondCorner = {-1, 0};
// 9 is outside, so a click before a mouse move has hit-tested the border picks nothing up.
int32_t g_DefRectDragPart = 9;
Point g_DefRectDragAnchor = {0, 0};
SubCommandTable<6> DefRectWinSubCommands;

namespace {

constexpr int32_t kWaitFirst = 1, kBand = 2, kHover = 3, kDragging = 4;
constexpr int32_t kInside = 8, kOutside = 9;
constexpr int32_t kDragSidesRecord = 6;

// UM_SET_TOOL_CURSOR per part: west-east for sides 0 and 1, north-south for 2 and 3, the
// diagonals for the corners, the hand inside, the arrow outside.
constexpr int32_t kPartCursor[10] = {5, 5, 4, 4, 7, 6, 6, 7, 3, 0};

// The state goes in the low 16 bits and the panel in the high 16: state 1 with panel 3 sends
// 0x00030001.
void SetToolState(int32_t state, int32_t panel = 2, LPARAM proc = 0) {
    SendToMain(UM_TOOL_STATE, WPARAM(uint32_t(state) | uint32_t(panel) << 16), proc);
}

void PanelUpdate() {
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void DrawBand(WindowHandle w) {
    DrawRubberBand(w, g_DefRectFirstCorner.x, g_DefRectFirstCorner.y, g_DefRectSecondCorner.x,
                   g_DefRectSecondCorner.y);
}

void EraseBand(WindowHandle w) {
    EraseRubberBand(w, g_DefRectFirstCorner.x, g_DefRectFirstCorner.y, g_DefRectSecondCorner.x,
                    g_DefRectSecondCorner.y);
}

// Turns the frame's exclusive right and bottom into inclusive corners: left 10 and right 50 give x
// 10 and 49. Without a frame (left -1) the second x is set to -1 outright, the mark for no band.
void CornersFromFrame() {
    const Rect& f = g_FrameRect;
    g_DefRectFirstCorner = {f.left, f.top};
    g_DefRectSecondCorner = {f.left == -1 ? -1 : f.right - 1, f.bottom - 1};
}

Point ImagePoint(WindowHandle w, LPARAM lParam) {
    return WindowToImagePoint(w, PointX(lParam), PointY(lParam));
}

// std::clamp needs a low bound not above the high one, so the image must be at least 1 by 1 pixel.
Point ClampToImage(Point p) {
    return {std::clamp(p.x, 0, g_ImageWidth - 1), std::clamp(p.y, 0, g_ImageHeight - 1)};
}

// The corners of the dragged part with the mouse at p (the frame before the drag).
void DragCorners(Point p) {
    const Rect& f = g_FrameRect;
    Point& a = g_DefRectFirstCorner;
    Point& b = g_DefRectSecondCorner;
    switch (g_DefRectDragPart) {
    // Corner a is the fixed end and b the one that follows the mouse, so a side may be pulled past
    // its opposite; CommitFrameCorners sorts the two. With frame left 10, right 50 and the mouse
    // at x 70, a.x is 49 and b.x 70, and the committed frame has left 49 and right 71.
    case 0:
        a = {f.right - 1, f.top}, b = {p.x, f.bottom - 1};
        break;
    case 1:
        a = {f.left, f.top}, b = {p.x, f.bottom - 1};
        break;
    case 2:
        a = {f.left, f.bottom - 1}, b = {f.right - 1, p.y};
        break;
    case 3:
        a = {f.left, f.top}, b = {f.right - 1, p.y};
        break;
    case 4:
        a = {f.right - 1, f.bottom - 1}, b = p;
        break;
    case 5:
        a = {f.left, f.bottom - 1}, b = p;
        break;
    case 6:
        a = {f.right - 1, f.top}, b = p;
        break;
    case 7:
        a = {f.left, f.top}, b = p;
        break;
    case kInside: {
        // Motion beyond an image edge is lost: the frame never leaves the image.
        int32_t w = f.right - f.left, h = f.bottom - f.top;
        // Image width 100, frame width 40, a.x 50, anchor 60 and mouse 75: 65 is cut to 60, and
        // b.x becomes 99.
        a.x = std::min(std::max(a.x + p.x - g_DefRectDragAnchor.x, 0), g_ImageWidth - w);
        a.y = std::min(std::max(a.y + p.y - g_DefRectDragAnchor.y, 0), g_ImageHeight - h);
        // The anchor follows the mouse even when the edge stopped the frame, so turning back moves
        // the frame at once.
        g_DefRectDragAnchor = p;
        b = {a.x + w - 1, a.y + h - 1};
        break;
    }
    }
}

void SendPartCursor(int32_t part) {
    SendToMain(UM_SET_TOOL_CURSOR, WPARAM(kPartCursor[std::clamp(part, 0, 9)]), 0);
}

// EraseBand reads the same corner globals as DrawBand, so the old band has to go before the corner
// changes; afterwards its position would be lost.
void MoveBand(WindowHandle w, Point p) {
    EraseBand(w);
    g_DefRectSecondCorner = p;
    DrawBand(w);
    PanelUpdate();
}

// Same order of erase, change and draw as MoveBand. A side or corner drag is rebuilt from
// g_FrameRect, which keeps the old frame until the drop, so such moves do not add up.
void MoveDrag(WindowHandle w, Point p) {
    EraseBand(w);
    DragCorners(p);
    SendPartCursor(g_DefRectDragPart);
    DrawBand(w);
    PanelUpdate();
}

// Clicks advance the state: first corner, then second corner and end; or, when hovering, pick up
// and then drop. A drag therefore runs between two clicks, not while the button is held.
void OnLeftButton(WindowHandle w, Point p) {
    switch (g_ToolState) {
    case kWaitFirst:
        g_DefRectFirstCorner = p;
        // Drops a second corner left from earlier, so that the first move has no stale band to
        // erase.
        g_DefRectSecondCorner.x = -1;
        PanelUpdate();
        SetToolState(kBand);
        break;
    case kBand:
        g_DefRectSecondCorner = p;
        CommitFrameCorners(g_DefRectFirstCorner, g_DefRectSecondCorner);
        RefreshImageRect(w, g_VisibleRect);
        SendToMain(UM_COMMAND_END, 0, 0);
        break;
    case kHover:
        // Uses the part found by the last mouse move, not a new hit test of p.
        if (g_DefRectDragPart == kOutside) break;
        g_OverlayMode = 2;
        RedrawViewInPlace();
        SetToolState(kDragging);
        // Moving the whole frame shifts the corners step by step, so it needs the frame's own
        // corners and an anchor to start from.
        if (g_DefRectDragPart == kInside) {
            CornersFromFrame();
            g_DefRectDragAnchor = p;
        }
        break;
    case kDragging:
        CommitFrameCorners(g_DefRectFirstCorner, g_DefRectSecondCorner);
        g_OverlayMode = 1;
        RedrawViewInPlace();
        SetToolState(kHover);
        break;
    }
}

void OnMouseMove(WindowHandle w, WPARAM keys, Point p) {
    // While the right button alone is held the band stays off: OnRightButton erases it at the
    // press and draws it again at the release.
    if (keys == MK_RBUTTON) return;
    if (g_ToolState == kBand) MoveBand(w, p);
    if (g_ToolState == kDragging) MoveDrag(w, p);
    if (g_ToolState == kHover) {
        g_DefRectDragPart = HitTestFrameBorder(p.x, p.y);
        SendPartCursor(g_DefRectDragPart);
    }
}

void OnRightButton(WindowHandle w, int down, Point p) {
    if (g_ToolState != kBand && g_ToolState != kDragging) return;
    if (down) {
        EraseBand(w);
    } else if (g_ToolState == kBand) {
        MoveBand(w, p);
    } else {
        MoveDrag(w, p);
    }
}

// The corners go back to the standing frame, because the first corner clicked for the band was not
// committed.
void OnBackStep(WindowHandle w) {
    if (g_ToolState != kBand) return;
    EraseBand(w);
    CornersFromFrame();
    SetToolState(kWaitFirst);
    PanelUpdate();
}

void OnCommandStart() {
    for (CommandRecord& r : DefRectWinSubCommands)
        r.state = 0;
    CornersFromFrame();
    SetToolState(kWaitFirst, 3, LPARAM(FrameSizeReadoutWndProc));
}

// The command can end halfway. A pending band is erased; a pending drag is given up by restoring
// the overlay mode 1 that picking up had changed, and the frame keeps its old rectangle because
// nothing was committed.
void OnCommandEnd(WindowHandle w) {
    if (g_ToolState == kBand) EraseBand(w);
    if (g_ToolState == kDragging) {
        g_OverlayMode = 1;
        RedrawViewInPlace();
    }
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
}

// Both bounds are exclusive: for an edge at 100, the values 91 to 109 count as near.
int Near(int32_t v, int32_t e) {
    return e - 10 < v && v < e + 10;
}

} // namespace

// Left is tested before right and top before bottom, so on a frame small enough for both edges to
// be near, left and top win. For left 10, top 20, right 50, bottom 60, the point (12, 25) gives 4
// and (30, 57) gives 3.
int32_t HitTestFrameBorder(int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    int top = Near(y, f.top), bottom = Near(y, f.bottom);
    if (Near(x, f.left)) return top ? 4 : bottom ? 6 : 0;
    if (Near(x, f.right)) return top ? 5 : bottom ? 7 : 1;
    if (top) return 2;
    if (bottom) return 3;
    return PointInRect(f, {x, y}) ? kInside : kOutside;
}

// The order matters: the undo snapshot comes before the change, and the old border marks are
// cleared while g_FrameRect still describes them. Corners (30, 5) and (10, 25) become left 10, top
// 5, right 31, bottom 26; through the + 1 two equal corners still make a frame of one pixel.
void CommitFrameCorners(Point a, Point b) {
    a = ClampToImage(a);
    b = ClampToImage(b);
    TakeUndoSnapshot(2);
    ClearFrameBorderMarks(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    SetFrameRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                 std::max(a.y, b.y) + 1);
    MarkFrameBorder(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    SendToMain(UM_STATUS_UNHANDLED_1068, 1, 0);
}

LRESULT DefRectWinProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_LBUTTONDOWN:
    case UM_CAPTURED_LBUTTONDOWN:
        OnLeftButton(window, ImagePoint(window, lParam));
        return 0;
    case WM_MOUSEMOVE:
    case UM_CAPTURED_MOUSEMOVE:
        OnMouseMove(window, wParam, ImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        OnRightButton(window, message == WM_RBUTTONDOWN, ImagePoint(window, lParam));
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DefRectWinRedefineFirstCornerCmd() {
    DefRectWinSubCommands[1].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void FullRWCmd() {
    CommitFrameCorners({0, 0}, {g_ImageWidth - 1, g_ImageHeight - 1});
    RedrawViewInPlace();
    SendToMain(UM_COMMAND_END, 0, 0);
}

void DefRectWinChangeUnitCmd() {
    DefRectWinSubCommands[3].state = 0;
    // Cycles through 0, 1, 2, 3 and back to 0.
    g_MeasureUnit = (g_MeasureUnit + 1) % 4;
    SendToMain(UM_PANEL_UPDATE, 1, 0);
}

void DefRectWinFrameColourCmd() {
    DefRectWinSubCommands[5].state = 0;
    ApplyFrameColour();
}

void DragSidesCmd() {
    CommandRecord& r = DefRectWinSubCommands[kDragSidesRecord];
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        r.state = 0;
        return;
    }
    // Already switched on: a second press must not throw a running drag back to hovering.
    if (r.state) return;
    // Once the band state is left, OnCommandEnd no longer erases the band, so it is taken off here
    // first.
    if (g_ToolState == kBand && g_hDrawArea) EraseBand(g_hDrawArea);
    SetToolState(kHover);
    r.state = 1;
}

// The indexes must match those the handlers use for their own records: 1, 3, 5 and
// kDragSidesRecord. Record 0, the head, is not filled here.
void FillDefRectWinSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 1023, 567, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(DefRectWinRedefineFirstCornerCmd));
    SetCommandRecord(&t[2], 1024, 568, "FullRW", "FullRW", kKindImmediate, 0, 0, 0,
                     HandlerAction(FullRWCmd));
    SetCommandRecord(&t[3], 1025, 569, "ChangeUnit", "ChangeUnit", kKindImmediate, 0, 0, 0,
                     HandlerAction(DefRectWinChangeUnitCmd));
    SetCommandRecord(&t[4], 1026, 570, "FrameDimension", "FrameDimension", kKindImmediate, 0, 0, 0,
                     HandlerAction(FrameDimensionCmd));
    SetCommandRecord(&t[5], 1027, 571, "FrameColour", "FrameColour", kKindImmediate, 0, 0, 0,
                     HandlerAction(DefRectWinFrameColourCmd));
    SetCommandRecord(&t[6], 804, 584, "DragSides", "DragSides", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DragSidesCmd));
}

/*
 * Drives an interactive resize as a small state machine on g_ToolState, fed by two window
 * procedures that share ResizeMessage and differ in the s_Bar flag they set. In the plain path a
 * click fixes the anchor, mouse moves recompute and redraw the target, and a second click commits
 * it and ends the command. In the side path the user picks a side or corner, drags it, and returns
 * to picking after each commit. Everything passes through g_ResizeParams, whose target.left of -1
 * means that no target exists yet. The command handlers and record tables at the end change the
 * same parameters from the tool strip and the bar.
 */
#include "transform/resize_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "tools/measure_units.h"
#include "tools/tool_protocol.h"
#include "transform/resize_commit.h"
#include "transform/resize_dialog.h"
#include "transform/resize_geometry.h"
#include "transform/resize_preview.h"
#include "transform/resize_readout.h"

#include "platform/loop.h"
#include "platform/window.h"

SubCommandTable<8> ResizeSubCommands;
SubCommandTable<4> ResizeBarSubCommands;
// 9 is the "no side" answer of HitTestFrameSide, so a click before any hit starts no drag.
int32_t g_ResizeHitCode = 9;

namespace {

// A click leads from 1 to 2, and a back step returns to 1. States 3 and 4 alternate, one round per
// side drag.
constexpr int32_t kAnchorState = 1, kDragState = 2, kSideChoiceState = 3, kSideDragState = 4;

// The Layers dialog's Resize runs: its own toggles decide the target.
bool s_Bar = false;

void Erase(WindowHandle w) {
    const Rect& t = g_ResizeParams.target;
    if (t.left == -1) return;
    EraseRubberBand(w, t.left, t.top, t.right, t.bottom);
}

// Takes the band off and then puts back the pixels below it. The -1 stands where FollowPoint
// passes the next target: here nothing follows. The stored target survives, so callers that want
// it gone must set target.left to -1 after this call, not before, or nothing would be erased.
void HidePreview(WindowHandle w) {
    const Rect& t = g_ResizeParams.target;
    if (t.left == -1) return;
    Erase(w);
    RestoreScreenUnderRect(w, t.left, t.top, t.right, t.bottom, -1, 0, 0, 0);
}

// Target edges are inclusive, hence the + 1: columns 10 to 19 give a width of 10. Setting the
// rectangle and its size together keeps the two in step.
void StoreTarget(const Rect& t) {
    ResizeParams& p = g_ResizeParams;
    p.target = t;
    p.targetWidth = t.right - t.left + 1;
    p.targetHeight = t.bottom - t.top + 1;
}

// The drag-sides preview samples the content kept in the undo copy.
void FollowPoint(WindowHandle w, Point p, int eraseOld) {
    // In a side drag the anchor is set anew on every move from the frame and the hit code, before
    // the target is computed.
    int sides = g_ToolState == kSideDragState;
    if (sides) p = AnchorOppositeSide(w, g_ResizeHitCode, p.x, p.y);
    Rect old = g_ResizeParams.target, next;
    if (s_Bar) {
        ComputeResizedRectBar(&next, p.x, p.y);
    } else {
        ComputeResizedRect(&next, p.x, p.y);
    }
    // Must run before StoreTarget, because Erase reads the band's position from the stored target.
    // The restore is given both the old and the next rectangle.
    if (eraseOld && old.left != -1) {
        Erase(w);
        RestoreScreenUnderRect(w, old.left, old.top, old.right, old.bottom, next.left, next.top,
                               next.right, next.bottom);
    }
    StoreTarget(next);
    if (sides) {
        DrawResize(w, next, g_UndoBits, g_UndoFramePlane);
    } else {
        DrawResize(w, next, g_ImageBits, g_FramePlane);
    }
    // The band is drawn after the preview, which would otherwise paint over it.
    DrawRubberBand(w, next.left, next.top, next.right, next.bottom);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void Hint(const char* text) {
    SendToMain(UM_MOUSE_HINT, 1, LPARAM(text));
}

int InsideImage(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < g_ImageWidth && p.y < g_ImageHeight;
}

// Opposite sides share a cursor, and so do diagonally opposite corners: 4 (top-left) and 7
// (bottom-right) both give 7. Code 9 falls outside the table and gives 0, which is also what
// OnCommandEnd sends.
int32_t CursorOfCode(int32_t code) {
    static const int32_t kCursors[8] = {5, 5, 4, 4, 7, 6, 6, 7};
    return code >= 0 && code < 8 ? kCursors[code] : 0;
}

void OnMouseMove(WindowHandle w, WPARAM wParam, LPARAM lParam) {
    switch (g_ToolState) {
    case kAnchorState:
        Hint("Position Anchor Point");
        return;
    case kSideChoiceState: {
        Point p = MouseImagePoint(w, lParam);
        // The hit is kept, not just shown: OnLeftButton starts the side drag from this stored code
        // and does not test the point again.
        g_ResizeHitCode = HitTestFrameSide(p.x, p.y);
        SendMessage(w, UM_SET_TOOL_CURSOR, WPARAM(CursorOfCode(g_ResizeHitCode)), 0);
        return;
    }
    case kDragState:
    case kSideDragState:
        Hint("Go");
        // The right button alone pans a zoomed view.
        if (wParam == MK_RBUTTON) return;
        FollowPoint(w, MouseImagePoint(w, lParam), 1);
        return;
    }
}

void PlaceAnchor(WindowHandle w, LPARAM lParam) {
    Point p = MouseImagePoint(w, lParam);
    // Outside the image the aspect rule would divide by a height of 0.
    if (!InsideImage(p)) return;
    g_ResizeParams.anchorX = p.x;
    g_ResizeParams.anchorY = p.y;
    // With no target yet, the first move has nothing to erase, and a click before it commits
    // nothing.
    g_ResizeParams.target.left = -1;
    SendToolState(kDragState, 3, LPARAM(ResizePanelProc));
}

void ApplySideDrag() {
    // Each side drag starts again from the content as Drag Side(s) found it; the frame plane
    // keeps the marks of the frame now shown.
    RestoreImageRowsFromUndo();
    CommitResize(g_ResizeParams.target, 1);
    // Puts back the mode that the click starting this drag had changed to 2; OnCommandEnd does the
    // same when a drag is broken off.
    g_OverlayMode = 1;
    RedrawViewInPlace();
    SendToolState(kSideChoiceState, 2);
}

void OnLeftButton(WindowHandle w, LPARAM lParam) {
    switch (g_ToolState) {
    case kAnchorState:
        PlaceAnchor(w, lParam);
        return;
    case kDragState:
        // A click before any move has no target to write.
        if (g_ResizeParams.target.left == -1) return;
        CommitResize(g_ResizeParams.target, 0);
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    case kSideChoiceState:
        if (g_ResizeHitCode == 9) return;
        g_OverlayMode = 2;
        RedrawViewInPlace();
        // Forgets the previous drag's target, so a second click without a move between them does
        // not commit that one again.
        g_ResizeParams.target.left = -1;
        SendToolState(kSideDragState, 2);
        return;
    case kSideDragState:
        if (g_ResizeParams.target.left != -1) ApplySideDrag();
        return;
    }
}

int Dragging() {
    return g_ToolState == kDragState || g_ToolState == kSideDragState;
}

// In every state, before Drag Side(s) too: the image goes back to the current undo level.
LRESULT OnUndo() {
    RestoreImageFromUndo();
    // A level that has held no snapshot yet has no frame to give back; the frame stays.
    const Rect* kept = g_UndoFrameRect;
    // A frame's right and bottom are exclusive, so an empty frame has right equal to left and is
    // refused here.
    if (kept && kept->left >= 0 && kept->right > kept->left && kept->bottom > kept->top)
        g_FrameRect = *kept;
    RedrawViewInPlace();
    return -1;
}

void OnCommandStart() {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    // The bar has its own records, so only the strip's are reset. The smoothing choice outlives a
    // command in g_ResizeParams, and its button is set from there.
    if (!s_Bar) {
        ResizeSubCommands[kResizeDragSides].state = 0;
        ResizeSubCommands[kResizeResample].state = g_ResizeParams.smooth;
    }
    g_ResizeHitCode = 9;
    ResizeParams& p = g_ResizeParams;
    const Rect& f = g_FrameRect;
    p.sourceLeft = f.left;
    p.sourceTop = f.top;
    // Frame edges are exclusive, unlike the target's: a frame from 10 to 30 is 20 wide, as is a
    // target from 10 to 29. The minimum of 1 keeps an empty frame from giving a zero size.
    p.sourceWidth = std::max(f.right - f.left, 1);
    p.sourceHeight = std::max(f.bottom - f.top, 1);
    p.target = {-1, 0, 0, 0};
    // The target size starts as the source's, a ratio of 1, although there is no target rectangle
    // yet.
    p.targetWidth = p.sourceWidth;
    p.targetHeight = p.sourceHeight;
    SendToolState(kAnchorState, 1);
}

void OnCommandEnd(WindowHandle w) {
    if (g_ToolState == kDragState) HidePreview(w);
    // An unfinished side drag is cleared by redrawing the view in its normal overlay mode, where a
    // plain drag only needs its preview removed.
    if (g_ToolState == kSideDragState) {
        g_OverlayMode = 1;
        RedrawViewInPlace();
    }
    SendMessage(w, UM_SET_TOOL_CURSOR, 0, 0);
}

// Turning one of a set's three toggles on turns the other two off.
void ToggleExclusive(CommandRecord* first, int index) {
    // The new state is read before the loop clears it. With states 1, 0, 0, index 1 gives 0, 1, 0,
    // while index 0 gives 0, 0, 0: pressing the active toggle leaves all three off. The three
    // records must lie next to each other in the table.
    int on = !first[index].state;
    for (int k = 0; k < 3; ++k)
        first[k].state = 0;
    first[index].state = on;
}

// Turns a record number into a place within the set: kResizeVertical, 4, less kResizeAspectRatio,
// 2, is 2.
void ToggleExclusive(int record) {
    ToggleExclusive(&ResizeSubCommands[kResizeAspectRatio], record - kResizeAspectRatio);
}

void ToggleBarExclusive(int record) {
    ToggleExclusive(&ResizeBarSubCommands[kResizeBarAspectRatio], record - kResizeBarAspectRatio);
}

LRESULT ResizeMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        // The preview stays hidden while the right button alone is held, as OnMouseMove then skips
        // FollowPoint.
        if (Dragging()) HidePreview(window);
        return 0;
    case WM_RBUTTONUP:
        // The press already removed the old preview, so eraseOld is 0 and only the new one is
        // drawn.
        if (Dragging()) FollowPoint(window, MouseImagePoint(window, lParam), 0);
        return 0;
    case UM_TOOL_BACKSTEP:
        // Only a plain drag has an anchor click to take back; the other states ignore the message.
        if (g_ToolState != kDragState) return 0;
        HidePreview(window);
        g_ResizeParams.target.left = -1;
        SendToolState(kAnchorState, 1);
        return 0;
    case UM_UNDO:
        return OnUndo();
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

int32_t HitTestFrameSide(int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    // Both bounds are strict: for an edge at 100, positions 91 to 109 count as near.
    auto near = [](int32_t a, int32_t c) { return a - 10 < c && c < a + 10; };
    int l = near(f.left, x), r = near(f.right, x), t = near(f.top, y), b = near(f.bottom, y);
    // Left is tested before right and top before bottom, so in a frame narrower than the margins
    // the left or top side wins. Corners come first within each side.
    if (l) return t ? 4 : b ? 6 : 0;
    if (r) return t ? 5 : b ? 7 : 1;
    if (t) return 2;
    if (b) return 3;
    return 9;
}

Point AnchorOppositeSide(WindowHandle window, int32_t code, int32_t x, int32_t y) {
    if (code < 0 || code > 7) return {x, y};
    const Rect& f = g_FrameRect;
    // The exclusive frame edges become the last pixels inside, since the anchor and the returned
    // point are pixels of an inclusive target.
    int32_t l = f.left, t = f.top, r = f.right - 1, b = f.bottom - 1;
    // The fixed side or corner per code, and the coordinate the drag leaves alone.
    static const int kAnchorRight[8] = {1, 0, 0, 0, 1, 0, 1, 0};
    static const int kAnchorBottom[8] = {0, 0, 1, 0, 1, 1, 0, 0};
    g_ResizeParams.anchorX = kAnchorRight[code] ? r : l;
    g_ResizeParams.anchorY = kAnchorBottom[code] ? b : t;
    // A side drag keeps the full extent across it, because the free coordinate is set to the edge
    // opposite the anchor. For a frame of 10, 20, 50, 40 and code 0, a point at 5, 30 gives the
    // anchor 49, 20 and returns 5, 39.
    if (code <= 1) y = b;
    if (code == 2 || code == 3) x = r;
    SendMessage(window, UM_SET_TOOL_CURSOR, WPARAM(CursorOfCode(code)), 0);
    return {x, y};
}

LRESULT ResizeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Set on every message, since both procedures share the code and state below and either may
    // have run last.
    s_Bar = false;
    return ResizeMessage(window, message, wParam, lParam);
}

LRESULT ResizeBarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    s_Bar = true;
    return ResizeMessage(window, message, wParam, lParam);
}

void ResizeBarAspectRatioCmd() {
    ToggleBarExclusive(kResizeBarAspectRatio);
}

void ResizeBarHorizontalCmd() {
    ToggleBarExclusive(kResizeBarHorizontal);
}

void ResizeBarVerticalCmd() {
    ToggleBarExclusive(kResizeBarVertical);
}

void ResizeBackStepCmd() {
    ResizeSubCommands[kResizeBackStep].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void ResizeAspectRatioCmd() {
    ToggleExclusive(kResizeAspectRatio);
}

void ResizeHorizontalCmd() {
    ToggleExclusive(kResizeHorizontal);
}

void ResizeVerticalCmd() {
    ToggleExclusive(kResizeVertical);
}

void ResizeChangeUnitCmd() {
    // Cycles through 0 to 3, with 3 going back to 0. Both tables use this handler, so it releases
    // the button in each.
    g_MeasureUnit = (g_MeasureUnit + 1) % 4;
    ResizeSubCommands[kResizeChangeUnit].state = 0;
    ResizeBarSubCommands[kResizeBarChangeUnit].state = 0;
    SendToMain(UM_PANEL_UPDATE, 1, 0);
}

void ResizeFrameDimensionCmd() {
    // The dialog opens only once an anchor has been clicked; in any other state a warning appears
    // instead. The button is released either way.
    if (g_ToolState == kDragState) {
        OpenResizeDimensionsDialog();
    } else {
        WarnUiText(96);
    }
    ResizeSubCommands[kResizeFrameDimension].state = 0;
}

void ResizeDragSidesCmd() {
    CommandRecord& r = ResizeSubCommands[kResizeDragSides];
    // Pressing again while the mode is on does nothing, so the snapshot that every side drag
    // starts from is not replaced by already resized content. OnCommandStart clears the state for
    // the next run.
    if (r.state == 1) return;
    // Comes before target.left is reset below, as HidePreview needs the old rectangle.
    if (g_ToolState == kDragState) HidePreview(g_hDrawArea);
    TakeUndoSnapshot(3);
    SaveFrameAreaForUndo(0, 0, 0, 0);
    // Kept beside the pixels so that OnUndo can give back the frame as well as the image.
    if (g_UndoFrameRect) *g_UndoFrameRect = g_FrameRect;
    g_ResizeParams.target.left = -1;
    SendToolState(kSideChoiceState, 3, LPARAM(ResizePanelProc));
    r.state = 1;
}

void ResampleCmd() {
    ResizeParams& p = g_ResizeParams;
    p.smooth = !p.smooth;
    ResizeSubCommands[kResizeResample].state = p.smooth;
    // The preview on screen used the former sampling. It is only removed here: the target stays,
    // and the next move draws it with the new setting.
    if (g_hDrawArea) HidePreview(g_hDrawArea);
}

// Records are placed by their constants, not by the order of the calls; the three size toggles
// must keep adjacent constants for ToggleExclusive.
void FillResizeSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kResizeBackStep], 1035, 579, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0,
                     0, HandlerAction(ResizeBackStepCmd));
    SetCommandRecord(&t[kResizeAspectRatio], 1038, 582, "RESIZEASPECTRATIO", "RESIZEASPECTRATIO",
                     kKindSelfToggling, 1, 0, 0, HandlerAction(ResizeAspectRatioCmd));
    SetCommandRecord(&t[kResizeHorizontal], 1036, 580, "RESIZEHORIZONTAL", "RESIZEHORIZONTAL",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ResizeHorizontalCmd));
    SetCommandRecord(&t[kResizeVertical], 1037, 581, "RESIZEVERTICAL", "RESIZEVERTICAL",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ResizeVerticalCmd));
    SetCommandRecord(&t[kResizeChangeUnit], 1039, 583, "ChangeUnit", "ChangeUnit", kKindImmediate,
                     0, 0, 0, HandlerAction(ResizeChangeUnitCmd));
    SetCommandRecord(&t[kResizeFrameDimension], 1026, 570, "FrameDimension", "FrameDimension",
                     kKindImmediate, 0, 0, 0, HandlerAction(ResizeFrameDimensionCmd));
    SetCommandRecord(&t[kResizeDragSides], 804, 584, "DragSides", "DragSides", kKindSelfToggling, 0,
                     0, 0, HandlerAction(ResizeDragSidesCmd));
    SetCommandRecord(&t[kResizeResample], 872, 596, "Resample", "Resample", kKindSelfToggling, 0, 0,
                     0, HandlerAction(ResampleCmd));
}

void FillResizeBarSubCommands(CommandRecord* t) {
    // Record 0 starts the tool itself through ResizeBarProc. The toggles after it have handlers of
    // their own, so they change this table and not the strip's, while ChangeUnit is shared.
    SetCommandRecord(&t[0], 859, 734, "Resize", "Resize", kKindImmediate, 0, 0, 0,
                     ToolAction(ResizeBarProc));
    SetCommandRecord(&t[kResizeBarAspectRatio], 1038, 582, "RESIZEASPECTRATIO", "RESIZEASPECTRATIO",
                     kKindSelfToggling, 1, 0, 0, HandlerAction(ResizeBarAspectRatioCmd));
    SetCommandRecord(&t[kResizeBarHorizontal], 1036, 580, "RESIZEHORIZONTAL", "RESIZEHORIZONTAL",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ResizeBarHorizontalCmd));
    SetCommandRecord(&t[kResizeBarVertical], 1037, 581, "RESIZEVERTICAL", "RESIZEVERTICAL",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ResizeBarVerticalCmd));
    SetCommandRecord(&t[kResizeBarChangeUnit], 1039, 583, "ChangeUnit", "ChangeUnit",
                     kKindImmediate, 0, 0, 0, HandlerAction(ResizeChangeUnitCmd));
}

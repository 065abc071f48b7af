/*
 * Runs the two interactive bends as window procedures driven by g_ToolState. The linear kind goes
 * from placing a copy (1) to bending and writing it (2); the circular kind from centre (1) to
 * radius (2) to arc and writing (3). Mouse moves draw a preview and remember its rectangle or
 * line, so that the next move, a right-button press or the command's end can put the screen back.
 * Clicks advance the state or hand a freshly fitted rectangle to the writer, whose partial result
 * is taken back when Esc stops it.
 */
#include "transform/bend_tool.h"

#include "transform/bend_geometry.h"
#include "transform/bend_render.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/tool_preview.h"
#include "frame/drag_placement.h"
#include "frame/frame_messages.h"
#include "frame/frame_preview.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "layer/layered_frame_preview.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cmath>

// The state fields are more than display: FullCircleCmd reads the circular record's to learn which
// kind runs.
SubCommandTable<3> BendSubCommands;

namespace {

// Held only while the circular kind runs; null tells EndCircular that there is nothing to hide or
// free.
RowSpanPair* g_BendSpans = nullptr;

// Which kind runs, shown by the strip's pressed button.
void ShowBendKind(int circular) {
    BendSubCommands[kLinearBendRecord].state = !circular;
    BendSubCommands[kCircularBendRecord].state = circular;
    if (g_hFunctionStatusArea) InvalidateRect(g_hFunctionStatusArea, nullptr, false);
}

// Texts 1 and 2 guard both kinds; a refused start ends the command.
int FrameRefused() {
    const Rect& f = g_FrameRect;
    // A left of -1 means no frame. Right and bottom are exclusive, so left 10, right 11, top 5,
    // bottom 6 is a single pixel and refused, while a frame one pixel wide and 20 high passes.
    int text = f.left == -1 ? 1 : (f.left + 1 == f.right && f.top + 1 == f.bottom) ? 2 : 0;
    if (!text) return 0;
    WarnUiText(text);
    SendToMain(UM_COMMAND_END, 0, 0);
    return 1;
}

void EraseRect(WindowHandle w, const Rect& r) {
    if (r.left != -1) RestoreScreenUnderRect(w, r.left, r.top, r.right, r.bottom, -1, 0, 0, 0);
}

// The preview's rectangle becomes next; with `restore` the screen under the old one is put back
// where next does not cover it (a release after a right-button press has nothing to restore).
void MoveRect(WindowHandle w, Rect* last, const Rect& next, int restore) {
    if (restore && last->left != -1) {
        RestoreScreenUnderRect(w, last->left, last->top, last->right, last->bottom, next.left,
                               next.top, next.right, next.bottom);
    }
    *last = next;
}

// Esc stopped the write: the rows written so far go back, and a fresh level waits.
void TakeBackWrite() {
    RestoreImageFromUndo();
    TakeUndoSnapshot(1);
}

void FinishWrite(int32_t done, const Rect& r) {
    if (done) {
        // r is inclusive and the refresh takes exclusive edges: columns 10 to 19 go in as 10 to
        // 20.
        RefreshImageRect(g_hDrawArea, {r.left, r.top, r.right + 1, r.bottom + 1});
    } else {
        TakeBackWrite();
    }
}

// Linear bend.

void PlaceCopy(WindowHandle w, Point p, int restore) {
    Rect next = PlaceRectAtDragPoint(p.x, p.y, 0);
    MoveRect(w, &g_BendLastRect, next, restore);
    const Rect& r = g_BendLastRect;
    if (g_LayeredMode)
        DrawLayeredFramePreview(w, r.left, r.top, r.right, r.bottom, 0, 0);
    else
        DrawFloatingFrame(w, r.left, r.top, r.right, r.bottom);
}

void BendCopy(WindowHandle w, Point p, int restore) {
    Rect next = FitLinearBendArc(p.y);
    // No arc fits this row: the last preview stays on screen and g_BendLastRect still describes
    // it, so a later move or the end can erase it.
    if (next.left == -1) return;
    MoveRect(w, &g_BendLastRect, next, restore);
    RenderLinearBend(w, g_BendLastRect);
}

void FollowLinear(WindowHandle w, Point p, int restore) {
    if (g_ToolState == 1) PlaceCopy(w, p, restore);
    if (g_ToolState == 2) BendCopy(w, p, restore);
}

void ClickLinear(Point p) {
    if (g_ToolState == 1) {
        // A click before any placement has been drawn has no copy to place.
        if (g_BendLastRect.left == -1) return;
        // The copy is fixed where the last move drew it, not at the click's own point.
        // g_BendLastRect keeps its value so that the first bent preview restores the screen under
        // the floating copy.
        g_BendPlacedRect = g_BendLastRect;
        SendToolState(2, 2);
        return;
    }
    // The arc is fitted again from the click's row; when none fits, the tool stays in state 2 and
    // waits for another click.
    Rect r = FitLinearBendArc(p.y);
    if (r.left == -1) return;
    g_BendLastRect = r;
    FinishWrite(ApplyLinearBend(r), r);
    SendToMain(UM_COMMAND_END, 0, 0);
}

void StartLinear() {
    if (FrameRefused()) return;
    ShowBendKind(0);
    g_FrameSourceLayer = g_ActiveLayer;
    // Marks that nothing is drawn yet: the first move then restores nothing, and a click before it
    // is ignored.
    g_BendLastRect.left = -1;
    SendToolState(1, 1);
}

// Circular bend.

void EraseRadiusLine(WindowHandle w) {
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    PreviewShapeSpans(w, v.left, v.top, v.right, v.bottom, g_BendSpans);
}

// The line goes straight up from the centre whatever the mouse's column; at or below the
// centre's row there is none.
void ShowRadiusLine(WindowHandle w, Point p) {
    // Returning here leaves the line last drawn, and g_BendRadiusEnd, as they were.
    if (p.y >= g_BendCentreY) return;
    g_BendRadiusEnd = {g_BendFirstPoint.x, p.y};
    DrawBendRadiusLine(w, g_BendFirstPoint.x, g_BendFirstPoint.y, g_BendRadiusEnd.x,
                       g_BendRadiusEnd.y, g_BendSpans);
}

void WrapBand(WindowHandle w, Point p, int restore) {
    Rect next = FitCircularBendArc(p.x, p.y);
    MoveRect(w, &g_CircularBendLastBox, next, restore);
    RenderCircularBend(w, g_CircularBendLastBox);
}

void FollowCircular(WindowHandle w, Point p, int restore) {
    if (g_ToolState == 2) ShowRadiusLine(w, p);
    if (g_ToolState == 3) WrapBand(w, p, restore);
}

// Clears the screen only. The state and the last box are kept, so the right button's release can
// draw the preview again.
void HideCircular(WindowHandle w) {
    if (g_ToolState == 2) EraseRadiusLine(w);
    if (g_ToolState == 3) EraseRect(w, g_CircularBendLastBox);
}

void ClickCircular(WindowHandle w, Point p) {
    if (g_ToolState == 1) {
        g_BendFirstPoint = p;
        g_BendCentreX = p.x;
        g_BendCentreY = p.y;
        SendToolState(2, 2);
        return;
    }
    if (g_ToolState == 2) {
        // The centre's own row is refused too, so the inner radius is at least 1.
        if (double(p.y) >= g_BendCentreY) return;
        // The line has to go while the state is still 2, since in state 3 HideCircular erases the
        // box instead.
        EraseRadiusLine(w);
        g_BendInnerRadius = std::abs(g_BendCentreY - p.y);
        // One whole distance for each frame row: centre row 200, a click at row 150 and a frame 40
        // rows high give radii 50 and 89, and 50 to 89 is 40 distances.
        g_BendOuterRadius = g_BendInnerRadius + (g_FrameRect.bottom - g_FrameRect.top - 1);
        SendToolState(3, 2);
        return;
    }
    Rect box = FitCircularBendArc(p.x, p.y);
    g_CircularBendLastBox = box;
    FinishWrite(ApplyCircularBend(box), box);
    SendToMain(UM_COMMAND_END, 0, 0);
}

void StartCircular() {
    if (FrameRefused()) return;
    ShowBendKind(1);
    // Allocated after the frame check, so a refused start leaves the pointer null.
    g_BendSpans = AllocShapeSpans();
    g_CircularBendLastBox.left = -1;
    SendToolState(1, 1);
}

void EndCircular(WindowHandle w) {
    if (!g_BendSpans) return;
    // Hiding comes before freeing because erasing the radius line still draws through g_BendSpans.
    HideCircular(w);
    FreeShapeSpans();
    g_BendSpans = nullptr;
}

// The previews keep their buffers from move to move; they go with the command.
void FreePreviewBuffers() {
    FreeToolPreviewBuffer();
    FreeBendBuffers();
}

// Switches the running kind without the Command Area noticing.
void SwitchKind(WindowProc proc) {
    // The order matters: g_ToolProc is still the old kind's when the end is sent, so that kind
    // cleans up after itself, and already the new one's when the start follows.
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    g_ToolProc = proc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

} // namespace

LRESULT BendProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartLinear();
        return 0;
    case UM_COMMAND_END:
        // The erase needs the rectangle, so it comes before the reset to -1.
        if (g_ToolState == 1 || g_ToolState == 2) EraseRect(window, g_BendLastRect);
        g_BendLastRect.left = -1;
        FreePreviewBuffers();
        return 0;
    case WM_MOUSEMOVE:
        // The right button alone pans a zoomed view.
        if (wParam != MK_RBUTTON) FollowLinear(window, MouseImagePoint(window, lParam), 1);
        return 0;
    case WM_LBUTTONDOWN:
        ClickLinear(MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == 1 || g_ToolState == 2) EraseRect(window, g_BendLastRect);
        return 0;
    case WM_RBUTTONUP:
        // Restore is 0 because the button's press has already put the screen back.
        FollowLinear(window, MouseImagePoint(window, lParam), 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT CircularBendProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartCircular();
        return 0;
    case UM_COMMAND_END:
        EndCircular(window);
        FreePreviewBuffers();
        return 0;
    case WM_MOUSEMOVE:
        // The comparison is with the whole key mask: a right drag with Ctrl or Shift held carries
        // further bits and still moves the preview.
        if (wParam != MK_RBUTTON) FollowCircular(window, MouseImagePoint(window, lParam), 1);
        return 0;
    case WM_LBUTTONDOWN:
        ClickCircular(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        HideCircular(window);
        return 0;
    case WM_RBUTTONUP:
        FollowCircular(window, MouseImagePoint(window, lParam), 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void LinearBendCmd() {
    SwitchKind(BendProc);
}

void CircularBendCmd() {
    SwitchKind(CircularBendProc);
}

// Needs the circular kind with both radii set, which is state 3. The arc's end is passed as the
// point g_BendOuterRadius rows below the centre: centre (100, 200) and outer radius 89 give (100,
// 289).
void FullCircleCmd() {
    if (!BendSubCommands[kCircularBendRecord].state) {
        WarnUiText(9);
    } else if (g_ToolState != 3) {
        WarnUiText(10);
    } else {
        // The bottom of the inner circle as the arc's end: the whole ring belongs to the arc.
        Rect box =
            FitCircularBendArc(int32_t(g_BendCentreX), int32_t(g_BendCentreY + g_BendOuterRadius));
        if (ApplyCircularBend(box)) {
            RedrawViewInPlace();
        } else {
            TakeBackWrite();
        }
        SendToMain(UM_COMMAND_END, 0, 0);
    }
    // Reset on every path, refusals included, so the button does not stay pressed.
    BendSubCommands[kFullCircleRecord].state = 0;
}

void DrawBendRadiusLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        RowSpanPair* spans) {
    // The rasteriser is given no width and the pen's is global, so it is set to 1 for this line
    // and put back at the end; a return added in between would leave the user's pen changed.
    int32_t penWidth = g_PenWidth;
    g_PenWidth = 1;
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    Rect changed;
    // The clip edges here are inclusive, hence the - 1, while the preview call below takes the
    // view's exclusive ones.
    RasterisePenSegment(&changed, spans, x1, y1, x2, y2, v.left, v.top, v.right - 1, v.bottom - 1);
    PreviewShapeSpans(window, v.left, v.top, v.right, v.bottom, spans);
    g_PenWidth = penWidth;
}

// Fills entries 1 to 3 and leaves entry 0 alone, so t must hold at least four records.
void FillBendSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kLinearBendRecord], 752, 296, "LINEARBEND", "LINEARBEND", kKindImmediate, 1,
                     0, 0, HandlerAction(LinearBendCmd));
    SetCommandRecord(&t[kCircularBendRecord], 753, 297, "CIRCULARBEND", "CIRCULARBEND",
                     kKindImmediate, 0, 0, 0, HandlerAction(CircularBendCmd));
    SetCommandRecord(&t[kFullCircleRecord], 1094, 638, "FullCircle", "FullCircle", kKindImmediate,
                     0, 0, 0, HandlerAction(FullCircleCmd));
}

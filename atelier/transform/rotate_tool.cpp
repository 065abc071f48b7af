/*
 * Runs the Rotate tool as a state machine on g_ToolState: click 1 fixes where the copy lies, click
 * 2 its angle, and click 3 writes it. Pointer moves go through FollowPointer, which redraws the
 * current state's preview and records it in previewRect so the next one can erase it. The steps
 * build on each other in g_RotationParams: centres, then sin and cos, then the bounds, then the
 * rectangle hung from them. Last Angle, its mirror and the typed angle skip ahead to placing and
 * must fill in the same values on the way.
 */
#include "transform/rotate_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/floating_place.h"
#include "frame/drag_placement.h"
#include "frame/frame_messages.h"
#include "frame/frame_preview.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "layer/layered_frame_preview.h"
#include "layer/vector_render.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"
#include "transform/rotate_geometry.h"
#include "transform/rotate_preview.h"
#include "transform/rotate_write.h"

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cmath>

SubCommandTable<4> RotateCmdSubCommands;

namespace {

constexpr int32_t kChoosingPlace = 1, kFixingAngle = 2, kPlacing = 3;
constexpr Rect kNone = {-1, 0, 0, 0};

void Hint(const char* text) {
    SendToMain(UM_MOUSE_HINT, 1, LPARAM(text));
}

void HintForState() {
    char place[128];
    if (g_ToolState == kChoosingPlace) {
        GetUiString(203, place, sizeof place);
        Hint(place);
    }
    if (g_ToolState == kFixingAngle) Hint("Fix The Rotation Angle");
    if (g_ToolState == kPlacing) Hint("Place The Rotated Image");
}

// The old preview goes where the new one does not cover it, then the new one is drawn.
void ShowPreview(WindowHandle w, Rect r, void (*draw)(WindowHandle, Rect), int restoreOld) {
    // A reference into g_RotationParams: it must still hold the previous rectangle while the
    // screen is restored, and takes r only afterwards.
    Rect& old = g_RotationParams.previewRect;
    if (restoreOld)
        RestoreScreenUnderRect(w, old.left, old.top, old.right, old.bottom, r.left, r.top, r.right,
                               r.bottom);
    old = r;
    draw(w, r);
}

void DrawUpright(WindowHandle w, Rect r) {
    if (g_LayeredMode)
        DrawLayeredFramePreview(w, r.left, r.top, r.right, r.bottom, 0, 0);
    else
        DrawFloatingFrame(w, r.left, r.top, r.right, r.bottom);
}

void ShowUpright(WindowHandle w, Point p, int restoreOld) {
    ShowPreview(w, PlaceRectAtDragPoint(p.x, p.y, 0), DrawUpright, restoreOld);
}

// sin and cos must be set before this, as the bounds are computed from them. The panel update
// makes the painter write the new angle.
void ShowTurning(WindowHandle w, int restoreOld) {
    ShowPreview(w, ComputeRotatedBounds(g_RotationParams.sourceRect), DrawRotate, restoreOld);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

// The rectangle takes its size from the last ComputeRotatedBounds, so a change of angle needs that
// call first. Placing also sets placingCentre, about which DrawRotatePlaced turns.
void ShowPlaced(WindowHandle w, Point p, int restoreOld) {
    ShowPreview(w, PlaceRotatedRectAtDragPoint(p.x, p.y), DrawRotatePlaced, restoreOld);
}

// The new rectangle has left -1, meaning none, so nothing of the old preview is spared from the
// restore. previewRect itself is kept; UM_COMMAND_END resets it.
void HidePreview(WindowHandle w) {
    const Rect& r = g_RotationParams.previewRect;
    RestoreScreenUnderRect(w, r.left, r.top, r.right, r.bottom, -1, 0, 0, 0);
}

// The pointer's work in each state; a move restores under the old preview, the release of the
// right button only draws.
void FollowPointer(WindowHandle w, Point p, int restoreOld) {
    switch (g_ToolState) {
    case kChoosingPlace:
        ShowUpright(w, p, restoreOld);
        return;
    case kFixingAngle:
        ComputeRotationAngle(p.x, p.y);
        ShowTurning(w, restoreOld);
        return;
    case kPlacing:
        ShowPlaced(w, p, restoreOld);
        return;
    }
}

void StartPlacing() {
    SendToolState(kPlacing, 3, LPARAM(DragPointIndicatorProc));
}

// Click 1's centres: the defining one of the inclusive copy, the source one of the exclusive
// frame, so an even size puts the source centre one pixel further right or down.
void FixSourceRect(Rect r) {
    RotationParams& p = g_RotationParams;
    p.sourceRect = r;
    // With a frame from 10 to 14 exclusive and its copy from 10 to 13 inclusive, this gives 23 / 2
    // = 11 and the source centre 24 / 2 = 12. For the odd size 10 to 15 both give 12.
    p.definingCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const Rect& f = g_FrameRect;
    p.sourceCentre = {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
}

void OnClick1(Point p) {
    // A click before any move places the copy at the click.
    if (g_RotationParams.previewRect.left == -1)
        g_RotationParams.previewRect = PlaceRectAtDragPoint(p.x, p.y, 0);
    FixSourceRect(g_RotationParams.previewRect);
    SendToolState(kFixingAngle, 3, LPARAM(RotateAnglePanelProc));
}

// After Esc or a write that marked nothing: image, plane and frame as before the write.
void TakeBackWrite(const Rect& placed) {
    // placed is inclusive, while the right and bottom edges passed here are exclusive, hence the +
    // 1.
    ClearFrameBorderMarks(placed.left, placed.top, placed.right + 1, placed.bottom + 1);
    RestoreImageFromUndo();
    TakeUndoSnapshot(3);
}

// kRotatePlaced keeps the angle for Last Angle and ends the command. kRotateNothingPlaced takes
// the write back, beeps and leaves the tool placing, so another click can follow. Any other result
// takes the write back and ends the command.
void OnClick3(WindowHandle w, Point p) {
    RotationParams& rp = g_RotationParams;
    Rect r = PlaceRotatedRectAtDragPoint(p.x, p.y);
    // Nothing of the copy lies in the image: nothing to write.
    if (r.left == -1) {
        Beep();
        return;
    }
    rp.previewRect = r;
    int result = PlaceRotatedImage(r);
    if (result == kRotatePlaced) {
        rp.lastSin = rp.sin;
        rp.lastCos = rp.cos;
        if (g_WorkMode == kWorkModeVector)
            RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
        RefreshImageRect(w, g_VisibleRect);
    } else {
        TakeBackWrite(r);
    }
    if (result == kRotateNothingPlaced) {
        Beep();
        return;
    }
    SendToMain(UM_COMMAND_END, 0, 0);
}

void OnLeftDown(WindowHandle w, Point p) {
    switch (g_ToolState) {
    case kChoosingPlace:
        OnClick1(p);
        return;
    case kFixingAngle:
        // The click's own position settles the angle, not the last move's. The bounds must be
        // redone with it, since placing hangs a rectangle of their size.
        ComputeRotationAngle(p.x, p.y);
        ComputeRotatedBounds(g_RotationParams.sourceRect);
        StartPlacing();
        return;
    case kPlacing:
        OnClick3(w, p);
        return;
    }
}

void NextDragPoint(WindowHandle w) {
    if (g_ToolState != kPlacing) return;
    RotationParams& rp = g_RotationParams;
    rp.dragPoint = (rp.dragPoint + 1) % kDragPointCount;
    Point p;
    Rect client;
    GetCursorPos(&p);
    ScreenToClient(w, &p);
    GetClientRect(w, &client);
    // With the pointer outside the window the new drag point is still kept; it shows at the next
    // move.
    if (!PointInRect(client, p)) return;
    Point image = WindowToImagePoint(w, p.x, p.y);
    rp.lastPoint = image;
    ShowPlaced(w, image, 1);
}

void OnBackStep(WindowHandle w) {
    if (g_ToolState != kFixingAngle && g_ToolState != kPlacing) return;
    HidePreview(w);
    SendToolState(kChoosingPlace, 1);
}

void OnStart() {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    g_FrameSourceLayer = g_ActiveLayer;
    g_RotationParams.dragPoint = 0;
    RotateCmdSubCommands[kRotateStepRecord].state = 0;
    g_RotationParams.previewRect = kNone;
    ForgetRotatePreviewCopy();
    SendToolState(kChoosingPlace, 1);
}

// The frame's size centred in the view, for a Last Angle before the pointer came in.
Rect FrameRectCentredInView() {
    const Rect& v = g_VisibleRect;
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    // The frame's edges are exclusive and the result is inclusive: a view from 0 to 100 and a
    // frame 40 wide give left 50 - 20 = 30 and right 30 + 40 - 1 = 69.
    int32_t left = (v.left + v.right) / 2 - w / 2, top = (v.top + v.bottom) / 2 - h / 2;
    return {left, top, left + w - 1, top + h - 1};
}

// Brings the tool to placing from any of its three states, with the given sine and the last
// cosine. Before click 1 the source rectangle and centres are not fixed yet, so that is done here.
// When already placing, the bounds are redone for the new angle and the copy is hung at lastPoint
// again.
void ApplyLastAngle(double sine) {
    RotationParams& rp = g_RotationParams;
    if (!g_hDrawArea || g_ToolState < kChoosingPlace || g_ToolState > kPlacing) return;
    rp.sin = sine;
    rp.cos = rp.lastCos;
    if (g_ToolState == kChoosingPlace) {
        if (rp.previewRect.left == -1) rp.previewRect = FrameRectCentredInView();
        FixSourceRect(rp.previewRect);
    }
    if (g_ToolState == kPlacing) {
        ComputeRotatedBounds(rp.sourceRect);
        ShowPlaced(g_hDrawArea, rp.lastPoint, 1);
    } else {
        ShowTurning(g_hDrawArea, 1);
    }
    StartPlacing();
}

} // namespace

LRESULT RotateCmdProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int running = g_ToolState >= kChoosingPlace && g_ToolState <= kPlacing;
    switch (message) {
    case UM_COMMAND_START:
        OnStart();
        return 0;
    case UM_COMMAND_END:
        // HidePreview reads previewRect, so it has to run before the reset below.
        HidePreview(window);
        g_RotationParams.previewRect = kNone;
        FreeToolPreviewBuffer();
        FreeRotatePreviewCopy();
        return 0;
    case WM_MOUSEMOVE:
        if (!running) return 0;
        HintForState();
        // The right button alone pans a zoomed view.
        if (wParam == MK_RBUTTON) return 0;
        g_RotationParams.lastPoint = MouseImagePoint(window, lParam);
        FollowPointer(window, g_RotationParams.lastPoint, 1);
        return 0;
    case WM_LBUTTONDOWN:
        if (running) OnLeftDown(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        // Moves with the right button alone draw no preview, so it is taken off the screen here.
        // The release then draws with restoreOld 0, as there is nothing left to erase.
        if (running) HidePreview(window);
        return 0;
    case WM_RBUTTONUP:
        if (running) FollowPointer(window, MouseImagePoint(window, lParam), 0);
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case UM_TOOL_NEXT_POINT:
        NextDragPoint(window);
        return 0;
    case UM_UNDO:
    case UM_REDO:
        // Comes before the image changes back.
        ForgetRotatePreviewCopy();
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RotateBackStepCmd() {
    RotateCmdSubCommands[kRotateBackStepRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void RotateLastCentreCmd() {
    RotateCmdSubCommands[kRotateLastAngleRecord].state = 0;
    ApplyLastAngle(g_RotationParams.lastSin);
}

void RotateStepCmd() {
    CommandRecord& r = RotateCmdSubCommands[kRotateStepRecord];
    r.state = r.state == 0 ? 1 : 0;
}

void MirrorRotateCmd() {
    RotateCmdSubCommands[kRotateMirrorRecord].state = 0;
    // sin(-a) = -sin(a) while cos(-a) = cos(a), so negating the sine alone reverses the turn: 30
    // degrees, with 0.5 and 0.866, becomes -0.5 and 0.866, which is 330.
    ApplyLastAngle(-g_RotationParams.lastSin);
}

// Takes the angle as given, without step mode's snapping. sourceRect must already be fixed; click
// 1 does that before it hands over the angle panel. Nothing is drawn here: the next pointer move
// shows the placed copy.
void ApplyTypedRotationAngle(double clockwise) {
    RotationParams& rp = g_RotationParams;
    rp.panelAngle = clockwise;
    rp.sin = std::sin(clockwise * kRotateRadiansPerDegree);
    rp.cos = std::cos(clockwise * kRotateRadiansPerDegree);
    ComputeRotatedBounds(rp.sourceRect);
    StartPlacing();
}

// RotateStepCmd flips the state of its own record, so step mode stays on until called again or
// until OnStart clears it. The other three handlers set their state back to 0 and act once per
// call.
void FillRotateCmdSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kRotateBackStepRecord], 1050, 594, "BACKSTEP", "BACKSTEP", kKindImmediate,
                     0, 0, 0, HandlerAction(RotateBackStepCmd));
    SetCommandRecord(&t[kRotateLastAngleRecord], 763, 667, "LastCentre", "LastCentre",
                     kKindImmediate, 0, 0, 0, HandlerAction(RotateLastCentreCmd));
    SetCommandRecord(&t[kRotateStepRecord], 1051, 595, "RotateStep", "RotateStep",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(RotateStepCmd));
    SetCommandRecord(&t[kRotateMirrorRecord], 1185, 728, "MirrorRotate", "MirrorRotate",
                     kKindImmediate, 0, 0, 0, HandlerAction(MirrorRotateCmd));
}

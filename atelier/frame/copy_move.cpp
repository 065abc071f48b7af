/*
 * Runs the Copy and Move tools through one window procedure: the frame floats at the mouse until a
 * click puts it down, or, with centring on, two clicked guide points decide where it lands. A
 * CopyMoveKind tells the shared code which toggles and put-down routines to use, and g_ActiveKind
 * keeps the tool in force for code that is not handed one. OnStart resets the toggles, allocates
 * the guide mask and lends it to the overlay; OnEnd takes all this back. A put-down passes through
 * Finish, which ends the command or, for a continued copy, makes ready for the next one.
 */
#include "frame/copy_move.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/view_geometry.h"
#include "frame/copy_flip.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_preview.h"
#include "frame/frame_state.h"
#include "frame/guide_mask.h"
#include "frame/put_down.h"
#include "layer/layer_table.h"
#include "layer/layered_frame_preview.h"
#include "layer/vector_render.h"
#include "repeat/repeat_view.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/bars.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

// Where the floating frame was last drawn. A left of -1 means no position is known yet: a click
// then works one out from the mouse, and a toggle draws nothing.
Rect g_CopyTargetRect = {-1, 0, 0, 0};
int32_t g_CopyDragPoint = 0;
int32_t g_CopyUpsideDown = 0;
int32_t g_CopyMirror = 0;
int32_t g_CopyCentre = 0;
// Unlike the other toggles, this one is not reset by OnStart, so it carries over from one Copy to
// the next.
int32_t g_ContinueCopying = 0;
int32_t g_MoveUpsideDown = 0;
int32_t g_MoveMirror = 0;
int32_t g_MoveCentre = 0;
int32_t g_CentreMode = 0;
Point g_GuideFirstPoint = {-1, 0};
Point g_GuideSecondPoint = {-1, 0};
int32_t g_SavedOverlayMode = 1;
int32_t g_CopyMoveActive = 0;
SubCommandTable<5> CopySubCommands;
SubCommandTable<3> MoveSubCommands;

namespace {

// kFloating serves two cases: with centring off the frame follows the mouse, with centring on the
// first guide does. The click that fixes the first guide leads to kSecondGuide.
constexpr int32_t kFloating = 1, kSecondGuide = 2;
constexpr int32_t kOverlayGuides = 9;
constexpr Colour kGuideGreen = MakeColour(0, 255, 0);
constexpr int kUpsideDownRecord = 1, kMirrorRecord = 2, kCentreRecord = 3, kContinueRecord = 4,
              kFlipRecord = 5;

using Preview = void (*)(WindowHandle, int32_t, int32_t, int32_t, int32_t);
using PutDownRoutine = void (*)(int32_t, int32_t, int32_t, int32_t);
// Indexed by mirror + 2 x upside down.
constexpr Preview kPreviews[4] = {DrawFloatingFrame, DrawFloatingFrameMirrored,
                                  DrawFloatingFrameUpsideDown, DrawFloatingFrameUpsideDownMirrored};
// Same order as kPreviews, so the frame is put down in the turn that was previewed.
constexpr PutDownRoutine kCopies[4] = {PutDownCopy, PutDownCopyMirrored, PutDownCopyUpsideDown,
                                       PutDownCopyUpsideDownMirrored};
constexpr PutDownRoutine kMoves[4] = {PutDownMove, PutDownMoveMirrored, PutDownMoveUpsideDown,
                                      PutDownMoveUpsideDownMirrored};

// What differs between the two tools: Move's own toggles and put-downs.
struct CopyMoveKind {
    int move;
    int32_t* upsideDown;
    int32_t* mirror;
    int32_t* centre;
};
const CopyMoveKind kCopy = {0, &g_CopyUpsideDown, &g_CopyMirror, &g_CopyCentre};
const CopyMoveKind kMove = {1, &g_MoveUpsideDown, &g_MoveMirror, &g_MoveCentre};
// Starts at Copy so that a toggle used before any OnStart still has a kind to read.
const CopyMoveKind* g_ActiveKind = &kCopy;

// The index into the tables of four: upside down alone gives 2, both toggles give 3. A non-zero
// toggle counts as 1 whatever its value, so the index stays in 0 to 3.
int Turn(const CopyMoveKind& k) {
    return (*k.mirror ? 1 : 0) + (*k.upsideDown ? 2 : 0);
}

// True while the frame itself is dragged. With centring on it is false even in kFloating, which
// sends clicks and moves to the guides.
int IsLive(const CopyMoveKind& k) {
    return g_CopyMoveActive && g_ToolState == kFloating && !*k.centre;
}

// The toggle variables hold the truth and the button records copy them, so this has to run after a
// change to a toggle.
void SyncButtons() {
    CopySubCommands[kUpsideDownRecord].state = g_CopyUpsideDown;
    CopySubCommands[kMirrorRecord].state = g_CopyMirror;
    CopySubCommands[kCentreRecord].state = g_CopyCentre;
    CopySubCommands[kContinueRecord].state = g_ContinueCopying;
    MoveSubCommands[kUpsideDownRecord].state = g_MoveUpsideDown;
    MoveSubCommands[kMirrorRecord].state = g_MoveMirror;
    MoveSubCommands[kCentreRecord].state = g_MoveCentre;
}

void ShowAt(WindowHandle w, const Rect& r) {
    // Recorded before drawing, since HidePreview, a click and a toggle all work from the rectangle
    // last shown.
    g_CopyTargetRect = r;
    const CopyMoveKind& k = *g_ActiveKind;
    if (g_LayeredMode)
        DrawLayeredFramePreview(w, r.left, r.top, r.right, r.bottom, *k.mirror, *k.upsideDown);
    else
        kPreviews[Turn(k)](w, r.left, r.top, r.right, r.bottom);
    DrawRubberBand(w, r.left, r.top, r.right, r.bottom);
}

void HidePreview(WindowHandle w, const Rect& next) {
    const Rect& o = g_CopyTargetRect;
    EraseRubberBand(w, o.left, o.top, o.right, o.bottom);
    RestoreScreenUnderRect(w, o.left, o.top, o.right, o.bottom, next.left, next.top, next.right,
                           next.bottom);
}

void MoveTo(WindowHandle w, Point p) {
    Rect next = PlaceRectAtDragPoint(p.x, p.y, g_CopyDragPoint);
    // Hiding comes first: ShowAt overwrites g_CopyTargetRect, which HidePreview needs in order to
    // erase the old picture.
    HidePreview(w, next);
    ShowAt(w, next);
}

// Guide points stay on the image, so a guide never lies beside it.
Point GuidePoint(WindowHandle w, LPARAM lParam) {
    Point p = MouseImagePoint(w, lParam);
    return {std::clamp(p.x, 0, g_ImageWidth - 1), std::clamp(p.y, 0, g_ImageHeight - 1)};
}

// Mode 1 gives a full-width line on the row of each point, mode 2 a full-height line in the column
// of each, and another mode the four sides of the box between them. For a = (10, 20), b = (50, 60)
// and mode 1, the lines lie on rows 20 and 60. Drawing and erasing share this so that both cover
// the same lines.
template <typename F> void ForEachGuide(Point a, Point b, int32_t mode, F f) {
    int32_t w = g_ImageWidth - 1, h = g_ImageHeight - 1;
    if (mode == 1) {
        f(0, a.y, w, a.y);
        f(0, b.y, w, b.y);
    } else if (mode == 2) {
        f(a.x, 0, a.x, h);
        f(b.x, 0, b.x, h);
    } else {
        f(a.x, a.y, b.x, a.y);
        f(a.x, b.y, b.x, b.y);
        f(a.x, a.y, a.x, b.y);
        f(b.x, a.y, b.x, b.y);
    }
}

void DrawGuides(Point a, Point b, int32_t mode) {
    ForEachGuide(a, b, mode, DrawDashedGuideLine);
}

void EraseGuides(Point a, Point b, int32_t mode) {
    ForEachGuide(a, b, mode, EraseDashedGuideLine);
}

void MoveFirstGuide(Point p) {
    if (g_CentreMode == 0) return;
    // An x of -1 means no guide has been drawn yet, so there is nothing to erase. Both points are
    // the same here because the second is not chosen until the first is clicked.
    if (g_GuideFirstPoint.x != -1) EraseGuides(g_GuideFirstPoint, g_GuideFirstPoint, g_CentreMode);
    g_GuideFirstPoint = p;
    DrawGuides(p, p, g_CentreMode);
    RedrawViewInPlace();
}

void MoveSecondGuide(Point p) {
    // Erasing uses the old second point, so it precedes the assignment. It takes the first guide
    // away as well, which is why both are drawn again.
    EraseGuides(g_GuideFirstPoint, g_GuideSecondPoint, g_CentreMode);
    g_GuideSecondPoint = p;
    DrawGuides(g_GuideFirstPoint, p, g_CentreMode);
    RedrawViewInPlace();
}

void PutDownAt(const Rect& r) {
    const CopyMoveKind& k = *g_ActiveKind;
    (k.move ? kMoves : kCopies)[Turn(k)](r.left, r.top, r.right, r.bottom);
    // r is g_CopyTargetRect itself in both calls, so it can be marked as unset only after the
    // put-down has read it. In a continued copy the next click then finds no stale position.
    g_CopyTargetRect.left = -1;
}

void Finish(int centred) {
    // Move ends after one put-down; Copy ends too unless continued copying is on.
    if (g_ActiveKind->move || !g_ContinueCopying) {
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    // A continued centred copy goes back to waiting for a first guide, with the old pair wiped
    // from the mask.
    if (centred) {
        g_GuideFirstPoint.x = -1;
        ClearGuideMask();
        SendToolState(kFloating, 3, LPARAM(BlendPercentPanelProc));
    }
    if (g_WorkMode == kWorkModeVector)
        RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    else
        RedrawViewInPlace();
}

void OnLeftDown(WindowHandle w, LPARAM lParam) {
    if (IsLive(*g_ActiveKind)) {
        // No move since the start or the last put-down: the click itself places the frame.
        if (g_CopyTargetRect.left == -1) {
            Point p = MouseImagePoint(w, lParam);
            g_CopyTargetRect = PlaceRectAtDragPoint(p.x, p.y, g_CopyDragPoint);
        }
        PutDownAt(g_CopyTargetRect);
        Finish(0);
        return;
    }
    Point p = GuidePoint(w, lParam);
    if (g_ToolState == kFloating) {
        // Both points take the click, so the first MoveSecondGuide has a valid old pair to erase.
        g_GuideFirstPoint = g_GuideSecondPoint = p;
        if (g_CentreMode != 0) DrawGuides(p, p, g_CentreMode);
        SendToolState(kSecondGuide, 2);
        RedrawViewInPlace();
        return;
    }
    if (g_ToolState != kSecondGuide) return;
    g_GuideSecondPoint = p;
    DrawGuides(g_GuideFirstPoint, p, g_CentreMode);
    // For a frame 20 wide and guides at columns 10 and 50 the midpoint is 30, and the copy takes
    // columns 20 to 39. Mode 1 keeps the frame's own left and mode 2 its own top.
    g_CopyTargetRect = CentredCopyTarget(g_GuideFirstPoint, p, g_CentreMode);
    PutDownAt(g_CopyTargetRect);
    Finish(1);
}

void OnMouseMove(WindowHandle w, WPARAM wParam, LPARAM lParam) {
    if (IsLive(*g_ActiveKind)) {
        // With just the right button held the preview stays hidden, so the image beneath can be
        // seen until WM_RBUTTONUP shows it again.
        if (wParam != MK_RBUTTON) MoveTo(w, MouseImagePoint(w, lParam));
    } else if (g_ToolState == kFloating) {
        MoveFirstGuide(GuidePoint(w, lParam));
    } else if (g_ToolState == kSecondGuide) {
        MoveSecondGuide(GuidePoint(w, lParam));
    }
    // The Repeated View window (Repeats) is invalidated here once it exists.
}

void NextDragPoint(WindowHandle w) {
    // The point advances even when nothing can be redrawn now, and the next move uses it; after
    // the last point comes 0 again.
    g_CopyDragPoint = (g_CopyDragPoint + 1) % kDragPointCount;
    Point p;
    Rect client;
    // The message brings no mouse position, so it is asked for and turned into client coordinates.
    // With the mouse outside the window the preview stays as it was.
    GetCursorPos(&p);
    ScreenToClient(w, &p);
    GetClientRect(w, &client);
    if (!PointInRect(client, p) || !IsLive(*g_ActiveKind)) return;
    MoveTo(w, WindowToImagePoint(w, p.x, p.y));
}

void OnStart(WindowHandle w, const CopyMoveKind& k) {
    g_SavedOverlayMode = g_OverlayMode;
    // This return comes before g_CopyMoveActive is set, so a start without a frame does not make
    // UM_COMMAND_END run OnEnd.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    g_ActiveKind = &k;
    g_CopyMoveActive = 1;
    g_FrameSourceLayer = g_ActiveLayer;
    g_CopyDragPoint = 0;
    g_CopyTargetRect.left = -1;
    // Copy's toggles are reset by either tool, Move's just when Move starts.
    g_CopyUpsideDown = g_CopyMirror = g_CopyCentre = 0;
    if (k.move) g_MoveUpsideDown = g_MoveMirror = g_MoveCentre = 0;
    CopySubCommands[kFlipRecord].state = 0;
    SyncButtons();
    g_GuideMask = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    ClearGuideMaskBoxes();
    // The overlay borrows the mask while the tool owns it; OnEnd has to detach it before freeing.
    g_OverlayMask = g_GuideMask;
    g_OverlayColour = kGuideGreen;
    SetFocus(w);
    SendToMain(UM_SET_TOOL_CURSOR, 3, 0);
    SendToolState(kFloating, 3, LPARAM(BlendPercentPanelProc));
    SaveViewUpdateRects();
    g_GuideFirstPoint.x = -1;
}

void OnEnd() {
    g_OverlayMode = g_SavedOverlayMode;
    // Detached before the free, or the overlay would be left pointing at freed memory. The
    // comparison leaves alone a mask that something else has set since.
    if (g_OverlayMask == g_GuideMask) g_OverlayMask = nullptr;
    FreeBlock(g_GuideMask);
    g_GuideMask = nullptr;
    ClearGuideMaskBoxes();
    if (g_WorkMode == kWorkModeVector)
        RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    else
        RedrawViewInPlace();
    if (g_hRepeatArea) {
        RestoreViewUpdateRects();
        InvalidateRect(g_hRepeatArea, nullptr, false);
    }
    // Cleared so that a further UM_COMMAND_END does not run this again.
    g_CopyMoveActive = 0;
    g_FrameSourceLayer = -1;
    g_CopyTargetRect.left = -1;
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
}

// +/- change the percentage on the trackbar, never the pen width.
LRESULT OnQueryInterrupt(WPARAM command) {
    // 50035 adds one and 50036 takes one away, held to 0 to 100, so at 100 another 50035 changes
    // nothing. Both return -1 even when no trackbar is found; other commands return 0.
    if (command != 50035 && command != 50036) return 0;
    WindowHandle trackbar =
        g_hFunctionStatusArea ? FindChildById(g_hFunctionStatusArea, 105) : nullptr;
    if (trackbar) {
        int32_t value = int32_t(SendMessage(trackbar, TBM_GETPOS, 0, 0));
        value = std::clamp(value + (command == 50035 ? 1 : -1), 0, 100);
        SendMessage(trackbar, TBM_SETPOS, 1, value);
        InvalidateRect(g_hFunctionStatusArea, nullptr, false);
    }
    return -1;
}

LRESULT CopyMoveProc(const CopyMoveKind& k, WindowHandle window, uint32_t message, WPARAM wParam,
                     LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnStart(window, k);
        return 0;
    case UM_COMMAND_END:
        if (g_CopyMoveActive) OnEnd();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        // Hiding leaves g_CopyTargetRect as it is; the {-1, 0, 0, 0} stands for no next rectangle.
        if (g_ToolState == kFloating) HidePreview(window, {-1, 0, 0, 0});
        return 0;
    case WM_RBUTTONUP:
        if (IsLive(k)) {
            Point p = MouseImagePoint(window, lParam);
            // Moves were ignored while the right button was down, so the place is worked out
            // afresh from the mouse.
            ShowAt(window, PlaceRectAtDragPoint(p.x, p.y, g_CopyDragPoint));
        }
        return 0;
    case UM_TOOL_NEXT_POINT:
        NextDragPoint(window);
        return 0;
    case UM_QUERY_INTERRUPT:
        return OnQueryInterrupt(wParam);
    case UM_TOOL_REAPPLY:
        if (IsLive(k) && g_CopyTargetRect.left != -1) ShowAt(window, g_CopyTargetRect);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Turning does not change the frame's size, so the rectangle last shown still fits and is redrawn
// at once. With nothing shown, the new turn appears at the next move.
void Toggle(int32_t* toggle) {
    *toggle = !*toggle;
    SyncButtons();
    if (g_hDrawArea && IsLive(*g_ActiveKind) && g_CopyTargetRect.left != -1)
        ShowAt(g_hDrawArea, g_CopyTargetRect);
}

// Switches between dragging and guides. Either way the state returns to kFloating and both the
// first guide and the target are forgotten, so a half-chosen pair of guides is dropped.
void ToggleCentre(int32_t* centre) {
    *centre = !*centre;
    SyncButtons();
    if (*centre) {
        ClearGuideMask();
        SendToolState(kFloating, 3, LPARAM(CentringPanelProc));
        // The guides' overlay is on just while centring is; switching back restores the mode saved
        // by OnStart.
        g_OverlayMode = kOverlayGuides;
    } else {
        SendToolState(kFloating, 3, LPARAM(BlendPercentPanelProc));
        g_OverlayMode = g_SavedOverlayMode;
    }
    g_GuideFirstPoint.x = -1;
    g_CopyTargetRect.left = -1;
    RedrawViewInPlace();
}

} // namespace

LRESULT CopyProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return CopyMoveProc(kCopy, window, message, wParam, lParam);
}

LRESULT MoveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return CopyMoveProc(kMove, window, message, wParam, lParam);
}

void CopyUSDCmd() {
    Toggle(&g_CopyUpsideDown);
}
void CopyMirrCmd() {
    Toggle(&g_CopyMirror);
}
void CopyCenterCmd() {
    ToggleCentre(&g_CopyCentre);
}
// Nothing is redrawn, as the setting is first read by Finish after a put-down.
void ContinueWeaveCopyCmd() {
    g_ContinueCopying = !g_ContinueCopying;
    SyncButtons();
}
void MoveUSDCmd() {
    Toggle(&g_MoveUpsideDown);
}
void MoveMirrCmd() {
    Toggle(&g_MoveMirror);
}
void MoveCenterCmd() {
    ToggleCentre(&g_MoveCentre);
}

// The indexes must agree with kUpsideDownRecord to kFlipRecord, through which SyncButtons and
// OnStart find the records. Record 4 is given the current g_ContinueCopying where the others get
// 0, since that setting outlives a command.
void FillCopySubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 940, 484, "CopyUSD", "CopyUSD", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(CopyUSDCmd));
    SetCommandRecord(&t[2], 941, 485, "CopyMirr", "CopyMirr", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(CopyMirrCmd));
    SetCommandRecord(&t[3], 1157, 714, "Center", "Center", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(CopyCenterCmd));
    SetCommandRecord(&t[4], 1160, 719, "continueWeaveCopy", "continueWeaveCopy", kKindSelfToggling,
                     g_ContinueCopying, 0, 0, HandlerAction(ContinueWeaveCopyCmd));
    SetCommandRecord(&t[5], 1364, 1365, "CopyFligRightOver", "CopyFligRightOver", kKindImmediate, 0,
                     0, 0, HandlerAction(CopyFlipRightOverCmd));
}

// The three records share their indexes with Copy's first three, so the same constants serve both
// tables.
void FillMoveSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 942, 486, "MoveUSD", "MoveUSD", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(MoveUSDCmd));
    SetCommandRecord(&t[2], 943, 487, "MoveMirr", "MoveMirr", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(MoveMirrCmd));
    SetCommandRecord(&t[3], 1158, 714, "Center", "Center", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(MoveCenterCmd));
}

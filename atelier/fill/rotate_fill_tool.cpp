/*
 * Drives a fill with a turned copy of the framed pattern as a small state machine: pick the
 * centre, fix the angle, then fill with each click, and optionally slide the pattern inside the
 * last fill. Two window procedures share one message handler and differ only in a flag that each
 * sets on entry. Pointer messages update the angle or place in g_RotateFillParams, and the
 * previews and fills read them from there, so the geometry must be set before anything is drawn or
 * filled. The strip's buttons enter the same states through messages or direct calls. A fill, a
 * committed slide, undo and redo drop the kept turned copy, because the image it was made from may
 * have changed.
 */
#include "fill/rotate_fill_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "file/floating_place.h"
#include "fill/fill_engine.h"
#include "fill/multi_single_fill.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_map.h"
#include "fill/pattern_preview.h"
#include "fill/rotate_fill.h"
#include "fill/rotate_fill_copy.h"
#include "fill/rotate_fill_geometry.h"
#include "fill/rotate_fill_preview.h"
#include "frame/drag_placement.h"
#include "frame/frame_messages.h"
#include "frame/frame_preview.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cmath>
#include <cstdio>

SubCommandTable<7> RotateFillCmdSubCommands;
SubCommandTable<3> HalfDropRotateFillSubCommands;
// The action is the strip's own table; the tool entry in that table carries the same numbers and
// names.
CommandRecord g_HalfDropRotateFillRecord = {1055,
                                            599,
                                            nullptr,
                                            {},
                                            "RotateFillCmd",
                                            "RotateFillCmd",
                                            kKindTool,
                                            0,
                                            3,
                                            0,
                                            TableAction(HalfDropRotateFillSubCommands)};

namespace {

// The order matters: range tests from kPickCentre to kPlace select the states that have a floating
// preview, so kPosition must stay outside them.
constexpr int32_t kPickCentre = 1, kFixAngle = 2, kPlace = 3, kPosition = 4;
constexpr int kArrowCursor = 0, kPaintBucketCursor = 1, kPositionCursor = 3;
constexpr Rect kNone = {-1, 0, 0, 0};

RotateFillParams& Params() {
    return g_RotateFillParams;
}

CommandRecord& Sub(int record) {
    return RotateFillCmdSubCommands[record];
}

// The half-drop strip's procedure runs: no fill mask, no position mode, the shift panel, and
// the step toggle of its own strip.
bool s_HalfDrop = false;

int StepMode() {
    if (s_HalfDrop) return HalfDropRotateFillSubCommands[kHalfDropRotateFillStepRecord].state;
    return Sub(kRotateFillStepRecord).state;
}

WindowProc PlacingPanel() {
    return s_HalfDrop ? RotateFillShiftPanelProc : RotateFillPlacingPanel();
}

// In kPosition the text would stay empty. The buffer lives on the stack, so the receiver may use
// it only during the call.
void HintForState() {
    char text[128] = "";
    if (g_ToolState == kPickCentre) GetUiString(203, text, sizeof text);
    if (g_ToolState == kFixAngle) std::snprintf(text, sizeof text, "Fix The Rotation Angle");
    if (g_ToolState == kPlace) std::snprintf(text, sizeof text, "Fill With The Rotated Pattern");
    SendToMain(UM_MOUSE_HINT, 1, LPARAM(text));
}

// The old preview goes where the new one does not cover it, then the new one is drawn.
void ShowPreview(WindowHandle w, Rect r, void (*draw)(WindowHandle, Rect), int restoreOld) {
    // A reference to the stored rectangle, so the restore must come before the assignment. After
    // it, previewRect names what is on screen, which HidePreview and the next ShowPreview rely on.
    Rect& old = Params().previewRect;
    if (restoreOld && old.left != -1)
        RestoreScreenUnderRect(w, old.left, old.top, old.right, old.bottom, r.left, r.top, r.right,
                               r.bottom);
    old = r;
    draw(w, r);
}

void HidePreview(WindowHandle w) {
    const Rect& r = Params().previewRect;
    // The new rectangle's left of -1 means that nothing covers the old one, so all of it is
    // restored. previewRect is kept, because PickCentre may still take it as the chosen place.
    if (r.left != -1) RestoreScreenUnderRect(w, r.left, r.top, r.right, r.bottom, -1, 0, 0, 0);
}

void DrawUpright(WindowHandle w, Rect r) {
    DrawFloatingFrame(w, r.left, r.top, r.right, r.bottom);
}

// The bounds are computed from the current sine and cosine, so the angle must be set first. The
// panel update then makes the angle field show the new value.
void ShowTurning(WindowHandle w, int restoreOld) {
    ShowPreview(w, RotatedFillBounds(Params().defineRect), DrawRotateFill, restoreOld);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

// PlaceRotatedFillRect also sets placeCentre, about which DrawRotateFillPlaced turns the pattern;
// as an argument it is evaluated before the drawing starts.
void ShowPlaced(WindowHandle w, Point p, int restoreOld) {
    ShowPreview(w, PlaceRotatedFillRect(p.x, p.y), DrawRotateFillPlaced, restoreOld);
}

// The preview of each state at the pointer; a move restores under the old one first.
void FollowPointer(WindowHandle w, Point p, int restoreOld) {
    if (g_ToolState == kPickCentre)
        ShowPreview(w, PlaceRectAtDragPoint(p.x, p.y, 0), DrawUpright, restoreOld);
    if (g_ToolState == kFixAngle) {
        SetRotateFillAngle(p.x, p.y, StepMode());
        ShowTurning(w, restoreOld);
    }
    if (g_ToolState == kPlace) ShowPlaced(w, p, restoreOld);
}

// The two centres: the defining one of the inclusive copy, the source one of the exclusive
// frame, so an even size puts them a pixel apart.
void DefineAt(Rect r) {
    RotateFillParams& p = Params();
    p.defineRect = r;
    // For a frame from 10 to 20 (exclusive) and a copy picked on the same spot, 10 to 19
    // (inclusive), the defining centre is 29 / 2 = 14 and the source centre 30 / 2 = 15. With an
    // odd width, 10 to 21 and 10 to 20, both are 15.
    p.defineCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const Rect& f = g_FrameRect;
    p.sourceCentre = {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
}

// Reached by the click that fixes the angle and by a typed angle. fixedRotatedBounds gives
// PlaceRotatedFillRect its size, so it has to be taken after the final angle is set and before the
// first placed preview.
void StartPlacing() {
    Params().fixedRotatedBounds = RotatedFillBounds(Params().defineRect);
    SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
    SendToolState(kPlace, 3, LPARAM(PlacingPanel()));
}

void PickCentre(Point p) {
    // A click before any move places the copy at the click.
    if (Params().previewRect.left == -1) Params().previewRect = PlaceRectAtDragPoint(p.x, p.y, 0);
    // The rectangle last shown becomes defineRect, which is both the copy that gets turned and the
    // grid the pattern is tiled on.
    DefineAt(Params().previewRect);
    SendToolState(kFixAngle, 3, LPARAM(RotateFillPanelProc));
}

int InsideImage(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < g_ImageWidth && p.y < g_ImageHeight;
}

void FillAt(WindowHandle w, Point p) {
    // A click outside the image has no pixel to start the region from, so it changes nothing, not
    // even the undo state.
    if (!InsideImage(p)) return;
    const Rect& f = g_FrameRect;
    // The fill reads its pattern from the undo copy, so it never reads pixels it painted.
    // Its rows are saved for undo, which in the knit modes copies the stitch and value planes
    // too.
    BackupImageRect(f.left, f.top, f.right, f.bottom);
    RotateFillParams& rp = Params();
    // Called before the fill for its side effect too: it sets placeCentre, the point about which
    // the fill turns the pattern.
    Rect placed = PlaceRotatedFillRect(p.x, p.y);
    Rect traced;
    auto fill = s_HalfDrop ? HalfDropRotateFillRegion : RotateFillRegion;
    // The frame's right and bottom are exclusive, so 1 is taken off each to hand over an inclusive
    // rectangle. defineRect is inclusive already.
    int filled = fill(p.x, p.y, {f.left, f.top, f.right - 1, f.bottom - 1}, rp.defineRect, &traced);
    // The region may overlap the frame the copy is turned from.
    ForgetRotateFillPlacedCopy();
    if (!filled) {
        UndoFailedFill(traced);
        // Without a last fill, Set Position refuses to start.
        g_LastFillRect.left = -1;
        return;
    }
    rp.fillPosition = rp.placeCentre;
    // Only the ordinary tool records its fill for sliding; the half-drop tool keeps no mask to
    // tell which pixels belong to it.
    if (!s_HalfDrop) g_LastFillRect = FillRectToImageRect(traced);
    RefreshImageRect(w, g_VisibleRect);
    // The preview is taken off at the place just filled, so the new pixels show. The stored
    // rectangle stays for the next move to restore under.
    rp.previewRect = placed;
    HidePreview(w);
    // Stored only after a successful fill, so Last Centre and Mirror Rotate reuse an angle that
    // was really painted.
    rp.lastSin = rp.sinAngle;
    rp.lastCos = rp.cosAngle;
}

int InLastFill(Point p) {
    // These tests guard the lookup below: the mask may be null, and a point outside the image
    // would index beyond it.
    if (g_LastFillRect.left == -1 || !g_FillMaskPlane || !InsideImage(p)) return 0;
    return g_FillMaskPlane[ImagePixelIndex(p.x, p.y)] == 1;
}

// While the pointer is off the filled region the pattern stays where it last was. Inside it, the
// drag point is hung at the pointer and the resulting centre becomes fillPosition; the refresh
// then redraws the view with it.
void PositionAt(WindowHandle w, Point p) {
    if (!InLastFill(p)) return;
    RotateFillParams& rp = Params();
    rp.pointerPoint = p;
    rp.previewRect = PlaceRotatedFillRect(p.x, p.y);
    rp.fillPosition = rp.placeCentre;
    RefreshImageRect(w, g_VisibleRect);
}

// Undoes what Set Position switched on: the overlay mode, the pressed button and the cursor. The
// tool goes back to placing, so further fills can follow.
void LeavePositionMode() {
    g_OverlayMode = 1;
    Sub(kRotateFillPositionRecord).state = 0;
    if (g_hFunctionStatusArea) InvalidateRect(g_hFunctionStatusArea, nullptr, false);
    SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
    SendToolState(kPlace, 2);
    RedrawViewInPlace();
}

// A click outside the last fill is ignored and positioning goes on. The repaint changes image
// pixels, possibly inside the frame, so the kept copy has to be dropped after it.
void CommitPosition(Point p) {
    if (!InLastFill(p)) return;
    RepaintRotatedFillAtPosition(g_LastFillRect);
    ForgetRotateFillPlacedCopy();
    LeavePositionMode();
}

// The last fill can be slid only while its undo level is the current one.
void ForgetLastFill() {
    // Positioning is left first, since it has no meaning once the rectangle is marked as gone.
    if (g_ToolState == kPosition) LeavePositionMode();
    g_LastFillRect.left = -1;
}

// The handlers move the tool to another state, so the returns keep one click from running two
// steps.
void OnLeftDown(WindowHandle w, Point p) {
    if (g_ToolState == kPickCentre) return PickCentre(p);
    if (g_ToolState == kFixAngle) {
        // The angle is taken again from the click itself, so it is right even if no move came
        // before it.
        SetRotateFillAngle(p.x, p.y, StepMode());
        return StartPlacing();
    }
    if (g_ToolState == kPlace) return FillAt(w, p);
    if (g_ToolState == kPosition) CommitPosition(p);
}

void NextDragPoint(WindowHandle w) {
    if (g_ToolState != kPlace && g_ToolState != kPosition) return;
    RotateFillParams& rp = Params();
    rp.dragPoint = (rp.dragPoint + 1) % kDragPointCount;
    Point p;
    // The message carries no position, so the pointer is asked for. Without one the new drag point
    // is kept and shows at the next move.
    if (!CursorImagePoint(w, &p)) return;
    if (g_ToolState == kPlace) {
        rp.pointerPoint = p;
        ShowPlaced(w, p, 1);
    }
    if (g_ToolState == kPosition) PositionAt(w, p);
}

// Goes back to picking the centre from either state, not one state at a time. The bucket cursor is
// set only on entering kPlace, so only that state has to put the arrow back.
void OnBackStep(WindowHandle w) {
    if (g_ToolState != kFixAngle && g_ToolState != kPlace) return;
    HidePreview(w);
    // Nothing is on screen now, and the next upright copy must have the frame's size.
    Params().previewRect = kNone;
    if (g_ToolState == kPlace) SendToMain(UM_SET_TOOL_CURSOR, kArrowCursor, 0);
    SendToolState(kPickCentre, 1);
}

void OnStart() {
    // Without a frame there is no pattern, so the command ends itself before anything is set up.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    RotateFillParams& rp = Params();
    rp.previewRect = kNone;
    g_LastFillRect.left = -1;
    rp.dragPoint = 0;
    ForgetRotateFillPlacedCopy();
    // The half-drop strip tiles in the shift mode it finds.
    if (!s_HalfDrop) {
        // The two toggles and g_PatternShiftMode are cleared together, because the buttons must
        // agree with the mode.
        Sub(kRotateFillShiftRecord).state = Sub(kRotateFillDropRecord).state = 0;
        Sub(kRotateFillPositionRecord).state = 0;
        g_PatternShiftMode = 0;
        // One byte for each image pixel; InLastFill looks for the value 1 in it. A failed
        // allocation leaves it null, which InLastFill takes as no fill. OnEnd frees it.
        g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    }
    SendToolState(kPickCentre, 1);
}

void OnEnd(WindowHandle w) {
    // The preview must come off before its rectangle is forgotten.
    if (g_ToolState >= kPickCentre && g_ToolState <= kPlace) HidePreview(w);
    Params().previewRect = kNone;
    FreeToolPreviewBuffer();
    FreeRotateFillPlacedCopy();
    FreeBlock(g_FillMaskPlane);
    // Cleared so that InLastFill can't read the freed block.
    g_FillMaskPlane = nullptr;
    g_LastFillRect.left = -1;
    g_OverlayMode = 1;
    SendToMain(UM_SET_TOOL_CURSOR, kArrowCursor, 0);
    RedrawViewInPlace();
}

// The frame's size centred in the view, for a Last Angle before the pointer came in.
Rect FrameRectCentredInView() {
    const Rect& v = g_VisibleRect;
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    int32_t left = (v.left + v.right) / 2 - w / 2, top = (v.top + v.bottom) / 2 - h / 2;
    // The size comes from the exclusive frame and the result is inclusive. A frame 10 wide in a
    // view from 0 to 99 gets left 49 - 5 = 44 and right 44 + 10 - 1 = 53.
    return {left, top, left + w - 1, top + h - 1};
}

// Takes the sine as an argument because a mirrored turn differs only there: -sin with the same
// cosine is the opposite angle. It can skip the picking and fixing steps and go straight to
// placing.
void ApplyLastAngle(double sine) {
    RotateFillParams& rp = Params();
    if (!g_hDrawArea || g_ToolState < kPickCentre || g_ToolState > kPosition) return;
    if (g_ToolState == kPosition) {
        SendToolState(kPlace, 3, LPARAM(PlacingPanel()));
        return;
    }
    if (g_ToolState == kPickCentre) {
        // The rectangle last previewed serves as the chosen copy; only without one is the view's
        // centre used.
        if (rp.previewRect.left == -1) rp.previewRect = FrameRectCentredInView();
        DefineAt(rp.previewRect);
    }
    rp.sinAngle = sine;
    rp.cosAngle = rp.lastCos;
    // Must follow the new sine and cosine and precede PlaceRotatedFillRect, which takes its size
    // from here.
    rp.fixedRotatedBounds = RotatedFillBounds(rp.defineRect);
    HidePreview(g_hDrawArea);
    // When already placing, the copy is redrawn at the last pointer position with the new angle.
    // From the two earlier states it appears about defineCentre until the pointer moves.
    if (g_ToolState == kPlace) {
        rp.previewRect = PlaceRotatedFillRect(rp.pointerPoint.x, rp.pointerPoint.y);
        DrawRotateFillPlaced(g_hDrawArea, rp.previewRect);
    } else {
        SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
        rp.previewRect = RotatedFillBounds(rp.defineRect);
        DrawRotateFill(g_hDrawArea, rp.previewRect);
    }
    SendToolState(kPlace, 3, LPARAM(PlacingPanel()));
}

// Turns one of the two tiling toggles on or off; on turns the other off. The open placing
// panel is swapped for the one of the new mode.
void ToggleShift(int record, int other, int32_t mode) {
    CommandRecord& r = Sub(record);
    r.state = !r.state;
    if (r.state) Sub(other).state = 0;
    // With Half Drop on (mode 2), pressing Horizontal Shift gives mode 1 and releases the other
    // button; pressing it again gives mode 0. The mode has to be set before the next line, where
    // RotateFillPlacingPanel reads it.
    g_PatternShiftMode = r.state ? mode : 0;
    if (g_ToolState == kPlace) SendToolState(kPlace, 3, LPARAM(RotateFillPlacingPanel()));
    RedrawViewInPlace();
}

LRESULT RotateFillMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int placing = g_ToolState >= kPickCentre && g_ToolState <= kPlace;
    switch (message) {
    case UM_COMMAND_START:
        return OnStart(), 0;
    case UM_COMMAND_END:
        return OnEnd(window), 0;
    case WM_MOUSEMOVE: {
        if (placing) HintForState();
        // The right button alone pans a zoomed view.
        if ((wParam & (MK_LBUTTON | MK_RBUTTON)) == MK_RBUTTON) return 0;
        Point p = MouseImagePoint(window, lParam);
        if (g_ToolState == kPosition) return PositionAt(window, p), 0;
        if (!placing) return 0;
        Params().pointerPoint = p;
        FollowPointer(window, p, 1);
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnLeftDown(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        // The preview is off the screen while the right button pans, so the view moves without it.
        if (placing) HidePreview(window);
        return 0;
    case WM_RBUTTONUP:
        // Nothing is on screen after the right button went down, so the old rectangle isn't
        // restored; after panning it may no longer match the view.
        if (placing) FollowPointer(window, MouseImagePoint(window, lParam), 0);
        return 0;
    case UM_TOOL_BACKSTEP:
        return OnBackStep(window), 0;
    case UM_TOOL_NEXT_POINT:
        return NextDragPoint(window), 0;
    case UM_UNDO:
    case UM_REDO:
        // Comes before the image changes back.
        ForgetRotateFillPlacedCopy();
        return ForgetLastFill(), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

LRESULT RotateFillCmdProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Set on every message, so the shared functions know which strip they serve. Sub-commands that
    // call ApplyLastAngle directly rely on the value left by the tool's latest message.
    s_HalfDrop = false;
    return RotateFillMessage(window, message, wParam, lParam);
}

LRESULT HalfDropRotateFillCmdProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    s_HalfDrop = true;
    return RotateFillMessage(window, message, wParam, lParam);
}

// Modes 1 and 2 have a percentage to type; any other mode shows the drag point indicator alone.
WindowProc RotateFillPlacingPanel() {
    return g_PatternShiftMode == 1 || g_PatternShiftMode == 2 ? RotateFillShiftPanelProc
                                                              : DragPointIndicatorProc;
}

void ApplyTypedRotateFillAngle(double degrees) {
    RotateFillParams& rp = Params();
    rp.angleDegrees = degrees;
    // The factor is pi / 180: 30 degrees gives a sine of 0.5 and a cosine of about 0.866. The rest
    // is the same as after a click that fixes the angle.
    rp.sinAngle = std::sin(degrees * 0.017453292519444445);
    rp.cosAngle = std::cos(degrees * 0.017453292519444445);
    StartPlacing();
}

void RotateFillBackStepCmd() {
    Sub(kRotateFillBackStepRecord).state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

// Despite the name it brings back the last completed fill's angle, not a centre.
void RotateFillLastCentreCmd() {
    Sub(kRotateFillLastAngleRecord).state = 0;
    ApplyLastAngle(Params().lastSin);
}

// lastSin itself isn't changed, so after a fill at 30 degrees each press gives -30. Only once a
// fill at -30 is completed does the next press give 30.
void RotateFillMirrorRotateCmd() {
    Sub(kRotateFillMirrorRecord).state = 0;
    ApplyLastAngle(-Params().lastSin);
}

// Affects the next pointer move or click; an angle already fixed stays as it is.
void RotateFillRotateStepCmd() {
    CommandRecord& r = Sub(kRotateFillStepRecord);
    r.state = !r.state;
}

void RotateFillHorizontalShiftCmd() {
    ToggleShift(kRotateFillShiftRecord, kRotateFillDropRecord, 1);
}

void RotateFillHalfDropCmd() {
    ToggleShift(kRotateFillDropRecord, kRotateFillShiftRecord, 2);
}

void RotateFillSetPositionCmd() {
    // Already positioning: the button stays pressed until the position is committed.
    if (g_ToolProc == RotateFillCmdProc && g_ToolState == kPosition) return;
    // Sliding needs a recorded fill and the ordinary tool in its placing state. Otherwise the
    // button is released and nothing else changes.
    if (g_LastFillRect.left == -1 || g_ToolProc != RotateFillCmdProc || g_ToolState != kPlace) {
        Sub(kRotateFillPositionRecord).state = 0;
        return;
    }
    // The floating preview comes off before the mode changes, since positioning shows the pattern
    // moving inside the fill instead.
    HidePreview(g_hDrawArea);
    g_OverlayMode = 12;
    SendToMain(UM_SET_TOOL_CURSOR, kPositionCursor, 0);
    SendToolState(kPosition, 2);
    RedrawViewInPlace();
}

// The handlers of the self-toggling records flip their own state, while the immediate ones clear
// theirs. Set Position is the exception: it clears its state only when refused, and otherwise
// LeavePositionMode does so.
void FillRotateFillCmdSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kRotateFillBackStepRecord], 973, 517, "BACKSTEP", "BACKSTEP",
                     kKindImmediate, 0, 0, 0, HandlerAction(RotateFillBackStepCmd));
    SetCommandRecord(&t[kRotateFillLastAngleRecord], 974, 518, "LastCentre", "LastCentre",
                     kKindImmediate, 0, 0, 0, HandlerAction(RotateFillLastCentreCmd));
    SetCommandRecord(&t[kRotateFillStepRecord], 975, 519, "RotateStep", "RotateStep",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(RotateFillRotateStepCmd));
    SetCommandRecord(&t[kRotateFillShiftRecord], 779, 668, "HorizontalShift", "HorizontalShift",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(RotateFillHorizontalShiftCmd));
    SetCommandRecord(&t[kRotateFillDropRecord], 780, 669, "HalfDrop", "HalfDrop", kKindSelfToggling,
                     0, 0, 0, HandlerAction(RotateFillHalfDropCmd));
    SetCommandRecord(&t[kRotateFillMirrorRecord], 1185, 728, "MirrorRotate", "MirrorRotate",
                     kKindImmediate, 0, 0, 0, HandlerAction(RotateFillMirrorRotateCmd));
    SetCommandRecord(&t[kRotateFillPositionRecord], 1380, 0, "SetPosition", "SetPosition",
                     kKindImmediate, 0, 0, 0, HandlerAction(RotateFillSetPositionCmd));
}

// The half-drop strip has its own records, so it needs its own handlers to clear them; the action
// behind them is shared with the ordinary strip.
void HalfDropRotateFillBackStepCmd() {
    HalfDropRotateFillSubCommands[kHalfDropRotateFillBackStepRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void HalfDropRotateFillLastCentreCmd() {
    HalfDropRotateFillSubCommands[kHalfDropRotateFillLastAngleRecord].state = 0;
    ApplyLastAngle(Params().lastSin);
}

void HalfDropRotateFillRotateStepCmd() {
    CommandRecord& r = HalfDropRotateFillSubCommands[kHalfDropRotateFillStepRecord];
    r.state = !r.state;
}

void FillHalfDropRotateFillSubCommands(CommandRecord* t) {
    // Slot 0 is the tool itself, the entry that starts HalfDropRotateFillCmdProc. The strip has no
    // shift, drop, mirror or position buttons.
    SetCommandRecord(&t[0], 1055, 599, "RotateFillCmd", "RotateFillCmd", kKindImmediate, 0, 0, 0,
                     ToolAction(HalfDropRotateFillCmdProc));
    SetCommandRecord(&t[kHalfDropRotateFillBackStepRecord], 973, 517, "BACKSTEP", "BACKSTEP",
                     kKindImmediate, 0, 0, 0, HandlerAction(HalfDropRotateFillBackStepCmd));
    SetCommandRecord(&t[kHalfDropRotateFillLastAngleRecord], 974, 518, "LastCentre", "LastCentre",
                     kKindImmediate, 0, 0, 0, HandlerAction(HalfDropRotateFillLastCentreCmd));
    SetCommandRecord(&t[kHalfDropRotateFillStepRecord], 975, 519, "RotateStep", "RotateStep",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(HalfDropRotateFillRotateStepCmd));
}

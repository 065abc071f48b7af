/*
 * Drives the Pattern Fill command from start to end. Starting needs a frame, builds the pattern
 * and allocates the mask of painted pixels; ending frees both. In between, g_ToolState is either
 * placing, where the preview follows the pointer and a click fills, or positioning, where the last
 * fill slides with the pointer until a click commits it. Positioning needs a successful fill
 * first, and undo or redo ends it. The multi-single toggle ends the command, changes g_ToolProc
 * and starts it again.
 */
#include "fill/pattern_fill_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/floating_render.h"
#include "fill/fill_engine.h"
#include "fill/multi_single_fill.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_map.h"
#include "fill/pattern_preview.h"
#include "frame/drag_placement.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

SubCommandTable<5> PFillSubCommands;
int32_t g_PatternShiftMode = 0;
double g_PatternShiftPercent = 50.0;
double g_PatternDropPercent = 50.0;

namespace {

constexpr int kPaintBucketCursor = 1, kPositionCursor = 3;
constexpr int32_t kPlacing = 1, kPositioning = 2;

CommandRecord& Sub(int record) {
    return PFillSubCommands[record];
}

Rect PatternRect() {
    // The source rectangle is exclusive and the fills take inclusive ones: a 10 x 8 pattern gives
    // {0, 0, 9, 7}.
    return {0, 0, g_FloatSourceRect.right - 1, g_FloatSourceRect.bottom - 1};
}

Rect PlaceAt(Point p) {
    return PlaceFloatingRectAtDragPoint(p.x, p.y, g_PatternDragPoint);
}

void MovePreviewTo(WindowHandle window, Point p) {
    // Kept so that the preview can be put back here later without a mouse event, after panning or
    // a rebuild.
    g_PatternPointer = p;
    MovePatternPreview(window, &g_PatternPlaceRect, PlaceAt(p), DrawFloatingImage);
}

int InsideImage(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < g_ImageWidth && p.y < g_ImageHeight;
}

int InLastFill(Point p) {
    // Both tests must pass before the mask is read, because the point is turned straight into an
    // index.
    if (g_LastFillRect.left == -1 || !InsideImage(p)) return 0;
    size_t row = size_t(g_ImageHeight - 1 - p.y);
    return g_FillMaskPlane[row * size_t(g_ImageWidth) + size_t(p.x)] != 0;
}

// The last fill slides with the pointer while it stays over the filled area.
void PositionAt(WindowHandle window, Point p) {
    if (!InLastFill(p)) return;
    g_PatternPointer = p;
    // Only the placement changes here. The image keeps its filled pixels until CommitPosition,
    // while PatternPositionPixel works out what is shown.
    g_PatternPlaceRect = g_PatternPositionRect = PlaceAt(p);
    RefreshImageRect(window, g_VisibleRect);
}

void LeavePositionMode() {
    // Reset before the redraw, so that PatternPositionShown answers 0 and the view shows the image
    // itself again.
    g_OverlayMode = 1;
    Sub(kPFillSetPositionRecord).state = 0;
    if (g_hFunctionStatusArea) InvalidateRect(g_hFunctionStatusArea, nullptr, false);
    SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
    SendToolState(kPlacing, 2);
    RedrawViewInPlace();
}

void CommitPosition(Point p) {
    if (!InLastFill(p)) return;
    // Uses the placement left by the last PositionAt. The clicked point decides only whether the
    // click counts; it does not move the pattern.
    RepaintPatternFillAtPosition(g_LastFillRect);
    LeavePositionMode();
}

// The last fill can be slid only while its undo level is the current one.
void ForgetLastFill() {
    if (g_ToolState == kPositioning) LeavePositionMode();
    // With left at -1, PFillSetPositionCmd refuses to start as well.
    g_LastFillRect.left = -1;
}

void FillAt(WindowHandle window, Point p) {
    if (!InsideImage(p)) return;
    g_PatternPointer = p;
    // The preview's old place is saved because the next line overwrites it, and the preview still
    // has to be hidden there after the fill.
    Rect shown = g_PatternPlaceRect;
    g_PatternPlaceRect = PlaceAt(p);
    // Must precede the fill, which takes the pre-fill pixels from the undo copy.
    TakeUndoSnapshot(1);
    Rect traced;
    if (!PatternFillRegion(p.x, p.y, PatternRect(), g_PatternPlaceRect, &traced)) {
        // After a stop the mask may already hold marks of the unfinished fill, so the earlier fill
        // can no longer be slid and is forgotten.
        UndoFailedFill(traced);
        g_LastFillRect.left = -1;
        return;
    }
    if (traced.left == -1) return;
    // The placement and the rectangle are stored together, as the position mode needs both. The
    // rectangle changes from storage rows to image rows.
    g_PatternPositionRect = g_PatternPlaceRect;
    g_LastFillRect = FillRectToImageRect(traced);
    RefreshImageRect(window, g_VisibleRect);
    HidePatternPreview(window, shown);
}

void NextDragPoint(WindowHandle window) {
    // Steps through the drag points and wraps to 0 after the last. If the pointer has no image
    // point, the new one takes effect at the next move.
    g_PatternDragPoint = (g_PatternDragPoint + 1) % kDragPointCount;
    Point p;
    if (!CursorImagePoint(window, &p)) return;
    if (g_ToolState == kPlacing) MovePreviewTo(window, p);
    if (g_ToolState == kPositioning) PositionAt(window, p);
}

LRESULT Start() {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        // The command asks to be ended before anything is allocated. End copes with that, since
        // FreePattern accepts an empty pattern.
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    }
    g_PatternDragPoint = 0;
    g_PatternPlaceRect.left = g_PatternPositionRect.left = -1;
    g_PatternPointer = {0, 0};
    Sub(kPFillHorizontalShiftRecord).state = Sub(kPFillHalfDropRecord).state = 0;
    Sub(kPFillSetPositionRecord).state = 0;
    g_PatternShiftMode = 0;
    // Right and bottom of this rectangle are the pattern's width and height, which PatternRect
    // relies on.
    g_FloatSourceRect = BuildPatternFromFrame();
    g_LastFillRect.left = -1;
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
    SendToolState(kPlacing, 3, LPARAM(PFillPanelProc));
    return 0;
}

LRESULT End() {
    FreePattern();
    FreeBlock(g_FillMaskPlane);
    g_FillMaskPlane = nullptr;
    g_LastFillRect.left = -1;
    g_OverlayMode = 1;
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
    RedrawViewInPlace();
    return 0;
}

// Turns one of the two tiling toggles on or off; on turns the other off.
void ToggleShift(int record, int other, int32_t mode) {
    CommandRecord& r = Sub(record);
    r.state = !r.state;
    if (r.state) Sub(other).state = 0;
    // At most one toggle is on, so the mode is 1, 2 or 0. With half drop on (2), pressing
    // HorizontalShift gives 1, and pressing it again gives 0. The running procedure is not swapped
    // here.
    g_PatternShiftMode = r.state ? mode : 0;
    RedrawViewInPlace();
}

WindowProc ChosenProcedure() {
    int shifted = Sub(kPFillHorizontalShiftRecord).state || Sub(kPFillHalfDropRecord).state;
    if (Sub(kPFillMultiToSingleRecord).state)
        return shifted ? MultiSingleHalfDropPFillProc : MultiSinglePFillProc;
    return shifted ? HalfDropPFillProc : PFillProc;
}

} // namespace

void FillPFillSubCommands(CommandRecord* t) {
    // The handlers of the self-toggling records flip the state themselves. SetPosition is
    // immediate: its handler starts a mode and only ever clears its state.
    SetCommandRecord(&t[kPFillMultiToSingleRecord], 966, 510, "MultiToSingle", "MultiToSingle",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(PFillMultiToSingleCmd));
    SetCommandRecord(&t[kPFillHorizontalShiftRecord], 779, 668, "HorizontalShift",
                     "HorizontalShift", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(PFillHorizontalShiftCmd));
    SetCommandRecord(&t[kPFillHalfDropRecord], 780, 669, "HalfDrop", "HalfDrop", kKindSelfToggling,
                     0, 0, 0, HandlerAction(PFillHalfDropCmd));
    SetCommandRecord(&t[kPFillDiagonalsRecord], 789, 377, "DiagonalsOn", "DiagonalsOn",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(PFillDiagonalsOnCmd));
    SetCommandRecord(&t[kPFillSetPositionRecord], 1380, 0, "SetPosition", "SetPosition",
                     kKindImmediate, 0, 0, 0, HandlerAction(PFillSetPositionCmd));
}

int32_t PatternFillDiagonalsOn() {
    return Sub(kPFillDiagonalsRecord).state;
}

LRESULT PFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return Start();
    case UM_COMMAND_END:
        return End();
    case WM_MOUSEMOVE: {
        // The right button alone means panning. With the left button down too, the move is handled
        // as usual.
        if ((wParam & (MK_LBUTTON | MK_RBUTTON)) == MK_RBUTTON) return 0; // panning
        Point p = MouseImagePoint(window, lParam);
        if (g_ToolState == kPlacing) MovePreviewTo(window, p);
        if (g_ToolState == kPositioning) PositionAt(window, p);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        Point p = MouseImagePoint(window, lParam);
        if (g_ToolState == kPlacing) return FillAt(window, p), 0;
        if (g_ToolState == kPositioning) CommitPosition(p);
        return 0;
    }
    case WM_RBUTTONDOWN:
        if (g_ToolState == kPlacing) HidePatternPreview(window, g_PatternPlaceRect);
        return 0;
    case WM_RBUTTONUP:
        // Moves made while panning were skipped, so g_PatternPointer still holds the place from
        // before, and the preview returns there.
        if (g_ToolState == kPlacing)
            ShowPatternPreview(window, &g_PatternPlaceRect, PlaceAt(g_PatternPointer),
                               DrawFloatingImage);
        return 0;
    case UM_TOOL_NEXT_POINT:
        NextDragPoint(window);
        return 0;
    case UM_UNDO:
    case UM_REDO:
        ForgetLastFill();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PFillMultiToSingleCmd() {
    // The end message goes out before g_ToolProc changes, so the procedure that started the
    // command also cleans up after it. The toggle is flipped before ChosenProcedure reads it.
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    CommandRecord& toggle = Sub(kPFillMultiToSingleRecord);
    toggle.state = !toggle.state;
    g_ToolProc = ChosenProcedure();
    SendMessage(g_hDrawArea, UM_COMMAND_START, 1, 0);
}

void PFillHorizontalShiftCmd() {
    ToggleShift(kPFillHorizontalShiftRecord, kPFillHalfDropRecord, 1);
}

void PFillHalfDropCmd() {
    ToggleShift(kPFillHalfDropRecord, kPFillHorizontalShiftRecord, 2);
}

void PFillDiagonalsOnCmd() {
    CommandRecord& r = Sub(kPFillDiagonalsRecord);
    r.state = !r.state;
}

void PFillSetPositionCmd() {
    // Sliding needs a last fill and works under PFillProc alone; otherwise the button's state is
    // cleared again.
    if (g_LastFillRect.left == -1 || g_ToolProc != PFillProc) {
        Sub(kPFillSetPositionRecord).state = 0;
        return;
    }
    // The pointer preview goes before overlay mode 11 takes over the display.
    HidePatternPreview(g_hDrawArea, g_PatternPlaceRect);
    g_OverlayMode = 11;
    SendToMain(UM_SET_TOOL_CURSOR, kPositionCursor, 0);
    SendToolState(kPositioning, 2);
    RedrawViewInPlace();
}

void RebuildPatternPreview() {
    g_FloatSourceRect = BuildPatternFromFrame();
    // The last fill's placement takes the pattern's new size, so the mapping stays inside it.
    Rect& q = g_PatternPositionRect;
    // The top left corner stays. A placement at (10, 5) with a new 40 x 20 pattern ends at (49,
    // 24), inclusive.
    if (q.left != -1)
        q = {q.left, q.top, q.left + g_FloatSourceRect.right - 1,
             q.top + g_FloatSourceRect.bottom - 1};
    // In position mode the refresh shows the last fill with the new pattern, and there is no
    // pointer preview to move.
    if (g_ToolState == kPositioning) {
        RefreshImageRect(g_hDrawArea, g_VisibleRect);
        return;
    }
    if (g_PatternPlaceRect.left == -1) return;
    MovePatternPreview(g_hDrawArea, &g_PatternPlaceRect, PlaceAt(g_PatternPointer),
                       DrawFloatingImage);
}

int SetPatternResizePercent(int32_t percent) {
    int32_t w, h;
    // The size is needed only for the test. The percent is stored after it passes, so a refused
    // value leaves the old one in force.
    if (!PatternSizeAtPercent(percent, &w, &h)) return Beep(), 0;
    g_PatternResizePercent = percent;
    return 1;
}

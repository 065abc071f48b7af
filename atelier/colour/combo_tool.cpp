/*
 * Runs the combo tool in two states. While browsing, a click toggles the base colour under it and
 * arrow keys step through the combos; while floating, a rendered copy of the current combo follows
 * the mouse until a click composites it. CpCurComboCmd leads from browsing to floating and PutDown
 * leads back, switching the overlay mode between 4 and 1 on the way. Start and End bracket the
 * run, opening and closing the selection window, while the base and its combos outlive it.
 */
#include "colour/combo_tool.h"

#include "colour/combo_generator.h"
#include "colour/float_follow.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "frame/frame_messages.h"
#include "knit/knit_pattern_file.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

SubCommandTable<4> ClrComSubCommands;
CommandRecord g_ClrComRecord = {
    919, 0, nullptr, {}, "CLRCOM", "CLRCOM", kKindTool, 0, 4, 0, TableAction(ClrComSubCommands)};

namespace {

constexpr int kTextCycling = 1147, kTextNoBase = 27;
// Slots in ClrComSubCommands; slot 0 is the tool itself. The generator's commands pass 1 to 3 as
// literals to ComboButtonRelease, so a renumbering must reach them too.
constexpr int kGetPatRecord = 1, kAutoRecord = 2, kKeepRecord = 3, kPasteRecord = 4;
// Values compared with g_ToolState and sent in the low word of UM_TOOL_STATE.
constexpr int32_t kBrowsing = 1, kFloating = 2;

void RedrawFromOrigin() {
    SendToMain(UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

void Start() {
    // The overlay is filled before its mode is set and the view redrawn. Without a base its
    // rectangle is all -1.
    SetComboOverlay();
    g_ComboState.direction = 1;
    g_OverlayMode = 4;
    g_ZoomLevel = 0;
    RedrawFromOrigin();
    g_ComboState.hSelection = RegisterComboColourSelectionClass(g_hMainWindow);
    SendToMain(UM_TOOL_STATE, MakeLParam(kBrowsing, 3), LPARAM(ComboPanelProc));
}

void End() {
    ComboState& s = g_ComboState;
    s.cycling = 0;
    ClrComSubCommands[kAutoRecord].state = 0;
    // A picture still floating when the tool ends is discarded, not composited.
    if (g_ToolState == kFloating) FreeFloatingImage(1);
    if (s.hSelection) DestroyWindow(s.hSelection);
    // Cleared because the generator tests this handle before it invalidates the window.
    s.hSelection = nullptr;
    g_OverlayMode = 1;
    RedrawFromOrigin();
}

// The participating flag of the base index under the image point.
void ToggleUnderPoint(Point p) {
    const Rect& r = g_OverlayRect;
    const ComboBase& b = g_ComboBase;
    if (!b.indexPlane || r.left == -1 || !PointInRect(r, p)) return;
    // Turns a top-down image row into a bottom-up plane row: with top 50 and height 100, y = 50
    // gives row 99 and y = 149 gives row 0.
    int32_t row = r.top - p.y - 1 + b.height;
    int index = b.indexPlane[size_t(row) * size_t(b.width) + size_t(p.x - r.left)];
    g_ComboState.participates[index] = !g_ComboState.participates[index];
    // The flag changes which positions and items exist, so the combos are renumbered with the
    // shown colouring as combo 0.
    RecountCombos();
    if (g_ComboState.hSelection) InvalidateRect(g_ComboState.hSelection, nullptr, true);
}

void PutDown() {
    Rect& r = g_ComboState.floatRect;
    // Left is -1 until the float has been drawn, so a click before that has no place to put it and
    // is ignored.
    if (r.left == -1) return;
    CompositeFloatingImage(r.left, r.top, r.right, r.bottom, 0);
    // The floating knit planes are copies; the base keeps its own.
    FreeFloatingImage(1);
    g_OverlayMode = 4;
    RedrawViewInPlace();
    SendToMain(UM_TOOL_STATE, MakeLParam(kBrowsing, 2), 0);
}

Point ImagePoint(WindowHandle window, LPARAM lParam) {
    return WindowToImagePoint(window, PointX(lParam), PointY(lParam));
}

void NextDragPoint(WindowHandle window) {
    ComboState& s = g_ComboState;
    // Steps through points 0 to 4. The new point is stored even when the cursor is outside and
    // then applies at the next move.
    s.dragPoint = (s.dragPoint + 1) % 5;
    Point p;
    if (CursorImagePointInside(window, &p))
        FollowFloatToPoint(window, &s.floatRect, p, s.dragPoint, 0);
}

LRESULT Key(WPARAM key) {
    ComboState& s = g_ComboState;
    // Up and Down jump a tenth of the combos, 6 of 60, and at least one when there are fewer than
    // ten.
    int32_t tenth = std::max(s.comboCount / 10, 1);
    switch (key) {
    case VK_LEFT:
        ShowPreviousCombo(1), s.direction = 0;
        return -1;
    case VK_UP:
        ShowPreviousCombo(tenth), s.direction = 0;
        return -1;
    case VK_RIGHT:
        ShowNextCombo(1), s.direction = 1;
        return -1;
    case VK_DOWN:
        ShowNextCombo(tenth), s.direction = 1;
        return -1;
    }
    return 0;
}

// The combo upright into a new 24-bit floating bitmap; 0 when it cannot be had.
int RenderComboToFloat() {
    const ComboBase& b = g_ComboBase;
    ImageBuffer picture;
    picture.width = b.width, picture.height = b.height, picture.bitsPerPixel = 24;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    picture.stride = (b.width * 3 + 3) / 4 * 4;
    picture.bits = static_cast<uint8_t*>(std::malloc(size_t(picture.stride) * size_t(b.height)));
    // Failing here leaves the undo state and any earlier float untouched.
    if (!picture.bits) return 0;
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(1);
    // Both are bottom-up, so the bitmap's top row is the index plane's last row.
    for (int32_t y = 0; y < b.height; ++y) {
        const uint8_t* in = b.indexPlane + size_t(y) * size_t(b.width);
        uint8_t* out = picture.bits + size_t(y) * size_t(picture.stride);
        for (int32_t x = 0; x < b.width; ++x, out += 3) {
            // The COLORREF has red in its low byte, while the bitmap stores blue first.
            uint32_t c = b.colourTable[in[x]];
            out[0] = uint8_t(c >> 16), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c);
        }
    }
    SetCursor(cursor);
    // Runs before the assignment, so it acts on the earlier float and not on the new bits, which
    // g_FloatBitmap holds from here on.
    FreeFloatingImage(1);
    g_FloatBitmap = picture;
    return 1;
}

// The base's stitch and value planes float with the picture, as copies, so that no free of
// the read pattern reaches the base's; the read stitch table is empty, since the stitches
// are the drawing's own.
void FloatComboKnitPlanes() {
    const ComboBase& b = g_ComboBase;
    if (!b.knitStitchCopy || !b.knitValueCopy) return;
    size_t n = size_t(b.width) * size_t(b.height);
    auto* stitch = static_cast<uint8_t*>(AllocOrWarn(n, 0));
    // The value plane has two bytes per pixel, the stitch plane one.
    auto* value = static_cast<uint8_t*>(AllocOrWarn(n * 2, 0));
    std::memcpy(stitch, b.knitStitchCopy, n);
    std::memcpy(value, b.knitValueCopy, n * 2);
    g_ReadKnitStitchPlane = stitch;
    g_ReadKnitValuePlane = value;
    g_ReadKnitWidth = b.width;
    g_ReadKnitHeight = b.height;
}

} // namespace

void CpCurComboCmd() {
    ComboButtonRelease release{kPasteRecord};
    if (g_ComboState.cycling) return WarnUiText(kTextCycling);
    if (g_ComboBase.baseCount <= 0) return WarnUiText(kTextNoBase);
    if (g_ToolState == kFloating) FreeFloatingImage(1);
    g_FloatSourceRect = {0, 0, g_ComboBase.width, g_ComboBase.height};
    // Marks the float as not yet drawn; the next mouse move gives it a position.
    g_ComboState.floatRect.left = -1;
    if (!RenderComboToFloat()) return Beep();
    // Must follow the rendering, which frees the earlier floating image before the new planes are
    // set.
    if (KnitWorkMode()) FloatComboKnitPlanes();
    g_OverlayMode = 1;
    g_FloatShapePlane = nullptr;
    RedrawViewInPlace();
    SendToMain(UM_TOOL_STATE, MakeLParam(kFloating, 2), 0);
}

LRESULT ClrComProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    ComboState& s = g_ComboState;
    switch (message) {
    case UM_COMMAND_START:
        return Start(), 0;
    case UM_COMMAND_END:
        return End(), 0;
    case WM_LBUTTONDOWN:
        // Toggling does not change g_ToolState, so one click runs at most one of these two
        // branches.
        if (g_ToolState == kBrowsing) ToggleUnderPoint(ImagePoint(window, lParam));
        if (g_ToolState == kFloating) PutDown();
        return 0;
    case WM_MOUSEMOVE:
        // With the right button down the float stays hidden for panning; releasing the button
        // shows it again at that point.
        if (g_ToolState == kFloating && !(wParam & MK_RBUTTON))
            FollowFloatToPoint(window, &s.floatRect, ImagePoint(window, lParam), s.dragPoint, 1);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kFloating) HideFloatForPan(window, s.floatRect);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kFloating)
            FollowFloatToPoint(window, &s.floatRect, ImagePoint(window, lParam), s.dragPoint, 1);
        return 0;
    case UM_TOOL_NEXT_POINT:
        if (g_ToolState == kFloating) NextDragPoint(window);
        return 0;
    case UM_COLOUR_PICKED:
        if (lParam) AddComboPoolColour(*reinterpret_cast<const uint32_t*>(lParam));
        return 0;
    case UM_TOOL_KEY:
        // Keys step while browsing alone: a floating picture is a rendered copy that a new combo
        // would not recolour.
        return g_ToolState == kBrowsing ? Key(wParam) : 0;
    case UM_UNDO:
        return -1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void FillClrComSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 919, 0, "CLRCOM", "CLRCOM", kKindImmediate, 0, 0, 0,
                     ToolAction(ClrComProc));
    SetCommandRecord(&t[kGetPatRecord], 821, 0, "GetPatCombo", "GetPatCombo", kKindImmediate, 0, 0,
                     0, HandlerAction(GetPatComboCmd));
    SetCommandRecord(&t[kAutoRecord], 819, 0, "AutoCombo", "AutoCombo", kKindImmediate, 0, 0, 0,
                     HandlerAction(AutoComboCmd));
    SetCommandRecord(&t[kKeepRecord], 1095, 0, "KeepCombo", "KeepCombo", kKindImmediate, 0, 0, 0,
                     HandlerAction(KeepComboCmd));
    SetCommandRecord(&t[kPasteRecord], 823, 0, "CpCurCombo", "CpCurCombo", kKindImmediate, 0, 0, 0,
                     HandlerAction(CpCurComboCmd));
}

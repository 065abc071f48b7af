/*
 * Runs a small popup that follows the pointer, filled with the current colour, and hands that
 * colour to whatever lies under the next left click. The window holds the mouse capture from
 * creation to destruction. On the click it asks its owner, by messages carrying a screen point,
 * which target was hit, and then sends that target's message with the colour. Drawing and window
 * helpers for chips and frames are shared through the header.
 */
#include "colour/colour_drag.h"

#include "colour/change_colour.h"
#include "colour/colour_box_area.h"
#include "colour/colour_cards.h"
#include "colour/colour_entry.h"
#include "drawarea/image_buffers.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

namespace {

// What a hit-test message answers when the point is not on its target; Ask gives the same when
// there is no owner.
constexpr LRESULT kNoTarget = -1;

WindowHandle s_Owner = nullptr;

// The message that asks whether a point is on the target, and the one that then delivers the
// colour.
struct DropTarget {
    uint32_t query, notify;
};
// Tried in this order after the chips; the first that answers other than -1 takes the colour.
constexpr DropTarget kDropTargets[] = {
    {UM_HIT_BACKGROUND_SWATCH, UM_SET_BACKGROUND_COLOUR},
    {UM_HIT_TRANSPARENT_SWATCH, UM_SET_TRANSPARENT_COLOUR},
    {UM_TONAL_QUERY, UM_TONAL_NOTIFY},
    {UM_DRAPE_COLOUR_QUERY, UM_DRAPE_COLOUR_NOTIFY},
};

void RegisterColourDragClass() {
    WindowClass cls;
    cls.name = kColourDragClass;
    // Every window keeps its own surface, so what the chip covers needs no saving.
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = ColourDragWndProc;
    cls.cursor = g_hHandCursor;
    cls.background = kUiBackground;
    RegisterWindowClass(cls); // fails when already registered; the class is then used
}

// Shared end of a drop and of Esc: clears the drag state, removes the window and has the colour
// box repainted.
void EndDrag(WindowHandle window) {
    g_DropCurClrRecord.state = 0;
    DestroyWindow(window);
    if (g_hColourBoxArea) InvalidateRect(g_hColourBoxArea, nullptr, true);
}

void CentreOn(WindowHandle window, Point screen) {
    Rect r;
    GetWindowRect(window, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    // The two zeros are a size that SWP_NOSIZE makes the call ignore; only the position changes.
    SetWindowPos(window, nullptr, screen.x - width / 2, screen.y - height / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void Paint(WindowHandle window) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(window, &ps);
    Rect r;
    GetClientRect(window, &r);
    FillColourRect(dc, r.left, r.top, r.right, r.bottom,
                   EntryColourRef(g_CurrentColourEntry.screen));
    EndPaint(window, &ps);
}

LRESULT Ask(uint32_t message, LPARAM screenPoint) {
    return s_Owner ? SendMessage(s_Owner, message, 0, screenPoint) : kNoTarget;
}

void Tell(uint32_t message, WPARAM wParam) {
    // The receiver gets the address of a local copy, so a handler may change g_CurrentColourEntry
    // without altering what it is reading. The address is valid only during the send, so a
    // receiver must copy what it wants to keep.
    ColourEntry copy = g_CurrentColourEntry;
    if (s_Owner) SendMessage(s_Owner, message, wParam, LPARAM(&copy));
}

void Drop(WindowHandle window, LPARAM lParam) {
    Point p = {PointX(lParam), PointY(lParam)};
    // The click arrives relative to the drag window, while the hit tests expect screen
    // coordinates.
    ClientToScreen(window, &p);
    LPARAM at = MakeLParam(p.x, p.y);
    LRESULT chip = Ask(UM_COLOURBOX_HIT_TEST, at);
    if (chip != kNoTarget) {
        // The low word is 1 and the high word is the chip number that the hit test answered.
        Tell(UM_COLOURBOX_STORE_COLOURS, MakeWParam(1, int(chip)));
    } else {
        for (const DropTarget& target : kDropTargets) {
            if (Ask(target.query, at) == kNoTarget) continue;
            // Must come before the notify below: the replacement looks for the old background
            // colour, which g_BackgroundColour still holds at this point.
            if (target.query == UM_HIT_BACKGROUND_SWATCH)
                ReplaceColourInImage(g_BackgroundColour,
                                     EntryColourRef(g_CurrentColourEntry.screen));
            Tell(target.notify, 0);
            break;
        }
    }
    EndDrag(window);
}

} // namespace

void FillColourRect(DcHandle dc, int left, int top, int right, int bottom, uint32_t colour) {
    // The colour has red in its low byte: 0x00FF8040 is red 0x40, green 0x80 and blue 0xFF.
    BrushHandle brush =
        CreateSolidBrush(MakeColour(uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)));
    PenHandle pen = CreatePen(PS_SOLID, 1, MakeColour(0, 0, 0));
    GdiHandle oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, left, top, right, bottom);
    // The previous objects go back first, because GDI does not delete a brush or pen properly
    // while it is selected into a device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void FollowPointerWithDragWindow(WindowHandle window, LPARAM lParam) {
    Point p = {PointX(lParam), PointY(lParam)};
    ClientToScreen(window, &p);
    CentreOn(window, p);
    // Paint messages wait until other input is handled, so the update is forced here; otherwise a
    // fast drag would leave a trail of uncovered areas.
    EnumTopLevelWindows(UpdateWindowCallback, 0);
}

void DrawOutlineRect(DcHandle dc, const Rect& r, Colour colour) {
    PenHandle pen = CreatePen(PS_SOLID, 1, colour);
    // The null brush leaves the inside of the rectangle untouched. It is a stock object, so only
    // the pen is deleted.
    GdiHandle oldPen = SelectObject(dc, pen),
              oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

WindowHandle CreateChipDragWindow(const char* className, WindowHandle owner, int width, int height,
                                  void* createParam) {
    Point pointer = {};
    GetCursorPos(&pointer);
    WindowParams p;
    p.className = className;
    p.style = WS_POPUP | WS_VISIBLE;
    p.x = pointer.x - width / 2, p.y = pointer.y - height / 2;
    p.width = width, p.height = height;
    p.parent = owner;
    p.createParam = createParam;
    return CreateWindow(p);
}

bool UpdateWindowCallback(WindowHandle window, intptr_t) {
    UpdateWindow(window);
    return true;
}

WindowHandle CreateColourDragWindow(WindowHandle owner, int left, int top, int right, int bottom) {
    RegisterColourDragClass();
    s_Owner = owner;
    // Ten columns by four rows, less the margins. At scale 1 a box 503 wide and 221 high gives
    // (503 - 3) / 10 - 4 = 46 by (221 - 21) / 4 - 2 = 48.
    int width = int((right - left - 3 * g_UiScaleX) / 10 - 4 * g_UiScaleX);
    int height = int((bottom - top - 21 * g_UiScaleY) / 4 - 2 * g_UiScaleY);
    return CreateChipDragWindow(kColourDragClass, owner, width, height, nullptr);
}

LRESULT ColourDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // With the capture, moves and the dropping click still arrive when the pointer gets ahead
        // of the window.
        SetCapture(window);
        return 0;
    case WM_DESTROY:
        // Leaves the capture alone if another window has taken it meanwhile.
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_PAINT:
        return Paint(window), 0;
    case WM_MOUSEMOVE:
        return FollowPointerWithDragWindow(window, lParam), 0;
    case WM_CHAR:
        if (wParam != VK_ESCAPE) break;
        EndDrag(window);
        return kNoTarget; // the key is used: the running command goes on
    case WM_LBUTTONDOWN:
        return Drop(window, lParam), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

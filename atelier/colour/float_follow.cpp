/*
 * Moves a floating image along with the pointer and finds the image point under the cursor; a
 * shown rectangle whose left is -1 means nothing is on screen.
 */
#include "colour/float_follow.h"

#include "drawarea/view_geometry.h"
#include "file/floating_place.h"
#include "file/floating_render.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"

#include "platform/input.h"
#include "platform/window.h"

void FollowFloatToPoint(WindowHandle window, Rect* shown, Point p, int32_t dragPoint, int outline) {
    // o is an alias of *shown, so it must be used before the new rectangle is stored.
    const Rect& o = *shown;
    // The old band goes before the screen is restored, and the new one is drawn last to lie over
    // the image.
    if (outline && o.left != -1) EraseRubberBand(window, o.left, o.top, o.right, o.bottom);
    Rect next = PlaceFloatingRectAtDragPoint(p.x, p.y, dragPoint);
    RestoreScreenUnderRect(window, o.left, o.top, o.right, o.bottom, next.left, next.top,
                           next.right, next.bottom);
    *shown = next;
    DrawFloatingImage(window, next.left, next.top, next.right, next.bottom);
    if (outline) DrawRubberBand(window, next.left, next.top, next.right, next.bottom);
}

void HideFloatForPan(WindowHandle window, const Rect& shown) {
    if (shown.left == -1) return;
    EraseRubberBand(window, shown.left, shown.top, shown.right, shown.bottom);
    RestoreScreenUnderRect(window, shown.left, shown.top, shown.right, shown.bottom, -1, 0, 0, 0);
}

int CursorImagePointInside(WindowHandle window, Point* imagePoint) {
    Point p;
    Rect client;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    GetClientRect(window, &client);
    // Right and bottom are already outside the client area. On a miss imagePoint is not written.
    if (p.x < client.left || p.y < client.top || p.x >= client.right || p.y >= client.bottom)
        return 0;
    *imagePoint = WindowToImagePoint(window, p.x, p.y);
    return 1;
}

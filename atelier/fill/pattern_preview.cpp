/*
 * Puts a pattern preview on the screen, moves it and wipes it. The only state is the caller's
 * rectangle, with left at -1 while nothing is shown. Drawing stores the new placement there first,
 * so the next move knows what to wipe. The picture is drawn first and the band after it.
 */
#include "fill/pattern_preview.h"

#include "drawarea/view_geometry.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"

#include "platform/input.h"
#include "platform/window.h"

void ShowPatternPreview(WindowHandle window, Rect* shown, const Rect& next,
                        PatternPreviewDrawer draw) {
    *shown = next;
    draw(window, next.left, next.top, next.right, next.bottom);
    DrawRubberBand(window, next.left, next.top, next.right, next.bottom);
}

void MovePatternPreview(WindowHandle window, Rect* shown, const Rect& next,
                        PatternPreviewDrawer draw) {
    const Rect o = *shown;
    if (o.left != -1) {
        EraseRubberBand(window, o.left, o.top, o.right, o.bottom);
        RestoreScreenUnderRect(window, o.left, o.top, o.right, o.bottom, next.left, next.top,
                               next.right, next.bottom);
    }
    ShowPatternPreview(window, shown, next, draw);
}

void HidePatternPreview(WindowHandle window, const Rect& shown) {
    if (shown.left == -1) return;
    EraseRubberBand(window, shown.left, shown.top, shown.right, shown.bottom);
    RestoreScreenUnderRect(window, shown.left, shown.top, shown.right, shown.bottom, -1, 0, 0, 0);
}

int CursorImagePoint(WindowHandle window, Point* p) {
    Point c;
    Rect client;
    if (!GetCursorPos(&c) || !ScreenToClient(window, &c)) return 0;
    GetClientRect(window, &client);
    // Right and bottom are exclusive: in a client area 800 wide, x = 799 passes and x = 800 gives
    // 0.
    if (c.x < client.left || c.y < client.top || c.x >= client.right || c.y >= client.bottom)
        return 0;
    *p = WindowToImagePoint(window, c.x, c.y);
    return 1;
}

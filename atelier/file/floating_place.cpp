/*
 * Lets the user place the floating image with the mouse. PlaceFloatingImageProc starts the
 * placing, makes the picture and its rubber band follow the cursor, and commits on a left click;
 * the image is freed when UM_COMMAND_END arrives. g_FloatPlaceRect holds the current position and
 * g_FloatDragPoint the point of the rectangle that hangs on the cursor. A second window procedure
 * and its painter show that drag point in a panel.
 */
#include "file/floating_place.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_render.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/resource.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>

// A left of -1 means that nothing has been placed yet.
Rect g_FloatPlaceRect = {-1, 0, 0, 0};
int32_t g_FloatDragPoint = 0;
int32_t g_PlacingWithoutCommand = 0;

namespace {

constexpr int32_t kPlacing = 1;

// The rectangle is stored first because the band is drawn from g_FloatPlaceRect, and the band
// comes last so that it lies on top of the picture.
void ShowAt(WindowHandle w, const Rect& r) {
    g_FloatPlaceRect = r;
    DrawFloatingImage(w, r.left, r.top, r.right, r.bottom);
    DrawFloatPlaceBand(w);
}

// The order matters: the band is erased and the screen restored while g_FloatPlaceRect still holds
// the old position, which ShowAt then replaces.
void MoveToPoint(WindowHandle w, Point p) {
    EraseFloatPlaceBand(w);
    Rect next = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
    const Rect& o = g_FloatPlaceRect;
    RestoreScreenUnderRect(w, o.left, o.top, o.right, o.bottom, next.left, next.top, next.right,
                           next.bottom);
    ShowAt(w, next);
}

Point ImagePoint(WindowHandle w, LPARAM lParam) {
    return WindowToImagePoint(w, PointX(lParam), PointY(lParam));
}

void Start() {
    g_FloatDragPoint = 0;
    // Cuts the placed part to the drawing's size, since the composite needs a rectangle inside the
    // image: an 800 x 600 picture in a 640 x 700 drawing is placed as 640 x 600.
    g_FloatSourceRect = {0, 0, std::min(g_FloatBitmap.width, g_ImageWidth),
                         std::min(g_FloatBitmap.height, g_ImageHeight)};
    g_FloatPlaceRect.left = -1;
    SendToMain(UM_TOOL_STATE, WPARAM(uint32_t(kPlacing) | 3u << 16),
               LPARAM(DragPointIndicatorProc));
}

void NextDragPoint(WindowHandle w) {
    // Wraps from the last drag point back to 0.
    g_FloatDragPoint = (g_FloatDragPoint + 1) % kDragPointCount;
    Point p;
    // With the cursor outside the window the picture stays where it is, and the new drag point
    // takes effect at the next move.
    if (ImagePointUnderCursor(w, &p)) MoveToPoint(w, p);
}

void Commit(WindowHandle w, LPARAM lParam) {
    // A click before any move has shown nothing yet: it puts the image at the click point.
    if (g_FloatPlaceRect.left == -1) {
        Point p = ImagePoint(w, lParam);
        g_FloatPlaceRect = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
    }
    const Rect& r = g_FloatPlaceRect;
    // The placed rectangle is inclusive, as the commit expects, so it goes through unchanged.
    CommitFloatingImage(r.left, r.top, r.right, r.bottom);
    SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_ReadFilePath.c_str()));
    SendToMain(UM_COMMAND_END, 0, 0);
}

void End() {
    // In any other tool state there is no floating image of this tool to free and no preview to
    // wipe off the view.
    if (g_ToolState == kPlacing) {
        FreeFloatingImage(1);
        RedrawViewInPlace();
    }
    if (g_PlacingWithoutCommand) SendToMain(UM_COMMAND_RESET, 0, 0);
    g_PlacingWithoutCommand = 0;
}

} // namespace

void DrawFloatPlaceBand(WindowHandle window) {
    const Rect& r = g_FloatPlaceRect;
    DrawRubberBand(window, r.left, r.top, r.right, r.bottom);
}

void EraseFloatPlaceBand(WindowHandle window) {
    const Rect& r = g_FloatPlaceRect;
    EraseRubberBand(window, r.left, r.top, r.right, r.bottom);
}

// Takes band and picture off the screen while the view is panned. The -1 stands for no new
// position, so the whole old area is restored; g_FloatPlaceRect itself keeps its value.
void HideFloatPlaceForPan(WindowHandle window) {
    EraseFloatPlaceBand(window);
    const Rect& r = g_FloatPlaceRect;
    RestoreScreenUnderRect(window, r.left, r.top, r.right, r.bottom, -1, 0, 0, 0);
}

int ImagePointUnderCursor(WindowHandle window, Point* point) {
    Point p;
    Rect client;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    GetClientRect(window, &client);
    // Right and bottom are exclusive: a client area 400 wide accepts x from 0 to 399. Outside it,
    // *point is left untouched.
    if (p.x < client.left || p.y < client.top || p.x >= client.right || p.y >= client.bottom)
        return 0;
    *point = WindowToImagePoint(window, p.x, p.y);
    return 1;
}

Rect PlaceFloatingRectAtDragPoint(int32_t x, int32_t y, int32_t dragPoint) {
    const Rect& s = g_FloatSourceRect;
    return HangRectAtDragPoint(x, y, dragPoint, s.right - s.left, s.bottom - s.top);
}

LRESULT PlaceFloatingImageProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        Start();
        return 0;
    case WM_MOUSEMOVE:
        // With the right button alone held the view is being panned and the picture is hidden, so
        // moves are ignored; with both buttons down the picture still follows.
        if (g_ToolState != kPlacing || (wParam & (MK_LBUTTON | MK_RBUTTON)) == MK_RBUTTON) return 0;
        MoveToPoint(window, ImagePoint(window, lParam));
        return 0;
    case UM_TOOL_NEXT_POINT:
        NextDragPoint(window);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == kPlacing) {
            Commit(window, lParam);
        } else {
            // A click outside the placing state commits nothing and just ends the command.
            SendToMain(UM_COMMAND_END, 0, 0);
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kPlacing) HideFloatPlaceForPan(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kPlacing) {
            Point p = ImagePoint(window, lParam);
            // The pan may have shifted the view, so the position is worked out anew from the
            // release point. Nothing needs erasing, as the button press already hid the picture.
            ShowAt(window, PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint));
        }
        return 0;
    case UM_COMMAND_END:
        End();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT DragPointIndicatorProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    if (message == UM_PANEL_OPEN) {
        // The painter is installed in the parent window, not in this one.
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintDragPointIndicator));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        InvalidateRect(window, nullptr, false);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintDragPointIndicator(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    char name[32];
    // Each screen size class has its own picture: class 2 loads "ChgDragPointM2".
    std::snprintf(name, sizeof name, "ChgDragPointM%d", int(g_ScreenSizeClass));
    BitmapHandle picture = LoadBitmapResource(g_hLanguageModule, name);
    if (picture) {
        BitmapInfo info;
        GetBitmapInfo(picture, &info);
        DcHandle memory = CreateMemoryDc(dc);
        GdiHandle previous = SelectObject(memory, picture);
        // Only the offset is scaled, not the picture: at a scale of 1.5 it lands 15 to the right
        // and 111 down.
        BitBlt(dc, int(left + 10 * g_UiScaleX), int(top + 74 * g_UiScaleY), info.width, info.height,
               memory, 0, 0, SRCCOPY);
        // A bitmap still selected into a DC cannot be deleted, so the previous one goes back in
        // first.
        SelectObject(memory, previous);
        DeleteDc(memory);
        DeleteObject(picture);
    }
    // Runs even without a picture: later painting through this DC leaves the indicator's area
    // alone.
    ExcludeClipRect(dc, left, top, right, bottom);
}

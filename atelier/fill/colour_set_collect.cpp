/*
 * Lets the user gather colours by marking rectangles on the image. State 1 waits for the first
 * corner, and state 2 stretches an outline from it until a second click adds the rectangle to the
 * set and returns to state 1. The two corner globals describe the outline on screen, so it has to
 * be erased before either of them changes. The window's messages switch to state 3 and back, and
 * the image backup lets a reduced preview be undone.
 */
#include "fill/colour_set_collect.h"

#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/rubber_band.h"
#include "drawarea/view_geometry.h"
#include "fill/colour_set_window.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

WindowHandle g_ColourSetWindow = nullptr;
Point g_ColourSetCorner1 = {0, 0};
Point g_ColourSetCorner2 = {0, 0};

namespace {

void EraseOutline() {
    const Point &a = g_ColourSetCorner1, &b = g_ColourSetCorner2;
    EraseImageRectOutline(g_hDrawArea, a.x, a.y, b.x, b.y);
}

void DrawOutline() {
    const Point &a = g_ColourSetCorner1, &b = g_ColourSetCorner2;
    OutlineImageRect(g_hDrawArea, a.x, a.y, b.x, b.y);
}

void BackUpSampleRect() {
    const Rect& r = g_BackupRect;
    BackupImageRect(r.left, r.top, r.right, r.bottom);
}

// The first click must lie inside the image and sets both corners to one point. The second click
// uses the corner left by the last move, not its own position.
void Click(WindowHandle window, LPARAM lParam) {
    if (g_ToolState == 1) {
        Point p;
        if (!ImagePointInside(window, lParam, &p)) return;
        g_ColourSetCorner1 = g_ColourSetCorner2 = p;
        SendToolState(2, 2);
        return;
    }
    EraseOutline();
    AddImageRectToColourSet(g_ColourSetWindow, g_ColourSetCorner1, g_ColourSetCorner2);
    SendToolState(1, 2);
}

} // namespace

// The point is written even when the answer is 0.
int ImagePointInside(WindowHandle window, LPARAM lParam, Point* p) {
    *p = MouseImagePoint(window, lParam);
    return p->x >= 0 && p->y >= 0 && p->x < g_ImageWidth && p->y < g_ImageHeight;
}

void StartColourSetCollecting() {
    g_BackupRect = {0, 0, g_ImageWidth, g_ImageHeight};
    BackUpSampleRect();
    g_ColourSetWindow = RegisterMultiToSingleColourFillDialog(g_hMainWindow);
}

void CollectColourSetMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                             int* handled) {
    *handled = 1;
    // Outside states 1 and 2 a left click is reported as not handled, which leaves it to the
    // calling tool.
    int collecting = g_ToolState == 1 || g_ToolState == 2;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (collecting) return Click(window, lParam);
        break;
    case WM_MOUSEMOVE:
        // Pressing the right button has already erased the outline, so moves with it held are
        // skipped; its release takes the new corner and draws again.
        if (g_ToolState != 2 || wParam == MK_RBUTTON) break;
        EraseOutline();
        g_ColourSetCorner2 = MouseImagePoint(window, lParam);
        return DrawOutline();
    case WM_RBUTTONDOWN:
        if (g_ToolState == 2) return EraseOutline();
        break;
    case WM_RBUTTONUP:
        if (g_ToolState != 2) break;
        g_ColourSetCorner2 = MouseImagePoint(window, lParam);
        return DrawOutline();
    case UM_COLOURSET_DONE:
        if (g_ToolState == 2) EraseOutline();
        return SendToolState(3, 2);
    case UM_COLOURSET_ADD_MORE:
        // The fills made so far become the image that the preview reduces and restores.
        BackUpSampleRect();
        return SendToolState(1, 2);
    }
    *handled = 0;
}

// The outline goes before the pixels are restored. In state 3 nothing is restored, so fills
// already made stay in the image.
void EndColourSetCollecting() {
    const Rect& r = g_BackupRect;
    if (g_ToolState == 2) EraseOutline();
    if (g_ToolState == 1 || g_ToolState == 2) RestoreImageRect(r.left, r.top, r.right, r.bottom);
    if (g_ColourSetWindow) DestroyWindow(g_ColourSetWindow);
    g_ColourSetWindow = nullptr;
}

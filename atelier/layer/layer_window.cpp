/*
 * Ends the layered mode and finds the layer under the cursor. Both work on the shared mode flag
 * and g_LayerWindow; a pick changes no layer itself but sends the slot to the layer window.
 */
#include "layer/layer_window.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_settings.h"
#include "layer/layer_table.h"
#include "layer/layered_composite.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

void CloseLayerWindow() {
    if (g_LayeredMode) {
        // The flag and the handle are cleared before the window is destroyed, so code that runs
        // during its destruction already finds the mode off.
        g_LayeredMode = 0;
        WindowHandle window = g_LayerWindow;
        g_LayerWindow = nullptr;
        if (window) DestroyWindow(window);
        if (g_hMainWindow)
            SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                        MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
    }
    if (!g_hColourBoxArea) return;
    InvalidateRect(g_hColourBoxArea, nullptr, true);
    UpdateWindow(g_hColourBoxArea);
}

void PickLayerUnderCursor(int32_t mode) {
    if (!g_LayeredMode || !g_hDrawArea) return;
    Point p;
    GetCursorPos(&p);
    ScreenToClient(g_hDrawArea, &p);
    Point image = WindowToImagePoint(g_hDrawArea, p.x, p.y);
    // Turned into the blue-low order that LayerPixelAt delivers, otherwise the comparison would
    // mix up red and blue.
    uint32_t transparent = BgrOfColour(g_TransparentColour);
    int32_t chosen = 0;
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        // Hidden layers are picked too: only the bounds and the pixel count.
        LayerRecord layer = g_LayerTable[i];
        // Set on the copy, so the table's own flag stays unchanged.
        layer.shown = 1;
        uint32_t pixel;
        if (LayerPixelAt(layer, image.x, image.y, &pixel) && pixel != transparent) {
            chosen = i;
            break;
        }
    }
    if (g_LayerWindow) SendMessage(g_LayerWindow, UM_SELECT_LAYER, WPARAM(chosen), mode);
}

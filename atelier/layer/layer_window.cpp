#include "layer/layer_window.h"

#include "shell/panes.h"

#include "platform/paint.h"

// Nothing in this system turns the layered mode on, so only the Colour Box Area's repaint is
// left to do.
void CloseLayerWindow() {
    if (!g_hColourBoxArea) return;
    InvalidateRect(g_hColourBoxArea, nullptr, true);
    UpdateWindow(g_hColourBoxArea);
}

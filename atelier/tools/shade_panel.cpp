/*
 * Connects the panel to its painter when it opens, by a message to the parent window, and repaints
 * it on each update so that it shows the current two colours.
 */
#include "tools/shade.h"

#include "colour/colour_panels.h"

#include "shell/private_messages.h"

#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

LRESULT ShadePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_PANEL_OPEN) {
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintShadePanel));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        // Null marks the whole client area, and false leaves the background unerased.
        InvalidateRect(window, nullptr, false);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintShadePanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    // A colour not yet chosen is -1 and arrives as 0xFFFFFFFF.
    PaintTwoColourPanel(dc, {left, top, right, bottom}, 115, 0, 0, uint32_t(g_ShadeFirstColour),
                        uint32_t(g_ShadeSecondColour));
}

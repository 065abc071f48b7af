/*
 * Holds the transparent and frame colours and turns the current colour into the frame colour,
 * asking for a redraw before storing it.
 */
#include "frame/frame_settings.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/user_settings.h"

#include "platform/loop.h"
#include "platform/window.h"

Colour g_TransparentColour = MakeColour(255, 255, 255);
Colour g_FrameColour = MakeColour(255, 255, 0);

void ApplyFrameColour() {
    g_FrameColour = MakeColour(g_CurrentColour[2], g_CurrentColour[1], g_CurrentColour[0]);
    // Without a Drawing Area only the redraw is skipped; the setting is still written.
    if (g_hDrawArea) {
        SendMessage(GetParent(g_hDrawArea), UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
    }
    WriteWindowFrameColourSettings(g_UserName);
}

/*
 * Previews a one-pixel circle by lending its own width and colour to the pen globals during the
 * ellipse preview, then putting the user's values back.
 */
#include "tools/circle_marker.h"

#include "colour/colour_state.h"
#include "tools/ellipse_spans.h"
#include "tools/pen_state.h"

#include <algorithm>

void PreviewCircleMarker(WindowHandle window, int32_t x, int32_t y, int32_t radius,
                         RowSpanPair* spans) {
    uint8_t saved[3] = {g_CurrentColour[0], g_CurrentColour[1], g_CurrentColour[2]};
    int32_t savedWidth = g_PenWidth;
    g_PenWidth = 1;
    g_CurrentColour[0] = 0, g_CurrentColour[1] = 255, g_CurrentColour[2] = 255;
    // Radius 10 around (50, 40) passes (60, 50).
    PreviewEllipseOutline(window, x, y, x + radius, y + radius, spans);
    std::copy(saved, saved + 3, g_CurrentColour);
    g_PenWidth = savedWidth;
}

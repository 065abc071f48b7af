/*
 * Holds the view's on/off settings and the handlers that flip them. The handlers change shared
 * globals; those for the grid and the rulers also send the main window a message so that the
 * change shows. A reset puts all of them back to their start values without sending anything.
 */
#include "shell/view_toggles.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "platform/loop.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

namespace {

constexpr int32_t kGridLevels = 4;

// Knit S1 draws grid levels from cell zoom 4; Knit S2 at every scaled view from 1:1, and
// in the percentage view from 50 %.
bool ViewHasGridLevels() {
    if (g_WorkMode == kWorkModeKnitS1) return g_ZoomLevel >= 4;
    if (g_WorkMode != kWorkModeKnitS2) return false;
    return g_ZoomLevel >= 1 || (g_ZoomLevel == -1 && g_ViewPercent >= 50);
}

} // namespace

int32_t g_TransparencyOn = 0;
int32_t g_RulersOn = 0;
int32_t g_CursorStyle = kArrowCursor;
int32_t g_SmoothLinesOn = 0;
int32_t g_PressureSensitive = 0;

void ResetViewToggles() {
    g_GridState = 0;
    g_TransparencyOn = 0;
    g_RulersOn = 0;
    g_CursorStyle = kArrowCursor;
    g_SmoothLinesOn = 0;
    g_PressureSensitive = 0;
}

// In a knit view that draws levels, 3 steps on to 0. Elsewhere a level left at 3 goes straight to
// 0, not to 1.
void GridOnOffProc() {
    if (ViewHasGridLevels())
        g_GridState = (g_GridState + 1) % kGridLevels;
    else
        g_GridState = g_GridState ? 0 : 1;
    // Without a main window the state still changes and the redraw is left out.
    if (g_hMainWindow)
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

void SupImpOnOffProc() {
    g_TransparencyOn = !g_TransparencyOn;
}

void RulerOnOffProc() {
    g_RulersOn = !g_RulersOn;
    // The flag is flipped first, since its new value picks the message.
    SendMessage(g_hMainWindow, g_RulersOn ? UM_RULERS_CREATE : UM_RULERS_DESTROY, 0, 0);
}

void CrossCursorOnOffProc() {
    g_CursorStyle = g_CursorStyle == kArrowCursor ? kCrossCursor : kArrowCursor;
}

void SmoothOnOffProc() {
    g_SmoothLinesOn = !g_SmoothLinesOn;
}

void PressureSensitiveOnOffProc() {
    g_PressureSensitive = !g_PressureSensitive;
}

#include "knits2/knits2_mode.h"

#include "colour/colour_box_area.h"
#include "drawarea/draw_area.h"
#include "knit/knit_image_setup.h"
#include "knit/knit_mode.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "knit/tension_preview.h"
#include "knits2/knits2_images.h"
#include "knits2/stitch_pages.h"
#include "repeat/repeat_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/paint.h"

int32_t g_KnitMode2Pending = 1;
// Filled by BuildKnitCommandSets.
CommandSet KnitS2CommandSet = {};

// The drawing's changed flag comes back with its image set (SwitchImageSetupKnitS2), so that
// closing still asks about unsaved knit work.
void EnterKnitMode2() {
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    g_WorkMode = kWorkModeKnitS2;
    if (g_KnitMode2Pending) {
        // The table is shared with Knit S1, which may have built it.
        if (g_KnitMode1Pending) BuildStitchTable();
        AllocKnitPlanes();
        g_KnitMode2Pending = 0;
    } else {
        RestoreKnitPlanes(g_KnitMode2Planes);
    }
    BuildKnitS2StitchImageCache();
    BuildStitchLibraryPages();
    g_KnitMode2Pending = 0;
    SendMessage(g_hMainWindow, UM_COLOURBOX_REPAINT, 0, 0);
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    g_RepeatDropOn = 0;
    SetCursor(previous);
}

void LeaveKnitMode2(int32_t repaint) {
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    CloseKnitView();
    FreeKnitS2StitchImages();
    FreeKnitS2ReadStitchImages();
    ReleaseKnitS2SpareBlocks();
    SaveKnitPlanes(&g_KnitMode2Planes);
    RestoreKnitPlanes({});
    if (repaint) SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    if (g_hColourBoxArea) InvalidateRect(g_hColourBoxArea, nullptr, 1);
    SetCursor(previous);
}

void FreeKnitMode2Image() {
    if (g_KnitMode2Pending) return;
    FreeParkedKnitImageSetup(kWorkModeKnitS2);
    FreeParkedKnitPlanes(&g_KnitMode2Planes);
    g_KnitMode2Pending = 1;
    // The table is Knit S1's too while Knit S1 still holds its drawing.
    if (g_KnitMode1Pending) FreeStitchTable();
}

/*
 * Switches Knit S1 on and off and frees its data at the end. The first entry allocates the planes;
 * leaving parks them in g_KnitMode1Planes, and later entries put them back. g_KnitMode1Pending
 * decides between the two paths and also tells the shut-down whether there is anything to free.
 */
#include "knit/knit_mode.h"

#include "colour/colour_box_area.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "knit/knit_image_setup.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "knit/tension_preview.h"
#include "knits2/knits2_mode.h"
#include "repeat/repeat_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/paint.h"

int32_t g_KnitMode1Pending = 1;
// Filled by BuildKnitCommandSets.
CommandSet KnitS1CommandSet = {};

void EnterKnitMode1() {
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    g_WorkMode = kWorkModeKnitS1;
    if (g_KnitMode1Pending) {
        // The table is shared with Knit S2, which may have built it.
        if (g_KnitMode2Pending) BuildStitchTable();
        AllocKnitPlanes();
        g_KnitMode1Pending = 0;
    } else {
        RestoreKnitPlanes(g_KnitMode1Planes);
    }
    SendMessage(g_hMainWindow, UM_COLOURBOX_REPAINT, 0, 0);
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    g_ImageChanged = 0;
    g_RepeatDropOn = 0;
    SetCursor(previous);
}

void LeaveKnitMode1(int32_t repaint) {
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    CloseKnitView();
    SaveKnitPlanes(&g_KnitMode1Planes);
    // The empty set is installed only after the planes have been saved; the other way round, the
    // parked set would be empty and the drawing's planes lost.
    RestoreKnitPlanes({});
    if (repaint) SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    if (g_hColourBoxArea) InvalidateRect(g_hColourBoxArea, nullptr, 0);
    SetCursor(previous);
}

void FreeKnitMode1Image() {
    if (g_KnitMode1Pending) return;
    FreeParkedKnitImageSetup(kWorkModeKnitS1);
    FreeParkedKnitPlanes(&g_KnitMode1Planes);
    // Pending again, so a second call returns at once and a new entry would allocate afresh.
    g_KnitMode1Pending = 1;
    // The table is Knit S2's too while Knit S2 still holds its drawing.
    if (g_KnitMode2Pending) FreeStitchTable();
}

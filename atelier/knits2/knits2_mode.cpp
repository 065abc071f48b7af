#include "knits2/knits2_mode.h"

#include "drawarea/draw_area.h"
#include "knit/knit_image_setup.h"
#include "knit/knit_mode.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "knit/tension_preview.h"
#include "knits2/stitch_pages.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"

namespace {

constexpr int32_t kKnitS2Mode = 3;

} // namespace

int32_t g_KnitMode2Pending = 1;
// Filled by BuildKnitCommandSets.
CommandSet KnitS2CommandSet = {};

// The stitch image cache and the building of the stitch pages join the entry and the leave when
// Knit S2 is built; the shell relies on the work mode, the planes and the first page.
void EnterKnitMode2() {
    g_WorkMode = kKnitS2Mode;
    if (g_KnitMode2Pending) {
        // The table is shared with Knit S1, which may have built it.
        if (g_KnitMode1Pending) BuildStitchTable();
        AllocKnitPlanes();
        g_KnitMode2Pending = 0;
    } else {
        RestoreKnitPlanes(g_KnitMode2Planes);
    }
    BuildStitchLibraryPages();
}

void LeaveKnitMode2(int32_t repaint) {
    CloseKnitView();
    SaveKnitPlanes(&g_KnitMode2Planes);
    RestoreKnitPlanes({});
    if (repaint) SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
}

void FreeKnitMode2Image() {
    if (g_KnitMode2Pending) return;
    FreeParkedKnitImageSetup(kKnitS2Mode);
    FreeParkedKnitPlanes(&g_KnitMode2Planes);
    FreeStitchTable();
    g_KnitMode2Pending = 1;
}

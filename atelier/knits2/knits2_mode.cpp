#include "knits2/knits2_mode.h"

#include "drawarea/draw_area.h"
#include "knit/knit_image_setup.h"
#include "knits2/stitch_pages.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"

namespace {

constexpr int32_t kKnitS2Mode = 3;

} // namespace

int32_t g_KnitMode2Pending = 1;
// The cards are filled when the Knit S2 commands are built.
CommandSet KnitS2CommandSet = {};

// The planes, the stitch image cache and the building of the stitch pages join the entry and
// the leave when Knit S2 is built; the shell relies on the work mode and the first page.
void EnterKnitMode2() {
    g_WorkMode = kKnitS2Mode;
    g_KnitMode2Pending = 0;
    g_TabFirstPage = 0;
}

void LeaveKnitMode2(int32_t repaint) {
    if (repaint) SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
}

void FreeKnitMode2Image() {
    if (g_KnitMode2Pending) return;
    FreeParkedKnitImageSetup(kKnitS2Mode);
    g_KnitMode2Pending = 1;
}

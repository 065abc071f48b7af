#include "knit/knit_mode.h"

#include "drawarea/draw_area.h"
#include "knit/knit_image_setup.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"

namespace {

constexpr int32_t kKnitS1Mode = 2;

} // namespace

int32_t g_KnitMode1Pending = 1;
// The cards are filled when the knit commands are built.
CommandSet KnitS1CommandSet = {};

// The knit planes, the stitch table and the tension preview join the entry and the leave when
// the knit mode is built; the shell relies on the work mode alone.
void EnterKnitMode1() {
    g_WorkMode = kKnitS1Mode;
    g_KnitMode1Pending = 0;
}

void LeaveKnitMode1(int32_t repaint) {
    if (repaint) SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
}

void FreeKnitMode1Image() {
    if (g_KnitMode1Pending) return;
    FreeParkedKnitImageSetup(kKnitS1Mode);
    g_KnitMode1Pending = 1;
}

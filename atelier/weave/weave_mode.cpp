#include "weave/weave_mode.h"

#include "drawarea/draw_area.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"

namespace {

constexpr int32_t kWeavingMode = 1;

} // namespace

// The card is filled when the weaving commands are built.
CommandSet WeavingCommandSet = {};

// The weaving windows, the cloth overlay and its zoom join the entry and the leave when
// weaving is built; the shell relies on the work mode alone.
LRESULT WeavingModeProc(WindowHandle, uint32_t message, WPARAM, LPARAM) {
    if (message == UM_COMMAND_START) g_WorkMode = kWeavingMode;
    return 0;
}

void LeaveWeaveMode(int32_t repaint) {
    g_WorkMode = 0;
    if (repaint) SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
}

/*
 * Checks Esc first, and otherwise adds 1/rows to the shared progress fraction and sends the main
 * window a status repaint.
 */
#include "file/drawing_file.h"

#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/status_area.h"

#include <platform/loop.h>
#include <platform/messages.h>

int PollDrawingRowWithProgress(int32_t rows) {
    if (PollKeyPressed(VK_ESCAPE)) return 1;
    g_ProgressFraction += 1.0 / rows;
    SendMessage(g_hMainWindow, UM_STATUS_REPAINT, 0, 0);
    return 0;
}

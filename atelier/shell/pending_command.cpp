/*
 * Answers every message with 0, so no command is refused.
 */
#include "shell/pending_command.h"

LRESULT PendingCommandProc(WindowHandle, uint32_t, WPARAM, LPARAM) {
    return 0;
}

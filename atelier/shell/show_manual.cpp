#include "shell/show_manual.h"

#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/window.h"

#include <string>

namespace {

// Without the manual (or without an opener) the window stays up and says why, so that
// the designer is not left with nothing on the screen.
void OpenManual() {
    std::string path = g_ProgramDir + kManualFile;
    int problem = !IsPlainFile(path.c_str())       ? kOwnTextManualMissing
                  : !OpenWithDesktop(path.c_str()) ? kOwnTextNoManualViewer
                                                   : 0;
    if (problem) {
        GetUiString(problem, g_MessageBuffer);
        ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s",
                       g_MessageBuffer);
        return;
    }
    ShowWindow(g_hMainWindow, SW_MINIMIZE);
}

} // namespace

LRESULT ShowManualProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    OpenManual();
    return 0;
}

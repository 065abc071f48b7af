/*
 * Shows a modal dialog as if it were a tool: the start opens it, and once it closes the tool ends
 * its own command through the main window.
 */
#include "shell/keyboard_shortcuts.h"

#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

WindowHandle g_FocusBeforeShortcuts = nullptr;

} // namespace

intptr_t KeyboardShortcutsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        g_FocusBeforeShortcuts = GetFocus();
        SetFocus(GetDialogItem(dialog, IDOK));
        // Answering 0 tells the dialog manager to leave the focus where it was just set.
        return 0;
    case WM_COMMAND:
        if (LowWord(wParam) != IDOK && LowWord(wParam) != IDCANCEL) return 0;
        EndDialog(dialog, 0);
        return 1;
    case WM_DESTROY:
        // The earlier window may have been destroyed while the dialog was open, hence the test
        // before it gets the focus back.
        if (IsWindow(g_FocusBeforeShortcuts)) SetFocus(g_FocusBeforeShortcuts);
        g_FocusBeforeShortcuts = nullptr;
        return 0;
    }
    return 0;
}

LRESULT KeyboardShortcutsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Answering 0 accepts the end, including the one sent below after the dialog closes.
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunModalDialog(g_hLanguageModule, kKeyboardShortcutsTemplate, g_hMainWindow,
                   KeyboardShortcutsDlgProc, 0);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    return 0;
}

// What a suite of tests over the real main window keeps from its first test to its last: the
// language module, the main window's class and the main UI font.
#pragma once

#include "window_classes.h"

#include "shell/main_window.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/module.h"

inline void OpenMainWindowSuite(const char* mainClass) {
    if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    EnsureWindowClass(mainClass, MainWndProc);
    CreateMainUiFont();
}

inline void CloseMainWindowSuite() {
    DeleteMainUiFont();
    FreeLanguageModule();
}

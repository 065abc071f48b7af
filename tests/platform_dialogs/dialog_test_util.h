// Shared helpers of the dialog tests.
#pragma once

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/input.h"
#include "platform/loop.h"

#include <cstring>
#include <gtest/gtest.h>

inline DialogTemplate ParseOrFail(const char* text) {
    DialogTemplate t;
    char error[160];
    EXPECT_TRUE(ParseDialogTemplate(text, strlen(text), &t, error, sizeof error)) << error;
    return t;
}

// Runs the message loop the way the application's does for a modeless dialog.
inline void PumpThrough(WindowHandle dialog) {
    Message m;
    while (PeekMessage(&m, nullptr, 0, 0, true)) {
        if (IsDialogMessage(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

inline void PressKey(int key, uint32_t flags = 0) {
    InjectKey(key, true, flags);
    InjectKey(key, false, flags);
}

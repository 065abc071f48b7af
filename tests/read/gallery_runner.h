// Runs test code inside the next library browser from inside its own modal loop; the
// browser is cancelled afterwards when the code left it open.
#pragma once

#include "../support/window_classes.h"
#include "file/galleries_browser.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <functional>

inline std::function<void(WindowHandle)> g_InNextGallery;
// How many browsers the code ran in, so a test can tell that its code ran at all.
inline int g_GalleryRuns = 0;
inline constexpr uint32_t kRunInGallery = WM_USER + 703;

inline LRESULT GalleryRunnerProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    if (message != kRunInGallery) return DefWindowProc(window, message, wParam, lParam);
    DispatchPendingMessages(100);
    WindowHandle dialog = g_hGalleryDialog;
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    ++g_GalleryRuns;
    g_InNextGallery(dialog);
    if (g_hGalleryDialog) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

inline void RunInNextGallery(std::function<void(WindowHandle)> inDialog) {
    static WindowHandle runner = nullptr;
    if (!IsWindow(runner)) runner = CreateMessageWindow("GalleryRunner", GalleryRunnerProc);
    g_InNextGallery = inDialog;
    PostMessage(runner, kRunInGallery, 0, 0);
}

inline std::string GalleryText(WindowHandle dialog, int id) {
    char text[256] = "";
    GetDialogItemText(dialog, id, text, sizeof text);
    return text;
}

inline int GalleryScrollHigh(WindowHandle dialog) {
    int low = -1, high = -1;
    SendDialogItemMessage(dialog, 10026, SBM_GETRANGE, WPARAM(&low), LPARAM(&high));
    return high;
}

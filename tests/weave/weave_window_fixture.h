// The real main window with its panes over a 600 x 400 image, entered into Weaving mode
// through its card-2 button, with helpers that click and type as the designer does.
#pragma once

#include "../support/main_window_suite.h"
#include "../support/window_classes.h"
#include "shell_windows.h"

#include "drawarea/draw_area.h"
#include "drawarea/overlay.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/work_mode_switch.h"
#include "weave/weave_document.h"

#include "platform/accel.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <functional>

inline Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline constexpr uint32_t kActOnDialog = WM_USER + 702;
inline std::function<void(WindowHandle)> s_DialogAction;

inline LRESULT DialogActorProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    if (message != kActOnDialog) return DefWindowProc(window, message, wParam, lParam);
    auto action = std::move(s_DialogAction);
    s_DialogAction = nullptr;
    if (action) action(GetActiveWindow());
    return 0;
}

// Runs `action` on the next modal dialog from inside its own loop.
inline void ActOnNextDialog(std::function<void(WindowHandle)> action) {
    static WindowHandle actor = nullptr;
    if (!IsWindow(actor)) actor = CreateMessageWindow("WeaveDialogActor", DialogActorProc);
    s_DialogAction = std::move(action);
    PostMessage(actor, kActOnDialog, 0, 0);
}

// Types `text` into edit `id` of the next modal dialog and presses OK.
inline void SetNextDialogEdit(int id, const char* text) {
    ActOnNextDialog([id, text](WindowHandle dialog) {
        SetDialogItemText(dialog, id, text);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
}

struct WeaveWindowTest : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() { OpenMainWindowSuite("WeaveModeTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(800, 600);
        // Larger than the view, so that the view's origin is the image's corner.
        ASSERT_EQ(AllocTestImage(600, 400, 1), 1);
        main = CreateMainWithPanes("WeaveModeTestMain");
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        LeaveWorkModeAtShutDown();
        DestroyMainWithPanes(main);
        FreeTestImage();
        FreeWeaveDesign();
        g_OverlayMode = 1;
        g_hAccel = nullptr;
    }

    // `queued` posts what must come after the click, such as a dialog's answer.
    static void ClickIn(WindowHandle window, Point p, const std::function<void()>& queued = {}) {
        InjectClick(window, p);
        if (queued) queued();
        Pump();
    }
    static void MoveIn(WindowHandle window, Point p) {
        InjectMouse(window, InjectedMouse::Move, 0, p, 0);
        Pump();
    }
    static void Key(int virtualKey) {
        InjectKey(virtualKey, true, 0);
        InjectKey(virtualKey, false, 0);
        Pump();
    }
    // As the program's loop: modeless dialogs and accelerators first.
    static void Pump() {
        Message m;
        while (PeekMessage(&m, nullptr, 0, 0, true))
            DispatchLoopMessage(&m);
    }
    void Click(Point p, const std::function<void()>& queued = {}) {
        ClickIn(g_hCommandArea, p, queued);
    }
    void EnterWeaving() {
        Click(Centre(g_CommandAreaLayout.tabs[1]));
        ASSERT_EQ(g_CurrentCard, 1);
        Click(Centre(NormalCard2[18].rect));
        ASSERT_EQ(g_WorkMode, kWorkModeWeaving);
    }
    void Redraw() {
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
        DispatchPendingMessages(1000);
    }
};

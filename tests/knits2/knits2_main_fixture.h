// The real main window with its Drawing Area and Command Area over a normal image of 200 x 150,
// whose knit drawings are 60 x 40; SwitchTo changes the work mode as a mode button does.
#pragma once

#include "../support/main_window_suite.h"
#include "shell_windows.h"

#include "knit/knit_mode.h"
#include "knit/knit_settings.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "knits2/stitch_pages.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/work_mode_switch.h"

#include "platform/loop.h"
#include "platform/module.h"

#include <gtest/gtest.h>

// Modes as the tests use them: 0 is normal, 2 Knit S1 and 3 Knit S2.
inline void SwitchTo(int32_t mode) {
    CommandRecord r = {};
    SetCommandRecord(&r, 1403, 0, "Mode", "Mode", kKindWorkMode, 0, 0, 0, ModeAction(mode));
    // The record lives on this stack frame, which works because SendMessage returns only after the
    // message is handled. Messages posted meanwhile are dispatched below, before the caller checks
    // anything.
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&r));
    DispatchPendingMessages(1000);
}

struct KnitS2MainWindowTest : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() { OpenMainWindowSuite("KnitS2MainTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(800, 600);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        // Set before any switch, so that a knit drawing comes up 60 wide and g_ImageWidth tells it
        // from the normal image's 200.
        g_KnitS2Width = g_KnitS1Width = 60;
        g_KnitS2Height = g_KnitS1Height = 40;
        main = CreateMainWithPanes("KnitS2MainTestMain");
        ASSERT_NE(main, nullptr);
    }

    void TearDown() override {
        // The mode is left first, while the window, the normal image and the knit images all still
        // exist.
        LeaveWorkModeAtShutDown();
        DestroyMainWithPanes(main);
        FreeTestImage();
        FreeKnitMode2Image();
        FreeKnitMode1Image();
        FreeStitchPages();
        // Tests may set this flag themselves, so it is cleared for the next one.
        g_ImageChanged = 0;
        g_KnitS2Width = g_KnitS2Height = g_KnitS1Width = g_KnitS1Height = 1000;
    }
};

// The System Settings window in a whole running program: the ruler button at start-up, the
// user switch across a restart and a dialog over the window while the main window closes.
#include "../support/window_classes.h"
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/system_settings_window.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/view_toggles.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRunStep = WM_USER + 610;
// Holds one step at a time: a later PostStep replaces it. A step that captures locals by reference
// must be dispatched before its test returns.
std::function<void()> s_step;

LRESULT StepProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kRunStep) return DefWindowProc(w, m, wp, lp);
    if (s_step) s_step();
    return 0;
}

// A window whose posted message runs `step` from whichever loop dispatches it next.
WindowHandle PostStep(std::function<void()> step) {
    EnsureWindowClass("RunningProgramStep", StepProc);
    WindowParams p;
    p.className = "RunningProgramStep";
    p.width = p.height = 10;
    WindowHandle w = CreateWindow(p);
    s_step = std::move(step);
    PostMessage(w, kRunStep, 0, 0);
    // The caller owns the window; the tests keep it in s_helper, which TearDown destroys.
    return w;
}

struct RunningProgram : ::testing::Test {
    // The process id keeps two test processes running at once out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("atelier-sysset-" + std::to_string(::getpid()));
    WindowHandle main = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Start();
    }
    void TearDown() override {
        // A test may have ended the program itself, so only a window that still exists is closed.
        if (IsWindow(main)) {
            // Cleared before the close, so that the main window finds no unsaved image when the
            // loop dispatches WM_CLOSE.
            g_ImageChanged = 0;
            PostMessage(main, WM_CLOSE, 0, 0);
            RunMessageLoop();
        }
        if (s_helper) DestroyWindow(s_helper);
        s_helper = nullptr;
        fs::remove_all(dir);
    }

    // Runs a second time in the user switch test, on the same folder, so that the new start reads
    // what the first run stored there.
    void Start() {
        main = StartAtelier((dir.string() + "/").c_str(), 0, "");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(g_hLanguageModule, nullptr);
        DispatchPendingMessages(1000);
    }

    WindowHandle OpenSettings() {
        SendMessage(main, UM_COMMAND_START, 0, LPARAM(FindNormalRecord("SysSetting")));
        EXPECT_NE(g_hSystemSettingsWnd, nullptr);
        return g_hSystemSettingsWnd;
    }

    // Nulled after TearDown destroys it, since a static outlives the fixture and a later test may
    // post no step.
    static WindowHandle s_helper;
};
WindowHandle RunningProgram::s_helper = nullptr;

TEST_F(RunningProgram, TheRulerButtonShowsItsOnPictureFromStartUp) {
    CommandRecord* ruler = FindNormalRecord("RulerOff");
    ASSERT_NE(ruler, nullptr);
    ASSERT_TRUE(ruler >= NormalCard1 && ruler < NormalCard1 + kCardRecords) << "on the card shown";
    EXPECT_EQ(g_RulersOn, 1);
    EXPECT_EQ(ruler->state, 1);
    // Grabbed before the forced repaint: were the start-up picture drawn for another state than
    // the record holds, the two grabs would differ.
    std::vector<Colour> shown = TestSurfaceColours(g_hCommandArea, ruler->rect);
    RepaintCommandArea(g_hCommandArea);
    EXPECT_EQ(TestSurfaceColours(g_hCommandArea, ruler->rect), shown)
        << "the button drawn for its state";
}

TEST_F(RunningProgram, SwitchingUserEndsTheProgramAndTheNextStartHasTheirSettings) {
    // Made before the window opens, as the user list shows the folders found at that moment.
    MakeUserFolder("Other");
    WindowHandle settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    WindowHandle users = FindChildById(settings, kSettingsUserList);
    ASSERT_GE(SendMessage(users, CB_SELECTSTRING, WPARAM(-1), LPARAM("Other")), 0);
    // As in Win32, a selection made by message notifies nobody, so the notification is sent by
    // hand.
    SendMessage(settings, WM_COMMAND, MakeWParam(kSettingsUserList, CBN_SELCHANGE), LPARAM(users));
    WindowHandle sizes = FindChildById(settings, kSettingsSizeList);
    // The last entry is "User-defined", which leaves the width and height free to type.
    SendMessage(sizes, CB_SETCURSEL, kDrawingAreaSizePresetCount - 1, 0);
    SendMessage(settings, WM_COMMAND, MakeWParam(kSettingsSizeList, CBN_SELCHANGE), LPARAM(sizes));
    // Larger than the running image: nothing sized by the old image may be read with it.
    int32_t width = g_ImageWidth + 100, height = g_ImageHeight + 100;
    SetControlInt(FindChildById(settings, kSettingsWidthField), width, true);
    SetControlInt(FindChildById(settings, kSettingsHeightField), height, true);
    SetControlInt(FindChildById(settings, kSettingsResolutionField), 200, true);
    SetControlInt(FindChildById(settings, kSettingsUndoField), 2, true);

    // Queued before OK is pressed: the SendMessage below returns only when the question is
    // answered, and the box's own loop dispatches the step.
    s_helper = PostStep([] { AnswerMessageBox(IDYES); });
    SendMessage(settings, WM_COMMAND, kSettingsOk, 0);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(RunMessageLoop(), 0);

    // The restart happens in the same process, where the global would still say "Other"; another
    // name here proves that the start reads the user from disk.
    g_UserName = "DefaultUser";
    Start();
    EXPECT_EQ(g_UserName, "Other");
    EXPECT_EQ(g_ImageWidth, width);
    EXPECT_EQ(g_ImageHeight, height);
    EXPECT_EQ(g_Resolution, 200);
    EXPECT_EQ(g_UndoCountSetting, 2);
    EXPECT_STREQ(g_DrawingAreaSizeName, "User-defined");
}

TEST_F(RunningProgram, ClosingTheMainWindowUnderCreateNewUserEndsTheProgramCleanly) {
    WindowHandle settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    // Both start as true, so a step that never runs fails the checks below.
    bool mainEnabled = true, settingsEnabled = true;
    WindowHandle mainWindow = main;
    s_helper = PostStep([&, mainWindow] {
        mainEnabled = IsWindowEnabled(mainWindow);
        settingsEnabled = IsWindowEnabled(settings);
        // A close that still arrives takes the dialog's owners, and the dialog, along.
        PostMessage(mainWindow, WM_CLOSE, 0, 0);
    });
    // Returns once the dialog is gone, which the close posted by the step brings about; the locals
    // the step refers to live until then.
    SendMessage(settings, WM_COMMAND, kSettingsNewUser, 0);
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(settingsEnabled);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(RunMessageLoop(), 0);
}

} // namespace

#include "shell/system_settings_window.h"

#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/settings_bounds.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr uint32_t kAnswer = WM_USER + 600;

// Answers the message boxes that open, in order; counts them.
std::vector<int> s_answers;
size_t s_answered = 0;
int s_attempts = 0;

LRESULT AnsweringProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kAnswer) return DefWindowProc(w, m, wp, lp);
    if (s_answered < s_answers.size() && AnswerMessageBox(s_answers[s_answered])) ++s_answered;
    if (s_answered < s_answers.size() && ++s_attempts < 10000) PostMessage(w, kAnswer, 0, 0);
    return 0;
}

struct SystemSettingsTest : ::testing::Test {
    static void SetUpTestSuite() {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        SetUiMetrics(1024, 768);
    }
    static void TearDownTestSuite() { FreeLanguageModule(); }

    void SetUp() override {
        char folder[] = "/tmp/settings_window_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        SetProgramDir(folder);
        g_UserName = "Designer";
        MakeUserFolder("Designer");
        MakeUserFolder("Other");
        g_WorkMode = 0;
        g_ImageWidth = g_ImageHeight = 1000;
        g_Resolution = 300;
        g_ImageChanged = 0;
        g_UndoCountSetting = g_UndoLevels = 3;
        std::snprintf(g_DrawingAreaSizeName, sizeof g_DrawingAreaSizeName, "User-defined");
        WindowClass cls;
        cls.name = "SettingsAnswering";
        cls.proc = AnsweringProc;
        RegisterWindowClass(cls);
        m_answering =
            CreateWindow({"SettingsAnswering", "", 0, 0, 0, 0, 10, 10, nullptr, 0, nullptr});
        m_window = CreateSystemSettingsWindow(nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        if (IsWindow(m_window)) DestroyWindow(m_window);
        DestroyWindow(m_answering);
        g_ImageWidth = g_ImageHeight = 0;
        std::filesystem::remove_all(m_folder);
    }

    void Type(int id, int value) { SetControlInt(FindChildById(m_window, id), value, true); }
    int Field(int id) { return GetControlInt(FindChildById(m_window, id), nullptr, true); }

    // Presses OK, answering the boxes that open; answers how many did.
    size_t PressOk(std::vector<int> answers = {}) {
        s_answers = std::move(answers);
        s_answered = 0;
        s_attempts = 0;
        if (!s_answers.empty()) PostMessage(m_answering, kAnswer, 0, 0);
        SendMessage(m_window, WM_COMMAND, kSettingsOk, 0);
        while (DispatchPendingMessages(100) > 0) {
        }
        return s_answered;
    }

    std::string m_folder;
    WindowHandle m_answering = nullptr;
    WindowHandle m_window = nullptr;
};

TEST(SystemSettingsPresets, PixelSizesAndMemoryEstimate) {
    int32_t w = 0, h = 0;
    ASSERT_TRUE(PresetPixelSize(4, 300, 0, &w, &h)); // A4
    EXPECT_EQ(w, 2475);
    EXPECT_EQ(h, 3487);
    ASSERT_TRUE(PresetPixelSize(4, 300, 1, &w, &h));
    EXPECT_EQ(w, 3487);
    EXPECT_EQ(h, 2475);
    ASSERT_TRUE(PresetPixelSize(1, 300, 0, &w, &h));
    EXPECT_EQ(w, 4800);
    EXPECT_EQ(h, 3000);
    EXPECT_FALSE(PresetPixelSize(11, 300, 0, &w, &h)); // "User-defined"
    EXPECT_FALSE(PresetPixelSize(12, 300, 0, &w, &h));
    EXPECT_FALSE(PresetPixelSize(-1, 300, 0, &w, &h));
    EXPECT_EQ(MemoryRequirementMB("True Colour", 5100, 3300, 3), 261);
    EXPECT_EQ(MemoryRequirementMB("True Colour", 1000, 1000, 1), 12);
}

TEST_F(SystemSettingsTest, ChoosingAPresetWritesItsSizeForEachOrientation) {
    WindowHandle list = FindChildById(m_window, kSettingsSizeList);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 11);
    EXPECT_TRUE(IsWindowEnabled(FindChildById(m_window, kSettingsWidthField)));
    SendMessage(list, CB_SETCURSEL, 4, 0);
    SendMessage(m_window, WM_COMMAND, MakeWParam(kSettingsSizeList, CBN_SELCHANGE), LPARAM(list));
    EXPECT_EQ(Field(kSettingsWidthField), 2475);
    EXPECT_EQ(Field(kSettingsHeightField), 3487);
    EXPECT_FALSE(IsWindowEnabled(FindChildById(m_window, kSettingsWidthField)));
    SendMessage(FindChildById(m_window, kSettingsLandscape), BM_CLICK, 0, 0);
    EXPECT_EQ(Field(kSettingsWidthField), 3487);
    EXPECT_EQ(Field(kSettingsHeightField), 2475);
}

TEST_F(SystemSettingsTest, UndoFieldIsClampedWhenItLosesTheFocus) {
    WindowHandle undo = FindChildById(m_window, kSettingsUndoField);
    for (auto [typed, kept] : {std::pair{0, 1}, {25, 10}, {7, 7}}) {
        SetFocus(undo);
        Type(kSettingsUndoField, typed);
        SetFocus(m_window);
        EXPECT_EQ(Field(kSettingsUndoField), kept) << typed;
    }
}

TEST_F(SystemSettingsTest, OkRefusesValuesBelowTheBoundsAndAcceptsTheBounds) {
    struct Case {
        int width, height, resolution, undo;
        bool refused;
    } cases[] = {{999, 1000, 300, 3, true},
                 {1000, 999, 300, 3, true},
                 {1000, 1000, 10, 3, true},
                 {1000, 1000, 300, 0, true},
                 {1000, 1000, 11, 3, false}};
    for (const Case& c : cases) {
        Type(kSettingsWidthField, c.width);
        Type(kSettingsHeightField, c.height);
        Type(kSettingsResolutionField, c.resolution);
        Type(kSettingsUndoField, c.undo);
        EXPECT_EQ(PressOk({IDOK}), c.refused ? 1u : 0u) << c.width << " " << c.resolution;
        EXPECT_EQ(g_Resolution, c.refused ? 300 : 11) << c.width << " " << c.resolution;
        EXPECT_EQ(g_ImageWidth, 1000);
    }
}

TEST_F(SystemSettingsTest, SwitchingUserWithUnsavedChangesAsksToSaveFirst) {
    WindowHandle users = FindChildById(m_window, kSettingsUserList);
    ASSERT_GE(SendMessage(users, CB_SELECTSTRING, WPARAM(-1), LPARAM("Other")), 0);
    g_ImageChanged = 1;
    EXPECT_EQ(PressOk({IDNO}), 1u) << "No to the restart keeps the program";
    EXPECT_EQ(g_UserName, "Designer");
    EXPECT_EQ(PressOk({IDYES, IDYES}), 2u) << "Yes to saving first keeps the program";
    EXPECT_EQ(g_UserName, "Designer");
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_EQ(PressOk({IDYES, IDNO}), 2u);
    EXPECT_EQ(g_UserName, "Other");
    g_UserName = "Designer";
}

} // namespace

// Draping test helpers: pictures and parts set straight into the data model, and an answerer
// that deals with the message boxes and dialogs a step opens, in order, recording box texts.
#pragma once

#include "../support/window_classes.h"
#include "drape/drape_grid_file.h"
#include "drape/drape_state.h"
#include "shell/main_window.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

inline bool operator==(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}

// One planned answer: a message box answered with `button`, or a dialog whose control
// `button` is pressed after `name` was typed into its file-name edit.
struct DrapeAnswer {
    int button = IDOK;
    const char* name = nullptr;
    int dialog = 0; // 1: a dialog, not a message box
};

inline std::vector<DrapeAnswer> s_drapeAnswers;
inline size_t s_drapeNext = 0;
inline int s_drapeIdle = 0;
inline std::vector<std::string> g_DrapeBoxTexts;
inline constexpr uint32_t kDrapeAnswer = WM_USER + 720;

inline bool AnswerDrapeWindow() {
    const DrapeAnswer& a = s_drapeAnswers[s_drapeNext];
    char text[8192];
    if (!a.dialog) {
        if (!ReadMessageBoxText(text, sizeof text)) return false;
        g_DrapeBoxTexts.push_back(text);
        AnswerMessageBox(a.button);
        return true;
    }
    WindowHandle dialog = GetActiveWindow();
    if (!dialog || !IsDialog(dialog)) return false;
    if (a.name) SetDialogItemText(dialog, 1152, a.name);
    SendMessage(dialog, WM_COMMAND, WPARAM(a.button), 0);
    return true;
}

inline LRESULT DrapeAnswererProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    if (message != kDrapeAnswer) return DefWindowProc(window, message, wParam, lParam);
    if (s_drapeNext >= s_drapeAnswers.size()) return 0;
    if (AnswerDrapeWindow()) {
        ++s_drapeNext;
        s_drapeIdle = 0;
    } else if (++s_drapeIdle > 100000) {
        return 0;
    }
    PostMessage(window, kDrapeAnswer, 0, 0);
    return 0;
}

// Answers the next boxes and dialogs in order, from inside their own loops.
inline void PlanDrapeAnswers(std::vector<DrapeAnswer> answers) {
    static WindowHandle answerer = nullptr;
    if (!IsWindow(answerer)) answerer = CreateMessageWindow("DrapeTestAnswerer", DrapeAnswererProc);
    s_drapeAnswers = std::move(answers);
    s_drapeNext = 0;
    s_drapeIdle = 0;
    g_DrapeBoxTexts.clear();
    PostMessage(answerer, kDrapeAnswer, 0, 0);
}

// 1 when every planned answer was used; forgets the rest.
inline int FinishDrapeAnswers() {
    int all = s_drapeNext == s_drapeAnswers.size();
    s_drapeAnswers.clear();
    s_drapeNext = 0;
    return all;
}

inline std::string UiText(int number) {
    char text[2048];
    GetUiString(number, text, sizeof text);
    return text;
}

// A w x h picture, pixel (x, y from the top) = (x, y, 7) as Blue, Green, Red, top row first.
struct TestPicture {
    std::vector<uint8_t> bits;
    ImageBuffer buffer;
};

inline TestPicture MakeTestPicture(int32_t w, int32_t h) {
    TestPicture p;
    int32_t stride = (w * 3 + 3) / 4 * 4;
    p.bits.assign(size_t(stride) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* d = p.bits.data() + size_t(y) * stride + size_t(x) * 3;
            d[0] = uint8_t(x), d[1] = uint8_t(y), d[2] = 7;
        }
    p.buffer.width = w, p.buffer.height = h, p.buffer.bitsPerPixel = 24;
    p.buffer.stride = stride, p.buffer.bottomUp = 0;
    p.buffer.bits = p.bits.data();
    return p;
}

// The language module, a UI scale and a temporary folder; the Draping state freed after.
class DrapeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    }
    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(1024, 768);
        folder =
            std::filesystem::temp_directory_path() /
            ("drape_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ResetDrapeState();
    }
    void TearDown() override {
        FreeDrapePicture();
        FreeDrapePattern();
        FinishDrapeAnswers();
        std::filesystem::remove_all(folder);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // A picture with no grid file: one empty part.
    void LoadPicture(int32_t w, int32_t h) {
        TestPicture p = MakeTestPicture(w, h);
        ASSERT_EQ(ReadGridFile(p.buffer, Path("none.bmp")), 1);
    }
    std::filesystem::path folder;
};

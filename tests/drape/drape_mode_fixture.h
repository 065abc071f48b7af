// The main window with its panes over a small image, the Draping mode entered from card 2, and
// clicks on the manager's buttons.
#pragma once

#include "../support/window_classes.h"
#include "drape_fixture.h"
#include "shell_windows.h"

#include "drape/drape_manager.h"
#include "drape/draping_tool.h"
#include "drawarea/overlay.h"
#include "file/file_settings.h"
#include "platform/test_input.h"
#include "shell/command_area.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/user_settings.h"

#include <fstream>

// Drives the Draping mode with injected clicks on a real main window. SetUp builds the image and
// the windows, EnterDraping opens the mode, and the helpers after it click the manager's buttons,
// read pictures or send Esc. Answers for message boxes and dialogs are planned before the action
// that opens them and checked after it. TearDown ends a mode that a test left open, then removes
// the window and the image.
inline Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A 24-bit BMP of the test picture's pixels.
inline void WriteTestBmp(const std::string& path, int32_t w, int32_t h) {
    // Rows are padded to a multiple of 4 bytes: a width of 30 gives (90 + 3) / 4 * 4 = 92.
    int32_t stride = (w * 3 + 3) / 4 * 4, size = 54 + stride * h;
    std::vector<uint8_t> b(size_t(size), 0);
    auto put32 = [&](size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    b[0] = 'B', b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1, b[28] = 24;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // A positive height means bottom-up rows, so row 0 of the picture is stored last.
            uint8_t* d = b.data() + 54 + size_t(h - 1 - y) * stride + size_t(x) * 3;
            d[0] = uint8_t(x), d[1] = uint8_t(y), d[2] = 7;
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

class DrapeModeTest : public DrapeTest {
  protected:
    static void SetUpTestSuite() {
        DrapeTest::SetUpTestSuite();
        EnsureWindowClass("DrapeModeTestMain", MainWndProc);
        CreateMainUiFont();
    }
    static void TearDownTestSuite() { DeleteMainUiFont(); }
    void SetUp() override {
        DrapeTest::SetUp();
        SetUiMetrics(800, 600);
        ASSERT_EQ(AllocTestImage(imageWidth, imageHeight, 1), 1);
        main = CreateMainWithPanes("DrapeModeTestMain");
        ASSERT_NE(main, nullptr);
        // The mode's drape folder then appears inside the test's own folder.
        SetProgramDir((folder.string() + "/").c_str());
        g_ZoomLevel = 1;
        g_VisibleRect = {0, 0, 300, 200};
    }
    void TearDown() override {
        if (g_DrapeWindow) {
            // Without a picture the mode closes with no exit question, which nothing would answer
            // here.
            FreeDrapePicture();
            SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        }
        DestroyMainWithPanes(main);
        FreeTestImage();
        g_OverlayMode = 1;
        DrapeTest::TearDown();
    }
    void ClickAt(WindowHandle window, Point p) {
        InjectClick(window, p);
        DispatchPendingMessages(1000);
    }
    void EnterDraping() {
        // The tab brings card 2 forward, whose button the second click needs.
        ClickAt(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
        ClickAt(g_hCommandArea, Centre(NormalCard2[22].rect));
        ASSERT_TRUE(IsWindow(g_DrapeWindow));
    }
    void ClickButton(int n, std::vector<DrapeAnswer> answers = {}) {
        PlanDrapeAnswers(std::move(answers));
        ClickAt(g_DrapeWindow, Centre(g_DrapeLayout.buttons[n]));
        EXPECT_EQ(FinishDrapeAnswers(), 1) << "button " << n;
    }
    // Read with the file chosen in the open dialog.
    void ReadPicture(const std::string& name, int32_t w, int32_t h) {
        WriteTestBmp(Path(name), w, h);
        // The answer holds a bare pointer into this string, so it has to outlive the click.
        std::string path = Path(name);
        ClickButton(1, {{IDOK, path.c_str(), 1}});
        ASSERT_NE(g_DrapePicture, nullptr);
    }
    void PressEsc(std::vector<DrapeAnswer> answers = {}) {
        PlanDrapeAnswers(std::move(answers));
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(FinishDrapeAnswers(), 1);
    }
    LRESULT ClickImage(Point p) {
        return SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
    }
    // SetUp reads these, so a derived fixture sets them before calling it.
    int32_t imageWidth = 600, imageHeight = 400;
    WindowHandle main = nullptr;
};

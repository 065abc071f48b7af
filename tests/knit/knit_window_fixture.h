// The main window with its panes over a small image, for the knit tests that go through it.
#pragma once

#include "../support/main_window_suite.h"
#include "dialog_script.h"
#include "shell_windows.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_mode.h"
#include "knit/knit_planes.h"
#include "knit/knit_settings.h"
#include "knit/knit_tension.h"
#include "knit/knit_view.h"
#include "knit/tension_dialogs.h"
#include "knit/tension_preview.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "shell/command_area.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/work_mode_switch.h"
#include "tools/rect_tool.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/test_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

inline Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// With steps, they run in the dialogs the click opens (queued behind it).
inline void Click(WindowHandle window, Point p, std::deque<std::function<void()>> steps = {}) {
    InjectClick(window, p);
    if (!steps.empty()) ScriptDialogs(std::move(steps));
    DispatchPendingMessages(1000);
}

struct KnitWindow : ::testing::Test {
    WindowHandle main = nullptr;
    std::filesystem::path folder;
    KnitTension savedGauge = g_KnitGauge;

    static void SetUpTestSuite() { OpenMainWindowSuite("KnitWindowTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        char name[] = "/tmp/atelier-knitwin-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        SetProgramDir(name);
        g_UserName = "Tester";
        SetUiMetrics(800, 600);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        g_KnitS1Width = g_KnitS2Width = 60;
        g_KnitS1Height = g_KnitS2Height = 40;
        main = CreateMainWithPanes("KnitWindowTestMain");
        ASSERT_NE(main, nullptr);
    }

    void TearDown() override {
        CloseKnitView();
        LeaveWorkModeAtShutDown();
        DestroyMainWithPanes(main);
        FreeTestImage();
        FreeKnitMode1Image();
        FreeKnitMode2Image();
        g_KnitS1Width = g_KnitS1Height = g_KnitS2Width = g_KnitS2Height = 1000;
        g_KnitGauge = savedGauge;
        g_TensionListIndex = 2;
        std::filesystem::remove_all(folder);
    }
};

// The three knit planes of the current image.
struct PlaneCopy {
    std::vector<uint8_t> colour, stitch, value;
    bool operator==(const PlaneCopy&) const = default;
};

inline PlaneCopy Planes() {
    size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    return {{g_ImageBits, g_ImageBits + n * 3},
            {g_KnitStitchPlane, g_KnitStitchPlane + n},
            {g_KnitValuePlane, g_KnitValuePlane + n * 2}};
}

// The centre of image cell (x, y) on the Drawing Area at the current zoom.
inline Point CellCentre(int32_t x, int32_t y) {
    int32_t w = g_KnitCellWidth, h = g_KnitCellHeight;
    return {(x - g_VisibleRect.left) * w + w / 2, (y - g_VisibleRect.top) * h + h / 2};
}

inline void MouseAt(uint32_t message, Point p, WPARAM keys = 0) {
    SendMessage(g_hDrawArea, message, keys, MakeLParam(p.x, p.y));
}

// Knit S1 entered from normal card 2 and zoomed in to level 4.
inline void EnterKnitS1AtZoom4() {
    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    Click(g_hCommandArea, Centre(NormalCard2[19].rect));
    for (int i = 0; i < 20 && g_ZoomLevel < 4; ++i)
        SendMessage(g_hDrawArea, UM_ZOOM_IN, 1, 0);
}

// The Rectangle tool, solid, dragged by two clicks at window points a and b.
inline void DrawSolidRectangle(Point a, Point b) {
    g_ToolProc = DrawRectProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    DrawRectSCmd();
    for (Point p : {a, b}) {
        MouseAt(WM_MOUSEMOVE, p);
        MouseAt(WM_LBUTTONDOWN, p, MK_LBUTTON);
        MouseAt(WM_LBUTTONUP, p);
    }
}

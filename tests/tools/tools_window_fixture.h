// A main window with its panes for the tool tests, over a small image in a folder of its own.
#pragma once

#include "../commands/shell_windows.h"
#include "../support/window_classes.h"

#include "colour/colour_state.h"
#include "drawarea/shape_spans.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "tools/align_lines_state.h"
#include "tools/curve_tool.h"
#include "tools/line_tool.h"
#include "tools/pen_state.h"
#include "tools/thick_line.h"
#include "tools/tool_settings.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include "shell/line_grid_mask.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline bool Same(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

inline std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

// The draw area's whole client in `mark`, a colour the back buffer does not hold: an erase then
// shows exactly the pixels it copies back.
inline void MarkDrawAreaWindow(Colour mark) {
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    DcHandle dc = GetWindowDc(g_hDrawArea);
    BrushHandle brush = CreateSolidBrush(mark);
    FillRect(dc, client, brush);
    DeleteObject(brush);
    ReleaseWindowDc(g_hDrawArea, dc);
}

// The main window with its panes over a 400 x 300 image shown 1:1 from the origin, so that a
// client point is the image point, with the program folder in a temporary folder.
class ToolWindowTest : public ::testing::Test {
  protected:
    WindowHandle main = nullptr;
    std::string root;

    void SetUp() override {
        // The end-point choice writes the user's settings: into a folder of the test's own.
        char name[] = "/tmp/line-tool-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        SetProgramDir(root.c_str());
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(400, 300, 3), 1);
        AllocAlignFlags();
        for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        EnsureWindowClass("LineToolMain", MainWndProc);
        ASSERT_NO_FATAL_FAILURE(OpenMain());
        g_CurrentColour[0] = 10, g_CurrentColour[1] = 200, g_CurrentColour[2] = 30;
        g_PenWidth = 5;
        g_LineType = 0;
        g_LineEndsRounded = 1;
    }
    void TearDown() override {
        SendMessage(main, UM_COMMAND_END, 0, 0);
        DestroyMainWithPanes(main);
        FreeAlignFlags();
        FreeTestImage();
        FreeLanguageModule();
        std::filesystem::remove_all(root);
        g_PenWidth = 1;
        g_LineEndsRounded = 1;
        g_LineVerticalOnly = g_LineHorizontalOnly = 0;
    }
    // The main window shown 1:1 from the origin.
    void OpenMain() {
        main = CreateMainWithPanes("LineToolMain");
        ASSERT_NE(main, nullptr);
        g_ZoomLevel = 1;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
    }
    // The main window made again as on a screen of `screen` pixels, with that screen's font.
    void ReopenMainForScreen(Point screen) {
        DestroyMainWithPanes(main);
        SetUiMetrics(screen.x, screen.y);
        DeleteMainUiFont();
        CreateMainUiFont();
        OpenMain();
    }
    static void Start(WindowProc tool) {
        g_ToolProc = tool;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    }
    static void Mouse(uint32_t message, Point p, WPARAM keys = 0) {
        SendMessage(g_hDrawArea, message, keys, MakeLParam(p.x, p.y));
    }
    static void Click(Point p) {
        Mouse(WM_MOUSEMOVE, p);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p);
    }
    static bool Painted(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return p[0] == 10 && p[1] == 200 && p[2] == 30;
    }
};

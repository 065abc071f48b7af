// The real main window with its panes over a 64 x 48 image with an irregular frame, for the
// colour tools: they are started as the Command Area starts them and driven by mouse messages
// to the Drawing Area.
#pragma once

#include "../commands/shell_windows.h"
#include "../support/window_classes.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/module.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct ColourToolTest : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        EnsureWindowClass("ColourToolTestMain", MainWndProc);
    }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(800, 600);
        CreateMainUiFont();
        ASSERT_EQ(AllocTestImage(64, 48, 3), 1);
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(x, y, uint8_t(x * 4), uint8_t(y * 5), uint8_t(x + y));
        main = CreateMainWithPanes("ColourToolTestMain");
        ASSERT_NE(main, nullptr);
        g_ZoomLevel = 1;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
        DispatchPendingMessages(1000);
    }

    void TearDown() override {
        if (g_ToolProc != g_DefaultToolProc) SendMessage(main, UM_COMMAND_END, 0, 0);
        DestroyMainWithPanes(main);
        FreeTestImage();
        DeleteMainUiFont();
        g_FrameRect = {-1, -1, -1, -1};
    }

    // The frame rectangle (8, 6)-(40, 30) whose right quarter is left out of the frame.
    void MakeIrregularFrame() {
        g_FrameRect = {8, 6, 40, 30};
        for (int32_t y = 6; y < 30; ++y)
            for (int32_t x = 8; x < 32; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
    }
    static bool Framed(int32_t x, int32_t y) { return x >= 8 && x < 32 && y >= 6 && y < 30; }

    static uint8_t* Pixel(int32_t x, int32_t y) {
        return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    }
    static void SetPixel(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* p = Pixel(x, y);
        p[0] = b, p[1] = g, p[2] = r;
    }
    static uint32_t Bgr(int32_t x, int32_t y) {
        const uint8_t* p = Pixel(x, y);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    static std::vector<uint8_t> Image() {
        return {g_ImageBits, g_ImageBits + size_t(g_ImageWidth) * g_ImageHeight * 3};
    }
    static uint8_t Plane(int32_t x, int32_t y) { return g_FramePlane[ImagePixelIndex(x, y)]; }

    // Runs the tool as a running kind-1 record, so that its end releases it.
    void StartTool(WindowProc tool) {
        SetCommandRecord(&record, kBlankText, 0, "", "", kKindTool, 0, 0, 0, ToolAction(tool));
        InstallToolRecord(&record);
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    }
    CommandRecord record = {};
    // At zoom level 1 the image, smaller than the pane, is shown 1:1 and centred.
    static LPARAM WindowPoint(Point p) {
        return MakeLParam(p.x - g_VisibleRect.left, p.y - g_VisibleRect.top);
    }
    void Move(Point p, WPARAM keys = 0) {
        SendMessage(g_hDrawArea, WM_MOUSEMOVE, keys, WindowPoint(p));
    }
    void Click(Point p) {
        SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, WindowPoint(p));
        SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, WindowPoint(p));
    }
    // A rectangle dragged from a to b, as the collecting tools take it.
    void Drag(Point a, Point b) {
        Click(a);
        Move(b);
        Click(b);
    }
    void Pick(uint32_t colorref) { SendMessage(main, UM_COLOUR_PICKED, 0, LPARAM(&colorref)); }
    void Hover(uint32_t colorref) { SendMessage(main, UM_COLOUR_HOVER, 0, LPARAM(&colorref)); }
    static void Press(WindowHandle window, int id) {
        SendMessage(window, WM_COMMAND, id, LPARAM(FindChildById(window, id)));
    }
    // Runs f, answering one message box with OK; answers the box's text ("" when none).
    template <typename F> std::string AnsweringBox(F f) {
        s_boxText.clear();
        PostMessage(BoxAnswerer(), kAnswerColourBox, 0, 0);
        f();
        DispatchPendingMessages(1000);
        return s_boxText;
    }
    static constexpr uint32_t kAnswerColourBox = WM_USER + 701;
    static inline std::string s_boxText;
    // Keeps the text from inside the box's own loop, before anything else reuses the buffer.
    static LRESULT AnswerProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
        if (message != kAnswerColourBox) return DefWindowProc(window, message, wParam, lParam);
        if (AnswerMessageBox(IDOK)) s_boxText = g_MessageBuffer + kMessageScratchOffset;
        return 0;
    }
    static WindowHandle BoxAnswerer() {
        static WindowHandle answerer = nullptr;
        if (IsWindow(answerer)) return answerer;
        answerer = CreateMessageWindow("ColourToolBoxAnswerer", AnswerProc);
        return answerer;
    }
    static std::string UiText(int number) {
        char text[kMessageScratchOffset];
        GetUiString(number, text);
        return text;
    }
};

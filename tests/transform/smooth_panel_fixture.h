// The main window over a small image with a framed rectangle, for the Smooth and Remove
// Scattered Dots panels.
#pragma once

#include "../drawarea/fixture.h"
#include "../tools/tools_window_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/function_status_area.h"
#include "shell/ui_metrics.h"

#include "platform/controls.h"
#include "platform/input.h"
#include "platform/msgbox.h"

#include <cstring>
#include <string>

class SpinPanelTest : public ToolWindowTest {
  protected:
    const Rect frame = {10, 12, 60, 40};
    void SetUp() override {
        ToolWindowTest::SetUp();
        std::memset(g_FramePlane, 0, ImagePixelCount());
        SetFrameRect(frame.left, frame.top, frame.right, frame.bottom);
        MarkFrameBorder(frame.left, frame.top, frame.right, frame.bottom);
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        g_FrameRect = {-1, 0, 0, 0};
    }
    static WindowHandle Child(int id) { return FindChildById(g_hFunctionStatusArea, id); }
    static std::string Text(int id) {
        char text[32] = {};
        GetWindowText(Child(id), text, sizeof text);
        return text;
    }
    static void Command(int id, int notification = 0) {
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, MakeWParam(id, notification),
                    LPARAM(Child(id)));
        DispatchPendingMessages(1000);
    }
    // The middle of an arrow whose top-left is (x, y) in design units.
    static Point Arrow(int x, int y) {
        Rect c;
        GetClientRect(g_hFunctionStatusArea, &c);
        return {c.left + ScaleX(x + 7), c.top + ScaleY(y + 4)};
    }
    static void PressArrow(Point p) {
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
    }
    static void ReleaseArrow(Point p) {
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, MakeLParam(p.x, p.y));
    }
    // One tick of the held arrow with the pointer at p.
    static void Tick(Point p, uintptr_t timer) {
        Point screen = p;
        ClientToScreen(g_hFunctionStatusArea, &screen);
        SetCursorPos(screen);
        SendMessage(g_hFunctionStatusArea, WM_TIMER, timer, 0);
    }
    // With no frame the command warns and ends.
    static void StartWithoutFrame(WindowProc tool) {
        g_FrameRect = {-1, 0, 0, 0};
        AnswerNextBox();
        Start(tool);
        DispatchPendingMessages(1000);
    }
};

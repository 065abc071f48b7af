// The main window with its panes, a framed motif, and Repeat Management started from a record
// of a test command set (its button stands on the knit cards, which are not built).
#pragma once

#include "../drawarea/fixture.h"
#include "../support/window_classes.h"
#include "../tools/tools_window_fixture.h"

#include "frame/frame_state.h"
#include "repeat/repeat_management.h"
#include "repeat/repeat_state.h"
#include "repeat/repeat_view.h"
#include "shell/function_status_area.h"

#include "platform/input.h"

#include <functional>
#include <string>

// Runs the next step from inside a modal loop (a dialog or a message box), as a user would.
inline std::function<void()> s_InsideLoop;

// A WM_USER + 1 that finds the slot empty falls through to DefWindowProc, so a late or doubled
// post does nothing.
inline LRESULT InsideLoopProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER + 1 || !s_InsideLoop)
        return DefWindowProc(window, message, wParam, lParam);
    // The step is moved out and the slot emptied before it runs, because the step may itself queue
    // a follow-up; clearing the slot afterwards would wipe that out.
    std::function<void()> step = std::move(s_InsideLoop);
    s_InsideLoop = nullptr;
    step();
    return 0;
}

// Call this before the action that opens the dialog or box, since that action does not return
// until its loop ends. There is one slot: a second call before the first step has run replaces
// that step, and the extra post then finds the slot empty.
inline void RunInsideNextLoop(std::function<void()> step) {
    static WindowHandle runner = nullptr;
    // The static handle lives on across tests while its window may not, so it is tested before
    // use.
    if (!IsWindow(runner)) runner = CreateMessageWindow("RepeatTestInsideLoop", InsideLoopProc);
    s_InsideLoop = std::move(step);
    PostMessage(runner, WM_USER + 1, 0, 0);
}

class RepeatManagementTest : public ToolWindowTest {
  protected:
    CommandRecord record = {};

    void SetUp() override {
        ToolWindowTest::SetUp();
        FillRepeatManagementRecord(&record);
        ResetRegistration();
    }
    void TearDown() override {
        // The view goes first, before the base fixture takes down what it set up.
        if (g_hRepeatArea) DestroyWindow(g_hRepeatArea);
        ToolWindowTest::TearDown();
        ResetRegistration();
    }
    static void ResetRegistration() {
        // A left of -1 marks the tile as not registered.
        g_RepeatPosition = {-1, 0, 0, 0};
        g_RepeatKind = REPEAT_KIND_NORMAL;
        g_RegisteredShiftPercent = g_RegisteredDropPercent = 50.0;
        g_RepeatPositionDisplayOn = 0;
        g_RepeatDropOn = 0;
        g_FrameRect = {-1, 0, 0, 0};
    }
    // The irregular form leaves out the first n pixels of row n: for {20, 30, 60, 50} the row y =
    // 33 starts at x = 23. The full top row still spans the whole width, so the bounds stay the
    // given rectangle.
    static void Frame(Rect f, bool irregular = false) {
        std::memset(g_FramePlane, 0, ImagePixelCount());
        for (int32_t y = f.top; y < f.bottom; ++y)
            for (int32_t x = f.left; x < f.right; ++x)
                if (!irregular || x - f.left >= y - f.top)
                    g_FramePlane[ImagePixelIndex(x, y)] = 0x01;
        SetFrameRect(f.left, f.top, f.right, f.bottom);
        MarkFrameBorder(f.left, f.top, f.right, f.bottom);
    }
    void StartManagement() {
        SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&record));
        DispatchPendingMessages(1000);
    }
    static void Press(int subCommand) {
        SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, WPARAM(subCommand), 0);
        DispatchPendingMessages(1000);
    }
    void Register(Rect tile) {
        Frame(tile);
        StartManagement();
        Press(kMgmtRegister);
    }
    static Bgr At(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
    static Bgr At(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
        const uint8_t* p = image.data() + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
    static void Undo() {
        SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
        DispatchPendingMessages(1000);
    }
};

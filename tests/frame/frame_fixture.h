// A Drawing Area over a small image with undo levels and the language module, under a parent
// that stands in for the main window: it routes the tool protocol's messages the way the main
// window does and counts the command ends.
#pragma once

#include "../support/window_classes.h"
#include "../support/window_pixels.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Counts the ends that the Drawing Area accepted; SetUp starts it at 0 again.
inline int g_FrameTestCommandEnds = 0;
// This, the cursor and the reset count aren't cleared by SetUp, so a test should set them or
// compare with an earlier value.
inline int g_FrameTestPanelUpdates = 0;
inline int g_FrameTestCursor = -1;
inline int g_FrameTestCommandResets = 0;
// Answers the next message box with OK from inside its own loop, and keeps its text.
inline int g_FrameTestBoxes = 0;
inline std::string g_FrameTestBoxText;
constexpr uint32_t kAnswerBox = WM_USER + 900;
// Runs g_FrameTestPosted from inside a modal loop (a dialog's), where it was posted.
constexpr uint32_t kRunPosted = WM_USER + 901;
// Left empty when nothing is to run; RunBrowser in the disk clipboard tests fills and clears it.
inline std::function<void()> g_FrameTestPosted;

inline LRESULT FrameTestParentProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    switch (message) {
    case kAnswerBox:
        // A message that arrives with no box to answer leaves the count and the text alone.
        if (AnswerMessageBox(IDOK)) {
            ++g_FrameTestBoxes;
            g_FrameTestBoxText = g_MessageBuffer + kMessageScratchOffset;
        }
        return 0;
    case kRunPosted:
        // Calling an empty std::function would throw.
        if (g_FrameTestPosted) g_FrameTestPosted();
        return 0;
    case UM_SCROLL_VIEW:
    case UM_REDRAW_VIEW:
    case UM_TOOL_STATE:
    case UM_TOOL_BACKSTEP:
    case UM_UNDO:
    case UM_REDO:
        return SendMessage(g_hDrawArea, message, wParam, lParam);
    case UM_SET_TOOL_CURSOR:
        g_FrameTestCursor = int(wParam);
        return SendMessage(g_hDrawArea, message, wParam, lParam);
    case UM_VIEW_CHANGED:
        return SendMessage(g_hDrawArea, UM_REDRAW_VIEW, wParam, lParam);
    case UM_PANEL_UPDATE:
        ++g_FrameTestPanelUpdates;
        return 0;
    case UM_COMMAND_RESET:
        // Returns to the default tool without counting a command end.
        ++g_FrameTestCommandResets;
        g_ToolProc = g_DefaultToolProc;
        return 0;
    case UM_COMMAND_END: {
        // The Drawing Area is asked first. Only an answer of 0 ends the command; with any other
        // the tool stays current and nothing is counted.
        LRESULT answer = SendMessage(g_hDrawArea, UM_COMMAND_END, wParam, lParam);
        if (answer == 0) {
            ++g_FrameTestCommandEnds;
            g_ToolProc = g_DefaultToolProc;
        }
        return answer;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class FrameWindowTest : public ::testing::Test {
  public:
    WindowHandle parent = nullptr;
    WindowHandle area = nullptr;

    void SetUp() override { SetUpImage(200, 150, 3); }

    // Image size and undo count come before the allocations that depend on them, and the image is
    // filled before the first view is shown. Suites needing another size override SetUp and call
    // this.
    void SetUpImage(int32_t width, int32_t height, int32_t undoCount) {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        ASSERT_NE(g_hLanguageModule, nullptr);
        g_WorkMode = kWorkModeNormal;
        ASSERT_EQ(SetDrawingAreaSize(width, height), 1);
        SetUndoCountSetting(undoCount);
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        // Gives neighbouring pixels different colours, so a shifted copy shows. Values wrap at
        // 256: at (100, 50) blue is 350 - 256 = 94, green 250 and red 100.
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(x, y, uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t(x % 200));
        g_CurrentColour[0] = 2;
        g_CurrentColour[1] = 1;
        g_CurrentColour[2] = 250;
        ASSERT_TRUE(EnsureWindowClass("FrameTestParent", FrameTestParentProc));
        // Smaller than the default 200 x 150 image, so at one to one the view shows only part of
        // it.
        parent = CreatePaneParent("FrameTestParent", 160, 120);
        ASSERT_NE(parent, nullptr);
        area = CreateDrawArea(parent, 0, 0, 160, 120);
        ASSERT_NE(area, nullptr);
        g_ToolProc = g_DefaultToolProc;
        g_FrameTestCommandEnds = 0;
        g_FrameTestBoxes = 0;
        g_FrameTestBoxText.clear();
        ShowLevel(1, {0, 0});
    }

    void TearDown() override {
        g_ToolProc = g_DefaultToolProc;
        // Takes the Drawing Area down with it. The windows go before the buffers they paint from,
        // and the default size is set only once the old buffers are free.
        DestroyWindow(parent);
        FreeImageBuffers();
        FreeZoomTables();
        FreeDisplayBuffer();
        FreeLanguageModule();
        g_ZoomLevel = 0;
        g_GridState = 0;
        g_OverlayMode = 1;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
    }

    static void SetPixel(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }

    // Sets zoom and grid before asking for the redraw, then works off the waiting paint messages
    // so that tests can read window pixels at once.
    void ShowLevel(int32_t level, Point origin, int32_t grid = 0) {
        g_ZoomLevel = level;
        g_GridState = grid;
        SendMessage(area, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
        DispatchPendingMessages(1000);
    }

    // Makes the tool current and starts it, as the Command Area does.
    void StartTool(WindowProc tool) {
        // The tool has to be current before the start message is sent.
        g_ToolProc = tool;
        SendMessage(area, UM_COMMAND_START, 0, 0);
    }

    void Mouse(uint32_t message, Point p, WPARAM keys = 0) {
        SendMessage(area, message, keys, MakeLParam(p.x, p.y));
    }
    // The release carries no button flag, as the button is already up by then.
    void Click(Point p) {
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p);
    }

    // Runs f while a box it opens is answered with OK; answers the number of boxes shown.
    template <typename F> int AnsweringBoxes(F f) {
        int before = g_FrameTestBoxes;
        // Posted ahead because f doesn't return while its box is open. There is one answer, so f
        // may open at most one box.
        PostMessage(parent, kAnswerBox, 0, 0);
        f();
        // Uses up the answer if no box took it; left in the queue, it could close a later box.
        DispatchPendingMessages(1000);
        return g_FrameTestBoxes - before;
    }

    static std::string UiText(int number) {
        char text[kMessageScratchOffset];
        GetUiString(number, text, sizeof text);
        return text;
    }

    static uint8_t Plane(int32_t x, int32_t y) { return g_FramePlane[ImagePixelIndex(x, y)]; }
};

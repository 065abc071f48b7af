// A Drawing Area over a 200 x 150 image whose pixels all differ from the test colours (red
// stays below 200), with helpers that compare the window with its back buffer.
#pragma once

#include "../support/window_classes.h"
#include "../support/window_pixels.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>

// Raw lParam of the last UM_SHOW_CURSOR_POS the parent received, or -1 if none has arrived since
// the program started.
inline LPARAM g_ToolTestCursorPos = -1;

// Stands in for the parent of the drawing area: view messages sent to it go back down to
// g_hDrawArea with their parameters unchanged, so a scroll or redraw request completes before the
// sender's call returns.
inline LRESULT ToolTestParentProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    switch (message) {
    case UM_SCROLL_VIEW:
    case UM_REDRAW_VIEW:
        return SendMessage(g_hDrawArea, message, wParam, lParam);
    case UM_VIEW_CHANGED:
        // A view change becomes a redraw request here, so the drawing area repaints with the new
        // view.
        return SendMessage(g_hDrawArea, UM_REDRAW_VIEW, wParam, lParam);
    case UM_SHOW_CURSOR_POS:
        g_ToolTestCursorPos = lParam;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The colour spans are drawn in; no image pixel has it.
constexpr Colour kSpanColour = MakeColour(250, 1, 2);
constexpr Colour kYellow = MakeColour(255, 255, 0);

// Each test gets its own image, buffers and windows, while zoom, grid and colour live in globals
// that SetUp and TearDown must manage.
class ToolWindowTest : public ::testing::Test {
  public:
    WindowHandle parent = nullptr;
    WindowHandle area = nullptr;

    void SetUp() override {
        ASSERT_EQ(SetDrawingAreaSize(200, 150), 1);
        AllocImageBuffers();
        AllocFramePlane();
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
                // Blue and green wrap at 256, but red is x itself, at most 199, so it can't reach
                // the 250 of kSpanColour or the 255 of kYellow.
                p[0] = uint8_t(x * 3 + y);
                p[1] = uint8_t(y * 5);
                p[2] = uint8_t(x);
            }
        }
        // Stored blue first, the same byte order as the pixels above.
        g_CurrentColour[0] = ColourBlue(kSpanColour);
        g_CurrentColour[1] = ColourGreen(kSpanColour);
        g_CurrentColour[2] = ColourRed(kSpanColour);
        ASSERT_TRUE(EnsureWindowClass("ToolTestParent", ToolTestParentProc));
        parent = CreatePaneParent("ToolTestParent", 160, 120);
        ASSERT_NE(parent, nullptr);
        area = CreateDrawArea(parent, 0, 0, 160, 120);
        ASSERT_NE(area, nullptr);
        DispatchPendingMessages(1000);
    }

    void TearDown() override {
        // Destroying the parent also destroys its child, the drawing area, so no window is left to
        // paint from the buffers freed next.
        DestroyWindow(parent);
        FreeImageBuffers();
        FreeZoomTables();
        FreeDisplayBuffer();
        g_ZoomLevel = 0;
        g_GridState = 0;
        g_CursorStyle = kArrowCursor;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    }

    // The globals must be set before the message is sent, since it carries only the origin;
    // draining the queue then lets pending paints finish before pixels are compared.
    void ShowLevel(int32_t level, Point origin, int32_t grid = 0) {
        g_ZoomLevel = level;
        g_GridState = grid;
        SendMessage(area, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
        DispatchPendingMessages(1000);
    }

    // Compares only the bounds of the differing pixels, so gaps inside them need ExpectFilled; {0,
    // 0, 0, 0} means the window matches its back buffer.
    void ExpectDifferences(const Rect& expected) {
        Rect d = BackBufferDifferences(area);
        EXPECT_EQ(d.left, expected.left);
        EXPECT_EQ(d.top, expected.top);
        EXPECT_EQ(d.right, expected.right);
        EXPECT_EQ(d.bottom, expected.bottom);
    }

    // Every pixel of r is `colour` (or, with `is` false, none is).
    void ExpectFilled(const Rect& r, Colour colour, bool is = true) {
        // Right and bottom are exclusive: {20, 10, 26, 12} checks 6 x 2 pixels.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ASSERT_EQ(WindowPixel(area, x, y) == colour, is) << x << "," << y;
    }
};

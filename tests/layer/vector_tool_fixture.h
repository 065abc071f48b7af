// The main window with its panes in Vector Mode over a 200 x 150 image shown 1:1; the
// mouse helpers take image points.
#pragma once

#include "../support/layer_table.h"
#include "../support/main_window_suite.h"
#include "shell_windows.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "layer/layer_table.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "shell/command_records.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/pen_state.h"

#include "platform/loop.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <vector>

// Lets EXPECT_EQ compare points, as the caret tests do.
inline bool operator==(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

// Each test gets a fresh image, main window and object layer, while the suite's window setup is
// shared. Input goes as messages to the real windows, and results are read from the global layer
// table. The helpers are static, so derived fixtures can call them from static helpers of their
// own.
class VectorToolTest : public ::testing::Test {
  protected:
    // The image point at the draw area's client corner, read anew in each SetUp and used by Mouse
    // to turn image points into client points.
    static inline Point s_viewOrigin = {0, 0};
    // A suite may set another size before its tests run.
    static inline Size s_imageSize = {200, 150};
    WindowHandle main = nullptr;

    static void SetUpTestSuite() { OpenMainWindowSuite("VectorToolTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }
    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(s_imageSize.cx, s_imageSize.cy, 1), 1);
        main = CreateMainWithPanes("VectorToolTestMain");
        ASSERT_NE(main, nullptr);
        g_ImageChanged = 0;
        SendMessage(g_hCommandArea, UM_ENTER_VECTOR_MODE, 0, 0);
        DispatchPendingMessages(1000);
        // The mode is checked only after pending messages have run; the tests' tools need Vector
        // Mode.
        ASSERT_EQ(g_WorkMode, kWorkModeVector);
        g_ZoomLevel = 1;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        // Read after the zoom is set and the redraw dispatched, because an origin taken earlier
        // could belong to another view and shift every mouse point.
        s_viewOrigin = WindowToImagePoint(g_hDrawArea, 0, 0);
        SetColour(MakeColour(200, 40, 10));
        g_PenWidth = 1;
    }
    // Takes things down in reverse: the running command, the mode, the window, and only then the
    // image and layer table that the window works on. The mode is left only if the test is still
    // in it.
    void TearDown() override {
        SendMessage(main, UM_COMMAND_END, 0, 0);
        if (g_WorkMode == kWorkModeVector) SendMessage(g_hCommandArea, UM_ENTER_BITMAP_MODE, 0, 0);
        DestroyMainWithPanes(main);
        FreeTestImage();
        ResetLayerTable();
        g_PenWidth = 1;
    }

    // The current colour from a colour reference.
    static void SetColour(Colour c) {
        // Stored in the order blue, green, red: MakeColour(200, 40, 10) becomes 10, 40, 200.
        g_CurrentColour[0] = ColourBlue(c), g_CurrentColour[1] = ColourGreen(c),
        g_CurrentColour[2] = ColourRed(c);
    }
    // Starts the command at a position of the Vector Mode card as its button does.
    static void StartCard(int position) {
        // The message carries a pointer to the table's own record, which needs its window filled
        // in first.
        CommandRecord* r = &VectorModeTable[position];
        r->hwnd = g_hCommandArea;
        SendMessage(g_hCommandArea, UM_COMMAND_START, 0, LPARAM(r));
        DispatchPendingMessages(1000);
    }
    static void Press(CommandRecord* table, int index) {
        RunHandlerRecord(&table[index]);
        DispatchPendingMessages(1000);
    }
    // Image point p under the cursor.
    static void Mouse(uint32_t message, Point p, WPARAM keys = 0) {
        // Client point = image point less view origin: with an origin of (-5, -10), image point
        // (20, 60) is sent as (25, 70).
        SendMessage(g_hDrawArea, message, keys,
                    MakeLParam(p.x - s_viewOrigin.x, p.y - s_viewOrigin.y));
    }
    static void Click(Point p) {
        Mouse(WM_MOUSEMOVE, p);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p);
    }
    static void Esc() {
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        DispatchPendingMessages(1000);
    }
    static LayerRecord& Objects() { return g_LayerTable[kObjectLayerSlot]; }
    static std::vector<VectorObject*> List() {
        std::vector<VectorObject*> list;
        // Starts behind head, which is the list's fixed first node and not an object.
        for (VectorObject* o = Objects().head->next; o; o = o->next)
            list.push_back(o);
        return list;
    }
    // An unchecked cast: the caller must know from the object's type that its data is a T.
    template <typename T> static T* DataOf(VectorObject* o) { return static_cast<T*>(o->data); }
    // A pixel of the object layer's raster, whichever slot the image buffer holds.
    static Colour LayerPixel(int32_t x, int32_t y) {
        // Three bytes a pixel, blue first, so the pixel with index 205 begins at byte 615 and its
        // red is p[2].
        const uint8_t* p = Objects().bits + ImagePixelIndex(x, y) * 3;
        return MakeColour(p[2], p[1], p[0]);
    }
};

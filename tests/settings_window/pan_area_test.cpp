/*
 * Clicks in the small pan window and checks the zoom level and the messages its owner gets. Click
 * injects a button press and release, then pumps the queue until it is empty. OwnerProc records
 * the latest view message in s_sent, which the test reads after each click.
 */
#include "../support/window_classes.h"
#include "drawarea/pan_area.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "shell/private_messages.h"

#include <gtest/gtest.h>

namespace {

struct Sent {
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
Sent s_sent;

LRESULT OwnerProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == UM_SCROLL_VIEW || m == UM_REDRAW_VIEW) {
        s_sent = {m, wp, lp};
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

void Click(WindowHandle window, Point at) {
    // Cleared first, so that an earlier click's message cannot satisfy a check.
    s_sent = {};
    ASSERT_TRUE(InjectMouse(window, InjectedMouse::Down, MK_LBUTTON, at, MK_LBUTTON));
    ASSERT_TRUE(InjectMouse(window, InjectedMouse::Up, MK_LBUTTON, at, 0));
    while (DispatchPendingMessages(100) > 0) {
    }
}

TEST(PanArea, ButtonsZoomAndThumbnailClicksScrollTheOwner) {
    g_ImageWidth = 1000;
    g_ImageHeight = 800;
    g_ZoomLevel = 1;
    g_VisibleRect = {100, 200, 300, 400};
    EnsureWindowClass("PanOwner", OwnerProc);
    WindowHandle owner = CreateWindow(
        {"PanOwner", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 0, 300, 300, nullptr, 0, nullptr});
    WindowHandle pan = CreatePanArea(owner, 50, 50, 50 + 200, 50 + 290);
    ASSERT_NE(pan, nullptr);
    EXPECT_TRUE(IsWindowVisible(pan));

    // Buttons sit 20 apart from x = 65, so x = 110 hits button 2, counted from 0. The point sent
    // is the centre of the visible rectangle: (100 + 300) / 2 = 200 and (200 + 400) / 2 = 300.
    Click(pan, {65 + 20 * 2 + 5, 255});
    EXPECT_EQ(g_ZoomLevel, 2);
    EXPECT_EQ(s_sent.message, UM_REDRAW_VIEW);
    EXPECT_EQ(s_sent.wParam, WPARAM(1));
    EXPECT_EQ(PointX(s_sent.lParam), 200);
    EXPECT_EQ(PointY(s_sent.lParam), 300);

    Click(pan, {kPanThumbLeft, kPanThumbTop});
    EXPECT_EQ(s_sent.message, UM_SCROLL_VIEW);
    EXPECT_EQ(s_sent.lParam, MakeLParam(0, 0));
    // The far corner gives the last pixel, 999 and 799, not the image size.
    Click(pan, {182, 237});
    EXPECT_EQ(PointX(s_sent.lParam), 999);
    EXPECT_EQ(PointY(s_sent.lParam), 799);

    Click(pan, {10, 260}); // the close spot
    EXPECT_FALSE(IsWindowVisible(pan));
    DestroyWindow(owner);
    g_ImageWidth = g_ImageHeight = 0;
    g_ZoomLevel = 0;
}

} // namespace

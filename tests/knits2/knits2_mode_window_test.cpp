// Entering and leaving Knit S2 between a real main window, Drawing Area and Command Area: the
// cache, the parked drawing, the table shared with Knit S1, zooming and panning in cells.
#include "../support/window_pixels.h"
#include "knits2_main_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_image_setup.h"
#include "knit/knit_mode.h"
#include "knit/knit_planes.h"
#include "knit/knit_settings.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "knits2/stitch_pages.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/work_mode_switch.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool SamePoint(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

using KnitS2ModeTest = KnitS2MainWindowTest;

TEST_F(KnitS2ModeTest, EnteringBuildsTheCacheAndLeavingParksTheDrawingAndFreesIt) {
    SwitchTo(3);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
    EXPECT_NE(g_KnitS2StitchImages[0], nullptr);
    EXPECT_NE(g_KnitS2StitchImages[1], nullptr);
    EXPECT_EQ(g_ImageWidth, 60);
    StitchRecord* table = g_StitchTable[0];
    uint8_t* planes = g_KnitStitchPlane;
    g_KnitStitchPlane[KnitPlaneIndex(3, 4)] = 1;
    g_ImageChanged = 1;

    SwitchTo(0);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_KnitS2StitchImages[0], nullptr);
    EXPECT_EQ(g_ImageWidth, 200);
    EXPECT_EQ(g_ImageChanged, 0); // the normal image's own flag
    EXPECT_EQ(ParkedImageChanged(), 1);

    // Knit S1 in between: the same table, planes of its own, zeroed.
    SwitchTo(2);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    EXPECT_EQ(g_StitchTable[0], table);
    EXPECT_NE(g_KnitStitchPlane, planes);
    EXPECT_EQ(g_KnitStitchPlane[KnitPlaneIndex(3, 4)], 0);
    SwitchTo(0);

    SwitchTo(3);
    EXPECT_EQ(g_KnitStitchPlane, planes);
    EXPECT_EQ(g_KnitStitchPlane[KnitPlaneIndex(3, 4)], 1);
    EXPECT_EQ(g_StitchTable[0], table);
    EXPECT_EQ(g_ImageChanged, 1); // the knit drawing's changes came back with it
    EXPECT_NE(g_KnitS2StitchImages[0], nullptr);
}

TEST_F(KnitS2ModeTest, TenVisitsLeaveNothingBehind) {
    for (int i = 0; i < 10; ++i) {
        SwitchTo(3);
        ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
        SwitchTo(0);
        ASSERT_EQ(g_WorkMode, kWorkModeNormal);
    }
    for (KnitS2StitchImageSet* set : g_KnitS2StitchImages)
        EXPECT_EQ(set, nullptr);
    // The blocks kept for rebuilding the pictures inside the mode went with it.
    EXPECT_EQ(KnitS2SpareBlockBytes(), 0u);
}

TEST_F(KnitS2ModeTest, TheWindowShowsCellsAndZoomsAndPansInThem) {
    SwitchTo(3);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 6), p[2] = 200;
        }
    g_ZoomLevel = 5;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    EXPECT_EQ(client.right % 24, 0);
    EXPECT_EQ(client.bottom % 16, 0);
    // Cell (2, 1) shows the pixel's colour shaded: its middle is the picture's white leg or grey.
    Colour c = WindowPixel(g_hDrawArea, 2 * 24 + 8, 1 * 16 + 8);
    EXPECT_EQ(ColourRed(c) > 100, true);
    EXPECT_TRUE(SamePoint(WindowToImagePoint(g_hDrawArea, 2 * 24 + 23, 16 + 15), {2, 1}));

    // One step out at a client point: level 4 keeps the image point under it.
    Point at = {5 * 24 + 3, 3 * 16 + 2};
    Point anchor = WindowToImagePoint(g_hDrawArea, at.x, at.y);
    Point screen = at;
    ClientToScreen(g_hDrawArea, &screen);
    SetCursorPos(screen);
    SendMessage(g_hDrawArea, UM_ZOOM_OUT, WPARAM(-1), 0); // one step out
    DispatchPendingMessages(1000);
    ASSERT_EQ(g_ZoomLevel, 4);
    Point under = WindowToImagePoint(g_hDrawArea, at.x, at.y);
    EXPECT_LE(std::abs(under.x - anchor.x), 1);
    EXPECT_LE(std::abs(under.y - anchor.y), 1);

    // A pan step right at level 4 moves the origin by 4 where the image allows.
    g_VisibleRect = GetVisibleImageRect(g_hDrawArea, 0, 0);
    Point origin = GetPanOrigin(g_DrawAreaClient.right - g_DrawAreaClient.left - 1, 1);
    EXPECT_EQ(origin.x, 4);
}

} // namespace

// Define Rectangular Frame in both knit modes: the read-out converts stitches with the tension.
#include "knit_window_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_size_readout.h"
#include "knit/knit_command_set.h"
#include "knit/knit_tension.h"
#include "knits2/knits2_mode.h"
#include "tools/measure_units.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"

#include <gtest/gtest.h>

namespace {

// The first window point of the Drawing Area that shows image point (x, y).
Point WindowPointOf(int32_t x, int32_t y) {
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    for (int32_t wy = 0; wy < client.bottom; ++wy)
        for (int32_t wx = 0; wx < client.right; ++wx) {
            Point p = WindowToImagePoint(g_hDrawArea, wx, wy);
            if (p.x == x && p.y == y) return {wx, wy};
        }
    ADD_FAILURE() << "image point " << x << "," << y << " is not shown";
    return {0, 0};
}

struct ReadoutCase {
    int normalPosition; // the button of normal card 2 that enters the mode
    const CommandRecord* card1;
    int bitmapMode; // the Bitmap Mode button of that card
};

TEST_F(KnitWindow, FrameReadOutGivesInchesAtTheTension) {
    const ReadoutCase cases[] = {{19, KnitS1Card1, 34}, {20, KnitS2Card1, 32}};
    for (const ReadoutCase& c : cases) {
        SCOPED_TRACE(c.normalPosition);
        Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
        Click(g_hCommandArea, Centre(NormalCard2[c.normalPosition].rect));
        ASSERT_TRUE(KnitWorkMode());
        g_KnitGauge.stitchesPerInch = 8.0, g_KnitGauge.rowsPerInch = 11.43;
        g_MeasureUnit = 0;
        Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[0]));
        Click(g_hCommandArea, Centre(c.card1[0].rect));
        // 31 stitches by 23 rows: 3.88 by 2.01 inches under 8 stitches and 11.43 rows an inch.
        Point a = WindowPointOf(2, 3), b = WindowPointOf(32, 25);
        InjectMouse(g_hDrawArea, InjectedMouse::Move, 0, a, 0);
        Click(g_hDrawArea, a);
        InjectMouse(g_hDrawArea, InjectedMouse::Move, 0, b, 0);
        DispatchPendingMessages(1000);
        UpdateWindow(g_hFunctionStatusArea);
        char texts[4][32];
        FrameSizeReadoutTexts(texts);
        EXPECT_STREQ(texts[0], "31");
        EXPECT_STREQ(texts[1], "23");
        EXPECT_STREQ(texts[2], "3.88");
        EXPECT_STREQ(texts[3], "2.01");
        Click(g_hCommandArea, Centre(c.card1[c.bitmapMode].rect));
        ASSERT_EQ(g_WorkMode, kWorkModeNormal);
    }
}

} // namespace

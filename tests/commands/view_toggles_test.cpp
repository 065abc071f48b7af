/*
 * Calls the view toggle handlers directly and reads back the globals they change, with no window
 * involved. The grid handler is driven through combinations of work mode, zoom level and view
 * percentage, because these decide whether presses step through 1, 2, 3 and 0 or just flip between
 * 1 and 0. The on/off handlers share one loop that presses twice and expects the start value
 * again. The fixture resets the toggles around each test and afterwards sets the normal mode and
 * puts back zoom and percentage, since these globals outlive a test.
 */
#include "shell/view_toggles.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ViewTogglesTest : ::testing::Test {
    // Read when the fixture object is built, so before SetUp or a test body changes anything.
    int32_t savedZoom = g_ZoomLevel;
    int32_t savedPercent = g_ViewPercent;

    void SetUp() override { ResetViewToggles(); }
    void TearDown() override {
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = savedZoom;
        g_ViewPercent = savedPercent;
        ResetViewToggles();
    }
};

// Four presses from off: the levels the grid button goes through.
TEST_F(ViewTogglesTest, GridCyclesLevelsOnlyWhereTheKnitViewsDrawThem) {
    struct Case {
        int32_t mode;
        int32_t zoom;
        int32_t percent;
        std::vector<int32_t> levels;
    } cases[] = {
        {kWorkModeNormal, 5, 10, {1, 0, 1, 0}},  {kWorkModeNormal, -1, 90, {1, 0, 1, 0}},
        {kWorkModeWeaving, 4, 10, {1, 0, 1, 0}}, {kWorkModeKnitS1, 4, 10, {1, 2, 3, 0}},
        {kWorkModeKnitS1, 5, 10, {1, 2, 3, 0}},  {kWorkModeKnitS1, 3, 10, {1, 0, 1, 0}},
        {kWorkModeKnitS1, -1, 90, {1, 0, 1, 0}}, {kWorkModeKnitS2, 1, 10, {1, 2, 3, 0}},
        {kWorkModeKnitS2, 0, 10, {1, 0, 1, 0}},  {kWorkModeKnitS2, -1, 40, {1, 0, 1, 0}},
        {kWorkModeKnitS2, -1, 50, {1, 2, 3, 0}}, {kWorkModeVector, 5, 10, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " zoom " << c.zoom << " percent " << c.percent);
        g_WorkMode = c.mode;
        g_ZoomLevel = c.zoom;
        g_ViewPercent = c.percent;
        // The level carries over between presses, so a case has to begin from off to give the
        // listed sequence.
        g_GridState = 0;
        std::vector<int32_t> seen;
        for (int i = 0; i < 4; ++i) {
            GridOnOffProc();
            seen.push_back(g_GridState);
        }
        EXPECT_EQ(seen, c.levels);
    }
}

// Leaving a knit view at level 2 and pressing where only on/off exists turns it off.
TEST_F(ViewTogglesTest, GridLevelOutsideTheKnitViewsSwitchesOff) {
    g_WorkMode = kWorkModeNormal;
    g_GridState = 2;
    GridOnOffProc();
    EXPECT_EQ(g_GridState, 0);
}

TEST_F(ViewTogglesTest, OnOffTogglesFlipTheirSetting) {
    struct {
        void (*handler)();
        int32_t* setting;
        int32_t start;
        int32_t other;
    } toggles[] = {
        {SupImpOnOffProc, &g_TransparencyOn, 0, 1},
        {RulerOnOffProc, &g_RulersOn, 0, 1},
        {CrossCursorOnOffProc, &g_CursorStyle, kArrowCursor, kCrossCursor},
        {SmoothOnOffProc, &g_SmoothLinesOn, 0, 1},
        {PressureSensitiveOnOffProc, &g_PressureSensitive, 0, 1},
    };
    for (const auto& t : toggles) {
        // Relies on the reset done in SetUp.
        EXPECT_EQ(*t.setting, t.start);
        t.handler();
        EXPECT_EQ(*t.setting, t.other);
        t.handler();
        EXPECT_EQ(*t.setting, t.start);
    }
}

} // namespace

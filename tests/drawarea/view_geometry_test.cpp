/*
 * Checks the arithmetic between window and image coordinates without creating a window. The
 * functions read the zoom level, percentage, work mode and client sizes from globals, so a test
 * sets those first and then compares the result with worked numbers. Level 0 fits the whole image,
 * level -1 is a percentage view, and levels 1 to 5 show an image pixel at 1:1 or larger. The
 * mapping tables, the visible rectangle, zoom steps and panning are covered in turn.
 */
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ViewGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 1;
        g_ViewPercent = 10;
        ASSERT_EQ(SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight), 1);
    }
    // These globals outlive the test, so the tables are freed and mode, level, client rectangles
    // and image size are put back for whatever runs next.
    void TearDown() override {
        FreeZoomTables();
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 0;
        g_ViewClient = {};
        g_DrawAreaClient = {};
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    }
};

TEST_F(ViewGeometry, TablesFor1000ColumnsOver5100) {
    // Samples lie 5099 / 999, about 5.104, columns apart, so the first and last image columns are
    // both hit. Window column 998 falls at 5093.9 and is cut to 5093, and 999 is exactly 5099.
    std::vector<uint32_t> columns(1000), reverse(5100), rows(800);
    BuildZoomMappingTables(1000, 800, columns.data(), rows.data(), reverse.data(), nullptr, 2);
    EXPECT_EQ(std::vector<uint32_t>(columns.begin(), columns.begin() + 5),
              (std::vector<uint32_t>{0, 5, 10, 15, 20}));
    EXPECT_EQ(columns[998], 5093u);
    EXPECT_EQ(columns[999], 5099u);
    // Columns 5094 to 5098 lie between the last two samples. They carry the window column to their
    // left, 998, with the kUnsampled bit added.
    for (int c = 5094; c <= 5098; ++c)
        EXPECT_EQ(reverse[size_t(c)], 998u | kUnsampled) << c;
    EXPECT_EQ(reverse[5099], 999u);
    EXPECT_EQ(reverse[5], 1u);
    EXPECT_EQ(reverse[6], 1u | kUnsampled);
    // Row mode 2: bottom-up image rows as pixel offsets.
    EXPECT_EQ(rows[0], 0u);
    EXPECT_EQ(rows[799], 3299u * 5100u);
}

// Every image column maps back to the window column that samples it, or is marked as lying
// between two samples; checked for widths beyond 16.16 fixed point and for enlarging views.
TEST_F(ViewGeometry, ReverseTablesInvertTheSamplingForEverySize) {
    const struct {
        // The pairs cover strong reduction, enlargement (5 columns over 12), an image of one
        // column and a window of one column.
        int32_t width, n;
    } cases[] = {{99999, 1280}, {65537, 700}, {99999, 2}, {5, 12}, {1, 4}, {7, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(SetDrawingAreaSize(c.width, 10), 1);
        std::vector<uint32_t> columns(size_t(c.n)), reverse(size_t(c.width));
        BuildZoomMappingTables(c.n, 2, columns.data(), nullptr, reverse.data(), nullptr, 1);
        EXPECT_EQ(columns.back(), uint32_t(c.width - 1)) << c.width << "/" << c.n;
        for (int32_t i = 0; i < c.n; ++i) {
            // The ideal sample position, cut to a whole column. A window of one column has no
            // spacing to divide by and samples the last image column. The table may fall one short
            // of the ideal, but not above it.
            int64_t exact = c.n > 1 ? int64_t(i) * (c.width - 1) / (c.n - 1) : c.width - 1;
            ASSERT_LE(int64_t(columns[size_t(i)]), exact) << c.width << "/" << c.n << " @" << i;
            ASSERT_GE(int64_t(columns[size_t(i)]), exact - 1) << c.width << "/" << c.n << " @" << i;
            EXPECT_EQ(SampleImageIndex(i, c.n, c.width), int32_t(columns[size_t(i)]));
        }
        for (int32_t x = 0; x < c.width; ++x) {
            uint32_t v = reverse[size_t(x)];
            uint32_t i = v & kWindowIndexMask;
            // Checked before i is used as an index into columns.
            ASSERT_LT(i, uint32_t(c.n));
            // With one window column there is no sample to the left to name. For width 7 the
            // sample is column 6, and columns 0 to 5 are marked with index 0.
            if (v & kUnsampled && c.n == 1) {
                ASSERT_LT(uint32_t(x), columns[0]) << x; // left of the only sample
            } else if (v & kUnsampled) {
                // The marked column must lie strictly between sample i and the next one. Reading i
                // + 1 stays in range because the last sample is the last image column, so nothing
                // lies to its right.
                ASSERT_LT(columns[i], uint32_t(x)) << x;
                ASSERT_GT(columns[i + 1], uint32_t(x)) << x;
            } else {
                ASSERT_EQ(columns[i], uint32_t(x)) << x;
                // When several window columns show the same image column, the reverse table names
                // the last of them. For width 1 over 4 window columns, reverse[0] has to be 3.
                ASSERT_TRUE(i + 1 == uint32_t(c.n) || columns[i + 1] != uint32_t(x)) << x;
            }
        }
    }
}

TEST_F(ViewGeometry, UnsampledPixelMapsToAnEmptyWindowRect) {
    const ZoomTables& t = GetZoomTables(1000, 700, 2);
    Rect whole = {0, 0, 1000, 700};
    // Column 5095 falls between the samples at 5093 and 5099, so a rectangle covering it alone
    // gets equal left and right edges. The whole image must still fill the whole 1000 x 700
    // window.
    Rect w = ImageRectToWindowRect(whole, {5095, 10, 5096, 11}, t.reverseColumns, t.reverseRows);
    EXPECT_EQ(w.left, w.right);
    w = ImageRectToWindowRect(whole, {0, 0, 5100, 3300}, t.reverseColumns, t.reverseRows);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.top, 0);
    EXPECT_EQ(w.right, 1000);
    EXPECT_EQ(w.bottom, 700);
}

TEST_F(ViewGeometry, PointMappingPerLevel) {
    g_ViewClient = {0, 0, 1000, 600};
    // The expected points come from the left and top alone; the fit view ignores even those. At
    // level 2 window point (11, 21) is halved to (5, 10) and added to (100, 50), giving (105, 60).
    // Level 5 has cells of 20, so (45, 39) gives (102, 51). At level 3 KnitS1 counts seven rows
    // for y 21 where Normal counts five. Weaving treats level 0 as 1:1.
    g_VisibleRect = {100, 50, 0, 0};
    const struct {
        int32_t mode, level, x, y;
        Point expected;
    } cases[] = {
        {kWorkModeNormal, 0, 999, 599, {5099, 3299}}, {kWorkModeNormal, 0, 0, 0, {0, 0}},
        {kWorkModeNormal, 1, 10, 20, {110, 70}},      {kWorkModeNormal, 2, 11, 21, {105, 60}},
        {kWorkModeNormal, 3, 11, 21, {102, 55}},      {kWorkModeKnitS1, 3, 11, 21, {102, 57}},
        {kWorkModeNormal, 5, 45, 39, {102, 51}},      {kWorkModeWeaving, 0, 10, 20, {110, 70}},
    };
    for (const auto& c : cases) {
        g_WorkMode = c.mode;
        g_ZoomLevel = c.level;
        Point p = WindowToImagePoint(nullptr, c.x, c.y);
        EXPECT_EQ(p.x, c.expected.x) << "mode " << c.mode << " level " << c.level;
        EXPECT_EQ(p.y, c.expected.y) << "mode " << c.mode << " level " << c.level;
    }
}

TEST_F(ViewGeometry, VisibleRectStaysOnTheImage) {
    g_ViewClient = {0, 0, 1000, 600};
    // The wanted origin is limited so that the view stays on the image: 6000 becomes 4100, and -40
    // becomes 0.
    Rect r = GetVisibleImageRect(nullptr, 6000, -40);
    EXPECT_EQ(r.left, 5100 - 1000);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 5100);
    g_ZoomLevel = 2;
    // At level 2 the client shows 500 x 300 image pixels, so the origin lies 250 and 150 before
    // the centre.
    r = GetViewRectCentredOn(nullptr, 1000, 1000);
    EXPECT_EQ(r.left, 750);
    EXPECT_EQ(r.top, 850);
    EXPECT_EQ(r.bottom - r.top, 300);
    ASSERT_EQ(SetDrawingAreaSize(800, 500), 1);
    g_ZoomLevel = 1;
    r = GetVisibleImageRect(nullptr, 0, 0);
    EXPECT_EQ(r.left, -200); // the image ends at the window's right edge
    EXPECT_EQ(r.top, -100);
    g_ZoomLevel = 0;
    r = GetVisibleImageRect(nullptr, 10, 10);
    EXPECT_EQ(r.right, 800);
}

TEST_F(ViewGeometry, PercentViewRectCoversTheClient) {
    g_ViewClient = {0, 0, 500, 300};
    g_FitViewWidth = 1000;
    g_FitViewHeight = 647;
    g_ZoomLevel = -1;
    g_ViewPercent = 30;
    Size shown = ShownImageSize();
    // The percentage runs from the fit width to full size: 30 % of 5100 - 1000 is 1230, added to
    // 1000.
    EXPECT_EQ(shown.cx, 1000 + 1230);
    Rect r = GetVisibleImageRect(nullptr, 2000, 1000);
    // One shown pixel covers about 2.3 image columns, so the left edge may be rounded down, by
    // less than 3.
    EXPECT_LE(r.left, 2000);
    EXPECT_GT(r.left + 3, 2000);
    EXPECT_NEAR(r.right - r.left, 500 * 5100 / shown.cx, 2);
    r = GetVisibleImageRect(nullptr, 5099, 3299);
    EXPECT_EQ(r.right, 5100);
    EXPECT_EQ(r.bottom, 3300);
}

// The scale runs from fit through 10 % to 90 %, then 1:1 and the larger cells, although the level
// numbers are 0, -1, 1 to 5. Three steps up from fit give 30 %, and one step up from 90 % gives
// level 1. Large steps stop at either end.
TEST_F(ViewGeometry, ZoomSteps) {
    const struct {
        int32_t mode, level, percent, n, level2, percent2;
    } cases[] = {
        {kWorkModeNormal, -1, 90, 1, 1, 90},  {kWorkModeNormal, 1, 0, -1, -1, 90},
        {kWorkModeNormal, 0, 10, 20, 5, 10},  {kWorkModeNormal, 3, 10, -20, 0, 10},
        {kWorkModeWeaving, 0, 10, -1, 0, 10}, {kWorkModeWeaving, 2, 10, 20, 5, 10},
        {kWorkModeNormal, -1, 40, 2, -1, 60}, {kWorkModeNormal, 0, 10, 3, -1, 30},
    };
    for (const auto& c : cases) {
        g_WorkMode = c.mode;
        g_ZoomLevel = c.level;
        g_ViewPercent = c.percent;
        StepZoomLevel(c.n);
        EXPECT_EQ(g_ZoomLevel, c.level2) << c.level << " by " << c.n;
        // Outside the percentage view the percentage is not part of the result checked here.
        if (c.level2 == -1) {
            EXPECT_EQ(g_ViewPercent, c.percent2);
        }
    }
}

TEST_F(ViewGeometry, WheelAndKeyZoomSteps) {
    const struct {
        int32_t delta, zoomIn, steps;
    } wheel[] = {{120, 0, -1}, {-240, 1, 2}, {60, 0, 0}, {-60, 1, 0}, {0, 1, 0}, {40000, 0, -333}};
    for (const auto& c : wheel) {
        ZoomRequest z = WheelZoomRequest(c.delta);
        EXPECT_EQ(z.zoomIn, c.zoomIn) << c.delta;
        EXPECT_EQ(z.steps, c.steps) << c.delta;
    }
    const struct {
        // A result of 1 does not promise a new level. Weaving zoomed out at 1:1 returns 1 and
        // stays there, as does a zero step with the pointer inside. Outside the window the step
        // count is ignored in favour of one level.
        int32_t mode, level, percent, zoomIn, steps, inside, done, level2, percent2;
    } steps[] = {
        {kWorkModeNormal, 0, 10, 0, 0, 1, 0, 0, 10},  // out at fit: the end of the scale
        {kWorkModeNormal, 5, 10, 1, 0, 1, 0, 5, 10},  // in at 20-pixel cells
        {kWorkModeNormal, 2, 10, 1, 0, 1, 1, 2, 10},  // inside, zero step: level kept
        {kWorkModeNormal, 0, 10, 1, 0, 0, 1, -1, 10}, // key outside the window: one level
        {kWorkModeWeaving, 0, 10, 1, 0, 0, 1, 1, 10}, // Weaving has no percentage view
        {kWorkModeNormal, 1, 10, 0, 0, 0, 1, -1, 90},  {kWorkModeWeaving, 1, 10, 0, 0, 0, 1, 1, 10},
        {kWorkModeNormal, -1, 10, 0, 0, 0, 1, 0, 10},  {kWorkModeNormal, -1, 90, 1, 0, 0, 1, 1, 90},
        {kWorkModeNormal, -1, 40, 1, 3, 1, 1, -1, 70},
    };
    for (const auto& c : steps) {
        g_WorkMode = c.mode;
        g_ZoomLevel = c.level;
        g_ViewPercent = c.percent;
        EXPECT_EQ(ApplyZoomStep(c.zoomIn, c.steps, c.inside), c.done);
        EXPECT_EQ(g_ZoomLevel, c.level2) << "from level " << c.level;
        EXPECT_EQ(g_ViewPercent, c.percent2) << "from level " << c.level;
    }
}

TEST_F(ViewGeometry, PanZonesAndSteps) {
    g_DrawAreaClient = {0, 0, 900, 600};
    // The client is divided into 3 x 3 zones numbered row by row, here 300 x 200 each. Point (850,
    // 590) is in column 2 of row 2, so its zone is 2 * 3 + 2 = 8.
    EXPECT_EQ(GetPanZone(850, 590), 8);
    EXPECT_EQ(GetPanZone(450, 300), 4);
    EXPECT_EQ(GetPanZone(10, 10), 0);
    g_ZoomLevel = -1;
    g_ViewPercent = 30;
    g_VisibleRect = {500, 500, 0, 0};
    Point p = GetPanOrigin(10, 10);
    EXPECT_EQ(p.x, 500 - 133);
    EXPECT_EQ(p.y, 500 - 133);
    g_ZoomLevel = 4;
    g_VisibleRect = {3, 500, 0, 0};
    p = GetPanOrigin(10, 590);
    // The view moves 5 rows down here. Going the same distance left from column 3 would end at -2,
    // so the origin is held at 0.
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 505);
}

TEST_F(ViewGeometry, ZoomAroundTheCursorKeepsTheAnchor) {
    Point a = {1000, 800};
    // The anchor must land under the cursor: at level 2 the cursor is 300 / 2 = 150 columns and
    // 100 / 2 = 50 rows into the view, which gives 1000 - 150 and 800 - 50.
    Point o = ZoomOriginAtCursor(2, {300, 100}, a);
    EXPECT_EQ(o.x, 850);
    EXPECT_EQ(o.y, 750);
    g_FitViewWidth = 1000;
    g_FitViewHeight = 647;
    g_ViewPercent = 0; // shown size = fit size
    o = ZoomOriginAtCursor(-1, {0, 0}, a);
    EXPECT_EQ(o.x, 1000);
    // The last of the 1000 shown columns stands for image column 5099, so with that as the anchor
    // the view starts at 0.
    o = ZoomOriginAtCursor(-1, {999, 646}, {5099, 3299});
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
}

} // namespace

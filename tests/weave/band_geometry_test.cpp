// Where the rulers find bands and boundaries, at image scale and through the view's zoom.
#include "weave/weave_band_geometry.h"
#include "weave/weave_band_list.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<WeaveBand> Bands(const std::vector<double>& yarns) {
    std::vector<WeaveBand> bands(yarns.size());
    for (size_t i = 0; i < yarns.size(); ++i)
        bands[i].yarns = yarns[i];
    return bands;
}

struct Hit {
    int32_t index;
    int32_t band;
    double before;
};

TEST(WeaveBandGeometry, BandsAndBoundariesUnderAnImageColumn) {
    // Edges at 10, 15, 15 (a band of no width) and floor(17.4 + 0.5) = 17.
    std::vector<WeaveBand> bands = Bands({10, 5, 0, 2.4});
    const Hit bandHits[] = {{0, 0, 0},   {9, 0, 0},   {10, 1, 10},   {14, 1, 10},
                            {15, 3, 15}, {16, 3, 15}, {17, 4, 17.4}, {500, 4, 17.4}};
    for (const Hit& h : bandHits) {
        double before = -1;
        EXPECT_EQ(GetBandAtImageIndex(bands.data(), 4, h.index, &before), h.band) << h.index;
        EXPECT_DOUBLE_EQ(before, h.before) << h.index;
    }
    // The nearest edge; a tie (column 5 of band 0) goes to the left edge.
    const Hit boundaryHits[] = {{0, 0, 0},   {5, 0, 0},   {6, 1, 10},   {12, 1, 10},
                                {13, 2, 15}, {16, 3, 15}, {40, 4, 17.4}};
    for (const Hit& h : boundaryHits) {
        double before = -1;
        EXPECT_EQ(GetBoundaryAtImageIndex(bands.data(), 4, h.index, &before), h.band) << h.index;
        EXPECT_DOUBLE_EQ(before, h.before) << h.index;
    }
    double before = -1;
    EXPECT_EQ(GetBandAtImageIndex(bands.data(), 0, 0, &before), 0);
    EXPECT_EQ(before, 0);
}

struct ViewState {
    int32_t mode = g_WorkMode, zoom = g_ZoomLevel;
    Rect visible = g_VisibleRect, client = g_ViewClient;
    ~ViewState() {
        g_WorkMode = mode, g_ZoomLevel = zoom, g_VisibleRect = visible, g_ViewClient = client;
    }
};

TEST(WeaveBandGeometry, AtZoomTwoFiveYarnsAreTenRulerPixels) {
    ViewState kept;
    g_WorkMode = kWorkModeWeaving;
    g_ZoomLevel = 2;
    g_ViewClient = {0, 0, 300, 200};
    g_VisibleRect = {0, 0, 150, 100};
    std::vector<WeaveBand> bands = Bands({5, 3});
    double before;
    EXPECT_EQ(GetWarpBandAtX(bands.data(), 2, 9, 0, &before), 0);
    EXPECT_EQ(GetWarpBandAtX(bands.data(), 2, 10, 0, &before), 1);
    EXPECT_EQ(before, 5);
    EXPECT_EQ(GetWeftBandAtY(bands.data(), 2, 0, 15, &before), 1);
    EXPECT_EQ(GetWarpBandAtX(bands.data(), 2, 16, 0, &before), 2);
    EXPECT_EQ(ImageIndexToRulerPixel(kWarpList, 5, 300), 10);
    // Scrolled three columns on, the ruler moves with the cloth.
    g_VisibleRect = {3, 0, 153, 100};
    EXPECT_EQ(GetWarpBandAtX(bands.data(), 2, 3, 0, &before), 0);
    EXPECT_EQ(GetWarpBandAtX(bands.data(), 2, 4, 0, &before), 1);
    EXPECT_EQ(ImageIndexToRulerPixel(kWarpList, 5, 300), 4);
    // The fit view repeats the bands on the ruler but not in the hit test.
    g_ZoomLevel = 0;
    g_VisibleRect = {0, 0, 300, 200};
    EXPECT_EQ(GetWarpBandAtX(bands.data(), 2, 9, 0, &before), 2);
}

} // namespace

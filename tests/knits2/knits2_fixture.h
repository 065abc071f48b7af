// A Knit S2 image of our own without windows: pixels, frame plane, knit planes, the stitch
// table and the stitch image cache at the default gauge.
#pragma once

#include "../support/filled_bitmap.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "shell/alloc.h"

#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

inline bool operator==(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}

// Each test starts on a 20 x 12 image. A test may call UseImage again for another size, and
// TearDown releases whichever image is current.
class KnitS2Image : public ::testing::Test {
  protected:
    void SetUp() override { UseImage(20, 12); }
    void TearDown() override { ReleaseImage(); }

    // Releasing first matters on a second call: the globals then hold the outer values again, so
    // the saves below never pick up this fixture's own buffers.
    void UseImage(int32_t w, int32_t h) {
        ReleaseImage();
        savedBits = g_ImageBits, savedWidth = g_ImageWidth, savedHeight = g_ImageHeight;
        savedFrame = g_FramePlane;
        g_ImageWidth = w, g_ImageHeight = h;
        // Rows are w * 3 bytes without padding, and there is one row more than the image has: 20 x
        // 12 gives 20 * 13 * 3 = 780 bytes. The frame plane has exactly w * h.
        pixels.assign(size_t(w) * size_t(h + 1) * 3, 0);
        frame.assign(size_t(w) * size_t(h), 0);
        g_ImageBits = pixels.data();
        g_FramePlane = frame.data();
        // The gauge has to be set before the cache is built, since the cell heights come from it:
        // 8 / 11.43 makes the 24 wide cells of level 5 16 high.
        g_KnitGauge.stitchesPerInch = 8.0;
        g_KnitGauge.rowsPerInch = 11.43;
        AllocKnitPlanes();
        BuildStitchTable();
        g_WorkMode = kWorkModeKnitS2;
        g_GridState = 0;
        g_OverlayMode = 1;
        BuildKnitS2StitchImageCache();
        // View reads the cell sizes, so it follows the cache build.
        View(5, 0, 0);
        active = true;
    }

    // Level (and percentage) with the client at 10 x 6 cells of the step and the given origin.
    void View(int32_t level, int32_t percent, int32_t columnsOrigin, int32_t rowsOrigin = 0) {
        g_ZoomLevel = level;
        // A percent of 0 leaves g_ViewPercent as it was.
        if (percent) g_ViewPercent = percent;
        int32_t step = KnitS2CurrentStep();
        // Without a step the cells count as 1 x 1, so the client is 10 x 6; at level 5 it is 240 x
        // 96.
        int32_t w = step >= 0 ? g_KnitS2CellWidths[step] : 1;
        int32_t h = step >= 0 ? g_KnitS2CellHeights[step] : 1;
        g_ViewClient = {0, 0, 10 * w, 6 * h};
        g_VisibleRect = GetVisibleImageRect(nullptr, columnsOrigin, rowsOrigin);
    }

    void ReleaseImage() {
        if (!active) return;
        FreeKnitS2StitchImages();
        FreeStitchTable();
        FreeKnitPlanes();
        FreeDisplayBuffer();
        FreeZoomTables();
        g_ImageBits = savedBits, g_ImageWidth = savedWidth, g_ImageHeight = savedHeight;
        g_FramePlane = savedFrame;
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 0;
        g_KnitGauge = savedGauge;
        active = false;
    }

    void SetPixel(int32_t x, int32_t y, uint32_t bgr) {
        // The lowest byte goes first: 0x112233 is stored as 33, 22, 11.
        uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
        p[0] = uint8_t(bgr), p[1] = uint8_t(bgr >> 8), p[2] = uint8_t(bgr >> 16);
    }

    std::vector<uint8_t> pixels, frame;
    uint8_t* savedBits = nullptr;
    uint8_t* savedFrame = nullptr;
    int32_t savedWidth = 0, savedHeight = 0;
    // Taken when the fixture is constructed, before UseImage sets its own gauge, so repeated
    // UseImage calls can't overwrite it.
    KnitTension savedGauge = g_KnitGauge;
    bool active = false;
};

// A library stitch record whose bitmaps are `small` and `large` (either may be null), owned by
// the table from here on.
inline StitchRecord* AddS2Stitch(int32_t slot, int32_t stitches, int32_t rows, BitmapHandle small,
                                 BitmapHandle large, int32_t state = kStitchLibrary) {
    auto* record = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
    record->state = state;
    std::snprintf(record->name, sizeof record->name, "s%d", slot);
    record->stitches = stitches;
    record->rows = rows;
    record->smallBitmap = small;
    record->largeBitmap = large;
    // Only the table changes here; pictures for the slot appear once its images or the whole cache
    // are built.
    g_StitchTable[slot] = record;
    return record;
}

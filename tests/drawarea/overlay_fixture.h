// The small image of fixture.h with every input of the overlay rules in a known state.
#pragma once

#include "fixture.h"

#include "file/page_guide_state.h"
#include "frame/frame_settings.h"
#include "frame/guide_mask.h"
#include "layer/layer_table.h"
#include "repeat/repeat_state.h"
#include "tools/align_lines_state.h"
#include "tools/tool_settings.h"

#include <vector>

constexpr Bgr kFrameBgr = {0, 255, 255}; // (255, 255, 0)
constexpr Bgr kAlignBgr = {0, 255, 0};   // (0, 255, 0)
// Bytes are in blue, green, red order, so red 200 alone would be {0, 0, 200} and this is blue 200.
constexpr Bgr kGuideBgr = {200, 0, 0};   // (0, 0, 200), the test's overlay colour
constexpr Bgr kRepeatBgr = {0, 0, 255};  // (255, 0, 0)
constexpr Bgr kBlackBgr = {0, 0, 0};
constexpr Bgr kGreyBgr = {128, 128, 128};

class OverlayTest : public SmallImage {
  protected:
    std::vector<uint8_t> columnFlags, rowFlags, mask;

    void SetUp() override {
        // Must come first: the sizes below depend on the image it sets up.
        SmallImage::SetUp();
        PaintPointColours();
        columnFlags.assign(size_t(g_ImageWidth), 0);
        rowFlags.assign(size_t(g_ImageHeight), 0);
        mask.assign(ImagePixelCount(), 0);
        // The globals point into the vectors, so a test that resizes the image or reassigns a
        // vector has to set them again.
        g_AlignColumnFlags = columnFlags.data();
        g_AlignRowFlags = rowFlags.data();
        g_AlignLinesOn = 1;
        g_OverlayMask = mask.data();
        g_OverlayColour = MakeColour(0, 0, 200);
        g_FrameColour = MakeColour(255, 255, 0);
        g_GridState = 0;
    }

    void TearDown() override {
        // The vectors die with the test object after TearDown, so no global may still point into
        // them.
        g_AlignColumnFlags = g_AlignRowFlags = nullptr;
        g_OverlayMask = nullptr;
        g_GuideMask = nullptr;
        ClearGuideMaskBoxes();
        g_OverlayBits = nullptr;
        // A left of -1 marks a rectangle as not set.
        g_OverlayRect = {-1, 0, 0, 0};
        g_PageGuideRect = {-1, 0, 0, 0};
        g_PageGuideDisplayOn = 0;
        g_RepeatNeighbourTable[0] = {0, 0, 0, 0};
        g_RepeatPositionDisplayOn = 0;
        g_GridState = 0;
        g_FrameRegionColour = 0;
        for (LayerRecord& l : g_LayerTable)
            l = {};
        SmallImage::TearDown();
    }

    // Replaces the whole byte, so marks already on the pixel are lost. The change is announced
    // because the fit view keeps frame edges between passes.
    void SetFrameByte(int32_t x, int32_t y, uint8_t bits) {
        g_FramePlane[ImagePixelIndex(x, y)] = bits;
        NoteFramePlaneChange();
    }

    // The whole image at `level`; answers the window rectangle filled.
    Rect Render(int32_t level) {
        // Level 0 is the fit view, 1 to 3 scale by 1, 2 and 4, and 4 draws 12 x 12 cells.
        g_ZoomLevel = level;
        Rect place = {};
        EXPECT_EQ(RenderImageRect({0, 0, g_ImageWidth, g_ImageHeight}, &place), 1);
        return place;
    }
};

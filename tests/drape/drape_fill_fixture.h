// A 60 x 40 picture whose part 0 is the box (5, 5) .. (44, 34) with a regular 4 x 3 grid of
// 10-pixel cells, an 8 x 6 pattern of distinct pixels, and fill settings that map it exactly.
#pragma once

#include "drape_mode_fixture.h"

#include "drape/drape_fill_sample.h"
#include "drape/drape_fill_scale_panel.h"
#include "drape/drape_fill_state.h"
#include "drape/drape_pattern_fill.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"

// Builds a part whose fill can be worked out by hand: mask, grid, pattern and settings go straight
// into the drape globals, and tests then run the fill code that reads them. SetUpPart can run
// again within one test, so it frees the old grid before storing a new one. Mask, fill and picture
// bytes are held bottom row first, which the accessors hide behind top-down coordinates. TearDown
// drops the texture map and tile before the base class tears down.
class DrapeFillTest : public DrapeModeTest {
  protected:
    void SetUp() override {
        DrapeModeTest::SetUp();
        SetUpPart();
    }
    void SetUpPart() {
        LoadPicture(pictureWidth, pictureHeight);
        g_DrapeCurrentPart = 0;
        g_DrapePartBox[0] = kBox;
        for (int32_t y = kBox.top; y <= kBox.bottom; ++y)
            for (int32_t x = kBox.left; x <= kBox.right; ++x)
                Mask(x, y) = kDrapeMaskInside;
        FreeBlock(g_DrapePartGrid[0]);
        // 4 x 3 cells need 5 x 4 corner points. The last is (45, 35), one past the inclusive box
        // corner (44, 34), so the box's last pixels still lie inside a cell.
        g_DrapePartGrid[0] = static_cast<DrapePoint*>(AllocOrWarn(5 * 4 * sizeof(DrapePoint), 1));
        g_DrapeGridColumns[0] = 4, g_DrapeGridRows[0] = 3;
        for (int32_t r = 0; r <= 3; ++r)
            for (int32_t c = 0; c <= 4; ++c)
                g_DrapePartGrid[0][r * 5 + c] = {5.0 + 10 * c, 5.0 + 10 * r};
        pattern = MakeTestPicture(8, 6);
        ASSERT_EQ(LoadDrapePattern(pattern.buffer.bits, 8, 6, pattern.buffer.stride, 0), 1);
        g_DrapeTileScaleX = g_DrapeTileScaleY = 100.0;
        g_DrapeFillScale = {100.0, 100.0, 100.0, 1};
        g_DrapeTransparency = 0;
        g_TransparencyOn = 0;
        g_DrapeQuarterTurn = 1;
        g_DrapeDropOn = g_DrapeShiftOn = 0;
        g_DrapeSmoothen = 0;
        std::memset(g_DrapePartBaseColour[0], 0, 4);
        g_DrapeAnchorRect = {-1, -1, -1, -1};
    }
    void TearDown() override {
        FreeDrapeTextureMap();
        ReleaseDrapeTile();
        g_DrapeSmoothen = 1;
        g_DrapeQuarterTurn = 1;
        g_DrapeAnchorRect = {-1, -1, -1, -1};
        DrapeModeTest::TearDown();
    }
    uint8_t& Mask(int32_t x, int32_t y) {
        // In the 60 x 40 picture, (5, 5) is in stored row 34, at index 34 * 60 + 5 = 2045.
        return g_DrapePartMask[0][size_t(g_DrapePictureHeight - 1 - y) * g_DrapePictureWidth + x];
    }
    const uint8_t* FillAt(int32_t x, int32_t y) const {
        // Rows are 40 pixels wide without padding: (5, 34) starts at byte 0 and (5, 5) at 29 * 40
        // * 3 = 3480.
        return g_DrapePartFill[0] + (size_t(kBox.bottom - y) * size_t(kBox.right - kBox.left + 1) +
                                     size_t(x - kBox.left)) *
                                        3;
    }
    static const uint8_t* PixelOf(const uint8_t* picture, int32_t x, int32_t y) {
        return picture + (size_t(39 - y) * 60 + size_t(x)) * 3;
    }
    // The pattern anchored on a click at (x, y), as the Draping tool places it.
    int FillAtClick(int32_t x, int32_t y) {
        // Edges are inclusive, so this is 8 x 6 like the pattern: a click at (22, 17) gives (18,
        // 14) .. (25, 19).
        g_DrapeAnchorRect = {x - 4, y - 3, x + 3, y + 2};
        return FillDrapePart(nullptr, x - 4, y - 3, x + 3, y + 2);
    }
    std::vector<uint8_t> FillBytes() const {
        return {g_DrapePartFill[0], g_DrapePartFill[0] + 40 * 30 * 3};
    }
    static constexpr Rect kBox = {5, 5, 44, 34};
    int32_t pictureWidth = 60, pictureHeight = 40;
    TestPicture pattern;
};

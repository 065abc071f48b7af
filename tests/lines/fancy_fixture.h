// A small image with a picture set into Fancy Lines or Ribbons; the direction and options are
// set straight on the command's records and state.
#pragma once

#include "../drawarea/fixture.h"

#include "colour/colour_state.h"
#include "drawarea/tool_preview.h"
#include "lines/fancy_geometry.h"
#include "lines/fancy_library.h"
#include "lines/fancy_state.h"
#include "lines/line_settings.h"

#include <vector>

// Picture pixel (column, row from the top) of the test pictures: every pixel its own colour.
inline Bgr PicturePixel(int32_t column, int32_t row) {
    return {uint8_t(10 + column), uint8_t(20 + row), 7};
}

// A W x H picture with distinct pixels, rows bottom-up as the loader gives them.
inline void SetTestPicture(const PatternLineCommand& c, int32_t w, int32_t h,
                           const uint8_t* shape = nullptr) {
    std::vector<uint8_t> bits(size_t(w) * h * 3);
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column) {
            Bgr p = PicturePixel(column, row);
            uint8_t* d = bits.data() + (size_t(h - 1 - row) * w + column) * 3;
            d[0] = p.b, d[1] = p.g, d[2] = p.r;
        }
    ImageBuffer b;
    b.width = w, b.height = h, b.bitsPerPixel = 24, b.stride = w * 3, b.bottomUp = 1;
    b.bits = bits.data();
    c.tool->thumbBoxWidth = 72, c.tool->thumbBoxHeight = 88;
    ASSERT_EQ(SetPatternPicture(c, b, shape), 1);
    b.bits = nullptr;
}

inline void SetDirection(const PatternLineCommand& c, int32_t type) {
    c.subCommands[kPatternRecordVertical].state = type == 1;
    c.subCommands[kPatternRecordHorizontal].state = type == 2;
    c.subCommands[kPatternRecordFrame].state = type == 3;
}

class FancyTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        FreeUndoLevels();
        SetUpImage(200, 150, 3);
        for (const PatternLineCommand* c : {&g_FancyLineCommand, &g_RibbonCommand}) {
            PatternLineTool& t = *c->tool;
            t.cornerMode = t.repeatMode = t.mirror = t.flip = 1;
            t.anchor = {-1, 0};
            t.start = t.end = {0, 0};
            SetDirection(*c, 1);
        }
        g_CurrentColour[0] = 1, g_CurrentColour[1] = 2, g_CurrentColour[2] = 3;
    }
    void TearDown() override {
        FreePatternPicture(&g_FancyLinePicture);
        FreePatternPicture(&g_RibbonPicture);
        FreeToolPreviewBuffer();
        SmallImage::TearDown();
    }
};

#include "drape/drape_fill_view.h"

#include "drape/drape_fill_sample.h"
#include "drape/drape_fill_state.h"
#include "drape/drape_state.h"
#include "drawarea/overlay.h"

namespace {

DrapeTile s_ViewTile = {};

} // namespace

int PrepareDrapeFillRow(int32_t y, DrapeFillRow* row) {
    if (!g_DrapeTextureMap || !g_DrapePicture || y < 0 || y >= g_DrapeTextureMapHeight ||
        g_DrapeTextureMapWidth != g_DrapePictureWidth || !PrepareDrapeTile(&s_ViewTile))
        return 0;
    size_t memoryRow = size_t(g_DrapePictureHeight - 1 - y);
    size_t first = memoryRow * size_t(g_DrapePictureWidth);
    row->map = g_DrapeTextureMap + first * 2;
    row->picture = g_DrapePicture + first * 3;
    row->mask = g_OverlayMask ? g_OverlayMask + first : nullptr;
    row->marks = uint8_t(0x20 | g_OverlayMaskBit);
    row->width = g_DrapePictureWidth;
    return 1;
}

uint32_t DrapeFillDisplayWord(int32_t u, int32_t v, const uint8_t* picture) {
    uint8_t fill[3], shown[3] = {picture[0], picture[1], picture[2]};
    DrapeFillPixel(s_ViewTile, u, v, picture, fill);
    CompositeDrapePixel(picture, fill, g_DrapePartBaseColour[g_DrapeCurrentPart], shown);
    return uint32_t(shown[0]) | uint32_t(shown[1]) << 8 | uint32_t(shown[2]) << 16;
}

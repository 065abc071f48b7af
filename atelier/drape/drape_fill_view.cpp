#include "drape/drape_fill_view.h"

#include "drape/drape_state.h"
#include "drawarea/overlay.h"

namespace {

DrapeTile s_ViewTile = {};
DrapeSampler s_ViewSampler = {};

} // namespace

int PrepareDrapeFillRow(int32_t y, DrapeFillRow* row) {
    if (!g_DrapeTextureMap || !g_DrapePicture || y < 0 || y >= g_DrapeTextureMapHeight ||
        g_DrapeTextureMapWidth != g_DrapePictureWidth || !PrepareDrapeTile(&s_ViewTile))
        return 0;
    PrepareDrapeSampler(s_ViewTile, &s_ViewSampler);
    size_t memoryRow = size_t(g_DrapePictureHeight - 1 - y);
    size_t first = memoryRow * size_t(g_DrapePictureWidth);
    row->map = g_DrapeTextureMap + first * 2;
    row->picture = g_DrapePicture + first * 3;
    row->mask = g_OverlayMask ? g_OverlayMask + first : nullptr;
    row->marks = uint8_t(0x20 | g_OverlayMaskBit);
    row->width = g_DrapePictureWidth;
    row->sampler = &s_ViewSampler;
    row->base = g_DrapePartBaseColour[g_DrapeCurrentPart];
    return 1;
}

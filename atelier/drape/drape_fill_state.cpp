#include "drape/drape_fill_state.h"

Rect g_DrapeAnchorRect = {-1, -1, -1, -1};
Rect g_DrapeTileRect = {-1, -1, -1, -1};
int32_t g_DrapeQuarterTurn = 1;
int16_t* g_DrapeTextureMap = nullptr;
int32_t g_DrapeTextureMapWidth = 0;
int32_t g_DrapeTextureMapHeight = 0;

int DrapeTextureMapEntry(int32_t x, int32_t y, Point* uv) {
    if (!g_DrapeTextureMap || x < 0 || y < 0 || x >= g_DrapeTextureMapWidth ||
        y >= g_DrapeTextureMapHeight)
        return 0;
    size_t i =
        (size_t(g_DrapeTextureMapHeight - 1 - y) * size_t(g_DrapeTextureMapWidth) + size_t(x)) * 2;
    if (g_DrapeTextureMap[i] == -1) return 0;
    *uv = {g_DrapeTextureMap[i], g_DrapeTextureMap[i + 1]};
    return 1;
}

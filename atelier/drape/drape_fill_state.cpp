/*
 * Holds the placement, scale and texture map shared by the pattern fill and its readers. The map
 * follows the picture's size at allocation, and readers reach its entries through
 * DrapeTextureMapAt, which checks the bounds.
 */
#include "drape/drape_fill_state.h"

#include "drape/drape_fill_view.h"
#include "drape/drape_state.h"
#include "shell/alloc.h"

#include <algorithm>

Rect g_DrapeAnchorRect = {-1, -1, -1, -1};
Rect g_DrapeTileRect = {-1, -1, -1, -1};
int32_t g_DrapeQuarterTurn = 1;
double g_DrapeTileScaleX = 100.0;
double g_DrapeTileScaleY = 100.0;
int32_t* g_DrapeTextureMap = nullptr;
int32_t g_DrapeTextureMapWidth = 0;
int32_t g_DrapeTextureMapHeight = 0;

int AllocDrapeTextureMap() {
    FreeDrapeTextureMap();
    size_t entries = size_t(g_DrapePictureWidth) * size_t(g_DrapePictureHeight) * 2;
    // An empty picture gets no map; the old one is already gone by then.
    if (!entries) return 0;
    g_DrapeTextureMap = static_cast<int32_t*>(AllocOrWarn(entries * sizeof(int32_t), 0));
    if (!g_DrapeTextureMap) return 0;
    std::fill(g_DrapeTextureMap, g_DrapeTextureMap + entries, kDrapeNotMapped);
    g_DrapeTextureMapWidth = g_DrapePictureWidth;
    g_DrapeTextureMapHeight = g_DrapePictureHeight;
    return 1;
}

void FreeDrapeTextureMap() {
    // Comes first because the kept view was worked out from this map.
    DropKeptDrapeFillView();
    FreeBlock(g_DrapeTextureMap);
    g_DrapeTextureMap = nullptr;
    g_DrapeTextureMapWidth = g_DrapeTextureMapHeight = 0;
}

int32_t* DrapeTextureMapAt(int32_t x, int32_t y) {
    if (!g_DrapeTextureMap || x < 0 || y < 0 || x >= g_DrapeTextureMapWidth ||
        y >= g_DrapeTextureMapHeight)
        return nullptr;
    // Rows run bottom-up: in a map 4 wide and 3 high, point (1, 0) is at int (2 x 4 + 1) x 2 = 18.
    size_t row = size_t(g_DrapeTextureMapHeight - 1 - y);
    return g_DrapeTextureMap + (row * size_t(g_DrapeTextureMapWidth) + size_t(x)) * 2;
}

int DrapeTextureMapEntry(int32_t x, int32_t y, Point* uv) {
    const int32_t* e = DrapeTextureMapAt(x, y);
    if (!e || e[0] == kDrapeNotMapped) return 0;
    *uv = {e[0], e[1]};
    return 1;
}

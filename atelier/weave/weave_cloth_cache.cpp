/*
 * Keeps a private copy of everything a cloth render depends on and compares it with the live
 * design. RememberWeaveClothInputs takes the copy after a render; WeaveClothInputsUnchanged later
 * tells whether that cloth still holds. Both share g_LastInputs, whose valid flag is 0 until a
 * copy has been completed.
 */
#include "weave/weave_cloth_cache.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "shell/alloc.h"
#include "weave/weave_document.h"

#include <cstring>

namespace {

// The bands are held in place, while grid is a heap block owned by this struct and replaced at
// each save.
struct ClothInputs {
    WeaveBand warp[kMaxWeaveBands];
    WeaveBand weft[kMaxWeaveBands];
    int32_t warpCount;
    int32_t weftCount;
    uint8_t* grid;
    int32_t gridWidth;
    int32_t gridHeight;
    double warpDensity;
    double weftDensity;
    int32_t fit;
    int32_t imageWidth;
    int32_t imageHeight;
    int32_t valid;
};

ClothInputs g_LastInputs = {};

size_t GridBytes(const WeaveDocument& d) {
    // A missing grid or a side below 1 counts as no grid, so nothing is allocated, copied or
    // compared for it.
    if (!d.structureGrid || d.structureWidth < 1 || d.structureHeight < 1) return 0;
    return size_t(d.structureWidth) * size_t(d.structureHeight);
}

int32_t BandsInUse(const WeaveBand* table, int32_t count) {
    return table && count > 0 ? count : 0;
}

int SameBands(const WeaveBand* saved, const WeaveBand* live, int32_t count) {
    // An empty list skips the comparison because the live table may then be null.
    return count == 0 || std::memcmp(saved, live, size_t(count) * sizeof *live) == 0;
}

} // namespace

void RememberWeaveClothInputs() {
    const WeaveDocument& d = g_WeaveDocument;
    ClothInputs& s = g_LastInputs;
    // Cleared before anything is copied: if the grid allocation below fails, the early return
    // leaves a copy that never matches, and the check keeps answering 0.
    s.valid = 0;
    s.warpCount = BandsInUse(d.warpBands, d.warpCount);
    s.weftCount = BandsInUse(d.weftBands, d.weftCount);
    if (s.warpCount) std::memcpy(s.warp, d.warpBands, size_t(s.warpCount) * sizeof *s.warp);
    if (s.weftCount) std::memcpy(s.weft, d.weftBands, size_t(s.weftCount) * sizeof *s.weft);
    FreeBlock(s.grid);
    s.grid = nullptr;
    size_t gridBytes = GridBytes(d);
    if (gridBytes && !(s.grid = static_cast<uint8_t*>(AllocQuiet(gridBytes, 0)))) return;
    if (gridBytes) std::memcpy(s.grid, d.structureGrid, gridBytes);
    s.gridWidth = d.structureWidth, s.gridHeight = d.structureHeight;
    s.warpDensity = d.warpDensity, s.weftDensity = d.weftDensity;
    // Records just whether the zoom level is 0, so going from level 2 to 3 keeps the cloth while
    // going from 0 to 1 does not.
    s.fit = g_ZoomLevel == 0;
    s.imageWidth = g_ImageWidth, s.imageHeight = g_ImageHeight;
    s.valid = 1;
}

int WeaveClothInputsUnchanged() {
    const WeaveDocument& d = g_WeaveDocument;
    const ClothInputs& s = g_LastInputs;
    if (!s.valid || s.fit != (g_ZoomLevel == 0)) return 0;
    if (s.imageWidth != g_ImageWidth || s.imageHeight != g_ImageHeight) return 0;
    if (s.warpCount != BandsInUse(d.warpBands, d.warpCount)) return 0;
    if (s.weftCount != BandsInUse(d.weftBands, d.weftCount)) return 0;
    if (!SameBands(s.warp, d.warpBands, s.warpCount)) return 0;
    if (!SameBands(s.weft, d.weftBands, s.weftCount)) return 0;
    // Densities compared bitwise, so that a NaN equals itself.
    if (std::memcmp(&s.warpDensity, &d.warpDensity, sizeof(double)) != 0) return 0;
    if (std::memcmp(&s.weftDensity, &d.weftDensity, sizeof(double)) != 0) return 0;
    if (s.gridWidth != d.structureWidth || s.gridHeight != d.structureHeight) return 0;
    size_t gridBytes = GridBytes(d);
    if ((s.grid != nullptr) != (gridBytes != 0)) return 0;
    // The sides were found equal above, so the saved block has this same length.
    return !gridBytes || std::memcmp(s.grid, d.structureGrid, gridBytes) == 0;
}

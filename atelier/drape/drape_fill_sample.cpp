/*
 * Turns the scaled tile rectangle into the figures and lookup tables from which the sampler
 * fetches pattern pixels. PrepareDrapeTile has to succeed first: it sizes and centres the tile,
 * refills the static tables when a side changed and, with smoothing on, makes the texel cache fit.
 * PrepareDrapeSampler then copies the settings and table pointers into a sampler. With a cache,
 * AverageDrapeTexel works out a texel when it is first asked for; without one, the tables pick a
 * single pattern pixel.
 */
#include "drape/drape_fill_sample.h"

#include "drape/drape_fill_state.h"
#include "drape/drape_fill_view.h"
#include "drape/drape_state.h"
#include "drawarea/geometry_helpers.h"
#include "shell/view_toggles.h"

#include <algorithm>
#include <vector>

namespace {

// Pattern column and row of each tile column and row, worked out once per tile.
std::vector<int32_t> s_PatternColumnOf;
std::vector<int32_t> s_PatternRowOf;
// Tile and pattern sides the tables were made for.
int32_t s_TableSides[4] = {0, 0, 0, 0};
int32_t s_TexelWidth = 0, s_TexelHeight = 0;

// Truncates, so 200 at 33.3 percent gives 66. The clamps keep the tile at least one pixel long and
// avoid converting a double beyond int32_t, which is undefined.
int32_t ScaledSide(int32_t side, double percent) {
    double scaled = double(side) * percent * 0.01;
    return scaled < 1.0 ? 1 : scaled > double(INT32_MAX) ? INT32_MAX : int32_t(scaled);
}

// Tile point t of a tile `tile` long shows pattern pixel t x (pattern - 1) / (tile - 1).
void FillSampleTable(std::vector<int32_t>& table, int32_t tile, int32_t pattern) {
    table.resize(size_t(tile));
    // Both ends of the pattern are hit: a tile of 5 over a pattern of 3 gives 0, 0, 1, 1, 2. A
    // tile of 1 would divide by zero, hence its own case.
    for (int32_t t = 0; t < tile; ++t)
        table[size_t(t)] = tile < 2 ? 0 : int32_t(int64_t(t) * (pattern - 1) / (tile - 1));
}

const uint8_t* PatternPixel(int32_t column, int32_t row) {
    size_t memoryRow = size_t(g_DrapePatternHeight - 1 - row);
    return g_DrapePattern + (memoryRow * size_t(g_DrapePatternWidth) + size_t(column)) * 3;
}

// The sides are recorded only after the allocation succeeds; while they match, texels already
// averaged stay in use.
int EnsureTexelCache(int32_t width, int32_t height) {
    if (!g_DrapeSmoothen) return 1;
    if (g_TextureMapBuffer && s_TexelWidth == width && s_TexelHeight == height) return 1;
    if (!AllocTextureMapBuffer(width, height)) return 0;
    s_TexelWidth = width, s_TexelHeight = height;
    return 1;
}

} // namespace

int DrapeTileSize(Rect tileRect, double scaleX, double scaleY, int32_t* width, int32_t* height) {
    *width = ScaledSide(tileRect.right - tileRect.left + 1, scaleX);
    *height = ScaledSide(tileRect.bottom - tileRect.top + 1, scaleY);
    return int64_t(*width) * int64_t(*height) <= kMaxDrapeTexels;
}

int PrepareDrapeTile(DrapeTile* tile) {
    const Rect& r = g_DrapeTileRect;
    DrapeTile& t = *tile;
    if (!g_DrapePattern ||
        !DrapeTileSize(r, g_DrapeTileScaleX, g_DrapeTileScaleY, &t.width, &t.height))
        return 0;
    // A rectangle from 0 to 99 at 50 percent has width 50, left 49 - 25 = 24 and right 73.
    t.left = (r.left + r.right) / 2 - t.width / 2;
    t.top = (r.top + r.bottom) / 2 - t.height / 2;
    t.right = t.left + t.width - 1;
    t.bottom = t.top + t.height - 1;
    // A moved tile rectangle keeps the pattern's size; the samples stay inside the pattern.
    t.patternWidth = std::min(r.right - r.left + 1, g_DrapePatternWidth);
    t.patternHeight = std::min(r.bottom - r.top + 1, g_DrapePatternHeight);
    const int32_t sides[4] = {t.width, t.height, t.patternWidth, t.patternHeight};
    if (!std::equal(sides, sides + 4, s_TableSides)) {
        FillSampleTable(s_PatternColumnOf, t.width, t.patternWidth);
        FillSampleTable(s_PatternRowOf, t.height, t.patternHeight);
        std::copy(sides, sides + 4, s_TableSides);
    }
    return EnsureTexelCache(t.width, t.height);
}

void ReleaseDrapeTile() {
    ReleaseKeptDrapeFillView();
    FreeTextureMapBuffer();
    s_TexelWidth = s_TexelHeight = 0;
    // Swapping with an empty vector gives the memory back, which clear() need not do. Samplers
    // prepared earlier now hold dangling table pointers.
    std::vector<int32_t>().swap(s_PatternColumnOf);
    std::vector<int32_t>().swap(s_PatternRowOf);
    std::fill(s_TableSides, s_TableSides + 4, 0);
}

// At least the block's first pixel.
void AverageDrapeTexel(const DrapeTile& t, int32_t tx, int32_t ty, uint8_t* texel) {
    int64_t wp = t.patternWidth, hp = t.patternHeight;
    // Pattern 100 over tile 40: texel 1 averages columns 2 to 4. Pattern 10 over tile 30: texel 4
    // starts and ends at column 1, so the end is raised to 2 and that one column is used.
    int64_t x0 = tx * wp / t.width, x1 = std::max((tx + 1) * wp / t.width, x0 + 1);
    int64_t y0 = ty * hp / t.height, y1 = std::max((ty + 1) * hp / t.height, y0 + 1);
    uint64_t sum[3] = {0, 0, 0};
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            const uint8_t* p = PatternPixel(int32_t(x % wp), int32_t(y % hp));
            sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
        }
    uint64_t n = uint64_t((x1 - x0) * (y1 - y0));
    for (int c = 0; c < 3; ++c)
        texel[c] = uint8_t(sum[c] / n);
    // Marks the entry as worked out; DrapeSamplerPattern averages a texel only while this byte is
    // 0.
    texel[3] = 1;
}

void PrepareDrapeSampler(const DrapeTile& tile, DrapeSampler* sampler) {
    DrapeSampler& s = *sampler;
    s.left = tile.left, s.top = tile.top, s.width = tile.width, s.height = tile.height;
    s.inverseWidth = 1.0 / tile.width, s.inverseHeight = 1.0 / tile.height;
    s.drop = g_DrapeDropOn != 0;
    // Drop wins when both settings are on, so at most one offset applies.
    s.shift = !s.drop && g_DrapeShiftOn;
    s.dropRows = int64_t(tile.height * g_DrapeDropPercent / 100);
    s.shiftColumns = int64_t(tile.width * g_DrapeShiftPercent / 100);
    // Borrowed pointers: a PrepareDrapeTile call with other sides may move or rewrite the tables,
    // so the sampler must be prepared again after it.
    s.patternColumnOf = s_PatternColumnOf.data();
    s.patternRowOf = s_PatternRowOf.data();
    s.pattern = g_DrapePattern;
    s.patternWidth = g_DrapePatternWidth, s.patternHeight = g_DrapePatternHeight;
    int cached = g_DrapeSmoothen && g_TextureMapBuffer && s_TexelWidth == tile.width &&
                 s_TexelHeight == tile.height;
    s.texels = cached ? g_TextureMapBuffer : nullptr;
    s.tile = tile;
    s.transparency = g_DrapeTransparency;
    s.blackIsClear = g_TransparencyOn != 0;
}

// Mode 10 at fit while only the tile's position changes (the shift under the cursor): each
// shown pixel keeps its picture colour and its tile point at the tile where the view was
// taken, so that a render at another position only wraps the points, looks up the pattern and
// composites, instead of carrying every pixel through the texture map again.
#include "drape/drape_fill_view.h"

#include "drape/drape_state.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/overlay_pixels.h"
#include "shell/alloc.h"

#include "platform/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using overlay_pixels::Word;

// Cannot equal a real point: Shiftable admits only sides below 65536, so a coordinate is at most
// 65534 and neither half can be 0xFFFF.
constexpr uint32_t kNoFill = ~uint32_t(0);
// Tile points are kept as two 16-bit halves; the texel table of a larger tile is not kept.
constexpr int32_t kMaxSide = 1 << 16;
// At four bytes a texel the table takes at most 16 MB; a 2048 x 2048 tile just fits.
constexpr int64_t kMaxTableTexels = int64_t(1) << 22;

// The buffers hold only while key and geometry match the render's; left and top are left out of
// that test, because a moved corner is what the view is kept for.
struct ShiftView {
    int64_t key[kDrapeViewKeyFields];
    int64_t geometry[10];
    int32_t left, top;           // the tile's corner the points were taken at
    std::vector<Word> colour;    // the picture's colour where the fill shows, else the shown one
    std::vector<uint32_t> point; // tile point (x | y << 16), or kNoFill
    std::vector<Word> texels;    // the pattern word of each tile point
};

ShiftView s_View;
int s_Valid = 0;
// The state of the last render that found no matching view. A view is taken only when the next
// such render brings the same state.
int64_t s_LastKey[kDrapeViewKeyFields] = {};
int64_t s_LastGeometry[10] = {};
DrapeTile s_Tile;
DrapeSampler s_Sampler;

// Reads the first and last entry of both tables, so width and height must be at least 1;
// RenderShiftedDrapeView has turned away anything less.
void MakeGeometry(int64_t* g, int32_t width, int32_t height, const uint32_t* columns,
                  const uint32_t* rows) {
    const int64_t v[10] = {width,
                           height,
                           int64_t(reinterpret_cast<uintptr_t>(columns)),
                           int64_t(reinterpret_cast<uintptr_t>(rows)),
                           columns[0],
                           columns[width - 1],
                           rows[0],
                           rows[height - 1],
                           g_ImageWidth,
                           g_ImageHeight};
    std::copy(v, v + 10, g);
}

// Turns a pixel offset in the bottom-up picture into a top-down row. In a picture 100 wide and 50
// high, offset 4900 lies in memory row 49, which is picture row 0.
int32_t PictureRowOf(const uint32_t* rows, int32_t j) {
    return g_ImageHeight - 1 - int32_t(rows[j] / uint32_t(g_ImageWidth));
}

void TakeTexels(ShiftView& v) {
    const DrapeSampler& s = s_Sampler;
    v.texels.resize(size_t(s.width) * size_t(s.height));
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x)
            v.texels[size_t(y) * size_t(s.width) + size_t(x)] =
                overlay_pixels::Get(DrapeSamplerPattern(s, {x, y}));
}

// The row starts as the shown colours with no fill. Pixels that pass the same tests as in
// PaintDrapeFillRow then get a tile point and the bare picture colour, which the composite needs
// as input.
void TakeRow(ShiftView& v, int32_t j, int32_t width, const uint32_t* columns, int32_t y) {
    Word* colour = v.colour.data() + size_t(j) * size_t(width);
    uint32_t* point = v.point.data() + size_t(j) * size_t(width);
    auto col = [columns](int32_t i) { return int32_t(columns[i]); };
    overlay_pixels::MaskedPictureRow(5, y, col, width, colour, 1);
    std::fill(point, point + width, kNoFill);
    DrapeFillRow row;
    if (!PrepareDrapeFillRow(y, &row)) return;
    for (int32_t i = 0; i < width; ++i) {
        int32_t x = col(i);
        if (x < 0 || x >= row.width) continue;
        const int32_t* entry = row.map + size_t(x) * 2;
        if (entry[0] == kDrapeNotMapped || (row.mask && (row.mask[x] & row.marks))) continue;
        TilePoint p = DrapeSamplerTilePoint(s_Sampler, entry[0], entry[1]);
        point[i] = uint32_t(p.x) | uint32_t(p.y) << 16;
        colour[i] = overlay_pixels::Get(row.picture + size_t(x) * 3);
    }
}

// ShiftedDrapeRow wraps x and y separately, which is right only while the tiles line up in both
// directions; a drop or shift would make one depend on the other.
int Shiftable() {
    const DrapeSampler& s = s_Sampler;
    return !s.drop && !s.shift && s.width < kMaxSide && s.height < kMaxSide &&
           int64_t(s.width) * s.height <= kMaxTableTexels;
}

int TakeView(const int64_t* key, const int64_t* geometry, int32_t width, int32_t height,
             const uint32_t* columns, const uint32_t* rows) {
    ShiftView& v = s_View;
    size_t pixels = size_t(width) * size_t(height);
    v.colour.resize(pixels);
    v.point.resize(pixels);
    TakeTexels(v);
    for (int32_t j = 0; j < height; ++j)
        TakeRow(v, j, width, columns, PictureRowOf(rows, j));
    std::copy(key, key + kDrapeViewKeyFields, v.key);
    std::copy(geometry, geometry + 10, v.geometry);
    v.left = s_Sampler.left, v.top = s_Sampler.top;
    return 1;
}

// % keeps the sign of d, so a negative remainder is lifted by one side: -3 with side 10 gives 7. d
// has 64 bits because the difference of two 32-bit corners may not fit in 32.
int32_t Wrap(int64_t d, int32_t side) {
    int64_t r = d % side;
    return int32_t(r < 0 ? r + side : r);
}

} // namespace

// The arithmetic has to stay that of DrapeFillDisplayWord, or pixels would change colour when the
// kept view takes over from the pixel by pixel path.
void ShiftedDrapeRow(const Word* colour, const uint32_t* point, int32_t count, const Word* texels,
                     const DrapeShiftStep& step, Word* out) {
    const int32_t t = step.transparency;
    const uint8_t* base = step.base;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t p = point[i];
        Word c = colour[i];
        if (p == kNoFill) {
            out[i] = c;
            continue;
        }
        // Point and step both lie in 0..side - 1, so one addition brings a negative result back.
        // With a tile 10 wide moved 3 to the right, point 1 becomes -2 and then 8.
        int32_t x = int32_t(p & 0xFFFF) - step.dx, y = int32_t(p >> 16) - step.dy;
        x += x < 0 ? step.width : 0;
        y += y < 0 ? step.height : 0;
        Word pattern = texels[size_t(y) * size_t(step.width) + size_t(x)];
        Word word = 0;
        int black = 1;
        int32_t fill[3];
        for (int k = 0; k < 3; ++k) {
            int32_t pc = int32_t(c >> (8 * k)) & 0xFF, fc = int32_t(pattern >> (8 * k)) & 0xFF;
            // With t 25, picture 200 and pattern 100 this gives (5000 + 7500) / 100 = 125.
            fill[k] = t ? (t * pc + (100 - t) * fc) / 100 : fc;
            black &= fill[k] == 0;
        }
        if (step.blackIsClear && black) {
            out[i] = c;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            int32_t pc = int32_t(c >> (8 * k)) & 0xFF;
            // With picture 200, fill 125 and base 180 the channel becomes 145. The clamp also
            // keeps a sum outside 0..255 from spilling into the neighbouring channel.
            word |= Word(std::clamp(pc + fill[k] - base[k], 0, 255)) << (8 * k);
        }
        out[i] = word;
    }
}

int RenderShiftedDrapeView(uint8_t* buffer, int32_t width, int32_t height, int32_t stride,
                           const uint32_t* columns, const uint32_t* rows) {
    if (width < 1 || height < 1 || !g_DrapeTextureMap || !g_OverlayBits ||
        g_OverlayBytesPerPixel != 3 || g_DrapeCurrentPart < 0 ||
        g_DrapeCurrentPart >= DRAPE_MAX_PARTS || !PrepareDrapeTile(&s_Tile))
        return 0;
    PrepareDrapeSampler(s_Tile, &s_Sampler);
    if (!Shiftable()) return 0;
    int64_t key[kDrapeViewKeyFields], geometry[10];
    MakeDrapeViewKeyBesidesPosition(key);
    MakeGeometry(geometry, width, height, columns, rows);
    ShiftView& v = s_View;
    int same = s_Valid && std::equal(key, key + kDrapeViewKeyFields, v.key) &&
               std::equal(geometry, geometry + 10, v.geometry);
    if (!same) {
        // Taken only when the state besides the tile's position is that of the last render.
        int settled = std::equal(key, key + kDrapeViewKeyFields, s_LastKey) &&
                      std::equal(geometry, geometry + 10, s_LastGeometry);
        std::copy(key, key + kDrapeViewKeyFields, s_LastKey);
        std::copy(geometry, geometry + 10, s_LastGeometry);
        // Cleared before the take, so that a resize that throws cannot leave a half-filled view
        // marked as valid.
        s_Valid = 0;
        // In an unchanged state the first render ends here, the second takes the view and the
        // third only shifts it. A setting that changes at every render never pays for a view.
        if (!settled) return 0;
        s_Valid = TakeView(key, geometry, width, height, columns, rows);
    }
    DrapeShiftStep step;
    step.width = s_Sampler.width, step.height = s_Sampler.height;
    step.dx = Wrap(int64_t(s_Sampler.left) - v.left, step.width);
    step.dy = Wrap(int64_t(s_Sampler.top) - v.top, step.height);
    step.transparency = s_Sampler.transparency;
    step.blackIsClear = s_Sampler.blackIsClear;
    step.base = g_DrapePartBaseColour[g_DrapeCurrentPart];
    static std::vector<Word> row;
    if (row.size() < size_t(width)) row.resize(size_t(width));
    for (int32_t j = 0; j < height; ++j) {
        size_t first = size_t(j) * size_t(width);
        ShiftedDrapeRow(v.colour.data() + first, v.point.data() + first, width, v.texels.data(),
                        step, row.data());
        // stride counts pixels, hence the 3 bytes each.
        PackRow24(buffer + size_t(j) * size_t(stride) * 3, row.data(), size_t(width));
    }
    return 1;
}

// Assigning a fresh ShiftView gives up the buffers. s_LastKey stays, so the next render in the
// same state takes a new view at once.
void DropShiftedDrapeView() {
    s_Valid = 0;
    s_View = ShiftView();
}

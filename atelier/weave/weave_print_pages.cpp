/*
 * Makes the pixels of the weave printout one tile at a time, following g_WeavePrintLayout.
 * BuildWeavePrintMaps walks the warp and weft bands once and keeps a colour and a structure index
 * for each cloth column and row in s_maps; the tiles read from there, so neighbouring tiles fit
 * together. RenderWeavePrintTile writes the rows and then has the texts drawn over them. It builds
 * the maps when there are none but does not notice that they are out of date, so a change to the
 * layout, bands or structure calls for FreeWeavePrintMaps or a new build.
 */
#include "weave/weave_print_pages.h"

#include "shell/alloc.h"
#include "weave/weave_document.h"
#include "weave/weave_layout.h"
#include "weave/weave_print.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Per cloth column (row): the band colour as Blue, Green, Red and the structure index.
struct PrintAxis {
    uint32_t* colours = nullptr;
    int32_t* cells = nullptr;
    int32_t length = 0;
};

struct PrintMaps {
    PrintAxis across, down;
    int built = 0;
};
// The flag is set after both axes are complete, so a set flag means that both can be read.
PrintMaps s_maps;

// A colour reference has red in its lowest byte, while the pixels start with blue. Pure red,
// 0x0000FF, becomes 0xFF0000, and writing the low byte first then gives the right order.
uint32_t BgrOf(uint32_t colourReference) {
    return (colourReference & 0xFF) << 16 | (colourReference & 0xFF00) |
           (colourReference >> 16 & 0xFF);
}

void FreeAxis(PrintAxis* a) {
    FreeBlock(a->colours);
    FreeBlock(a->cells);
    *a = {};
}

// Every yarn, full or the partial one that ends a band, takes the next structure index; the
// walk starts at band 0 and repeats the list. Pixels no band reaches print white.
void WalkBands(const WeaveBand* bands, int32_t count, double density, int32_t dpi, int32_t cell,
               int32_t period, PrintAxis* a) {
    int32_t pos = 0, index = 0;
    double sum = 0;
    while (count > 0 && pos < a->length) {
        int32_t passStart = pos;
        for (int32_t k = 0; k < count && pos < a->length; ++k) {
            sum += LaidOutYarn(bands[k]);
            // Each band's end is rounded from the running total, so rounding errors do not add up.
            // Bands of one yarn at 60 per inch on 100 dots per inch end at 2, 3 and 5.
            double e = std::floor(sum / density * dpi + 0.5);
            // Comparing as doubles before the cast keeps a very large total from overflowing.
            int32_t end = e < double(a->length) ? int32_t(e) : a->length;
            uint32_t colour = BgrOf(bands[k].colour);
            for (int32_t within = 0; pos < end; ++pos) {
                a->colours[pos] = colour;
                a->cells[pos] = index;
                // The index moves on after `cell` pixels or at the band's last pixel. With a cell
                // of 4, a band of 10 pixels gives yarns of 4, 4 and 2 pixels, and the next band
                // starts on a new index.
                if (++within < cell && pos + 1 < end) continue;
                within = 0;
                if (++index == period) index = 0;
            }
        }
        // A pass that added no pixel, as when the bands hold no yarns, would otherwise repeat for
        // ever.
        if (pos == passStart) break;
    }
    for (; pos < a->length; ++pos)
        a->colours[pos] = kWhite, a->cells[pos] = 0;
}

int BuildAxis(PrintAxis* a, int32_t length, const WeaveBand* bands, int32_t count, double density,
              int32_t dpi, int32_t period) {
    a->length = std::max(length, 0);
    // The extra element keeps the request above zero bytes for a cloth without width or height. If
    // one of the two blocks fails, the other is left for the caller to free.
    size_t n = size_t(a->length) + 1;
    a->colours = static_cast<uint32_t*>(AllocOrWarn(n * sizeof(uint32_t), 0));
    a->cells = static_cast<int32_t*>(AllocOrWarn(n * sizeof(int32_t), 0));
    if (!a->colours || !a->cells) return 0;
    WalkBands(bands, count, density, dpi, WeaveCellPixels(dpi, density), std::max(period, 1), a);
    return 1;
}

// `left` is the page column of the first pixel in the row, and from must not exceed to. White has
// three equal bytes, so it can be filled at once.
void FillSpan(uint8_t* row, int32_t left, int32_t from, int32_t to, uint32_t colour) {
    uint8_t* p = row + size_t(from - left) * 3;
    if (colour == kWhite) return (void)std::memset(p, 0xFF, size_t(to - from) * 3);
    for (int32_t x = from; x < to; ++x, p += 3)
        p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
}

struct Bounds {
    int32_t left, right;
};

// [a, b) clipped to the tile's columns.
Bounds Clip(int32_t a, int32_t b, Bounds tile) {
    return {std::max(a, tile.left), std::min(b, tile.right)};
}

// A span outside the tile writes nothing, so WritePageRow can pass its spans without testing where
// the tile lies.
void FillClipped(uint8_t* row, Bounds tile, int32_t a, int32_t b, uint32_t colour) {
    Bounds s = Clip(a, b, tile);
    if (s.left < s.right) FillSpan(row, tile.left, s.left, s.right, colour);
}

// A structure cell of 1 shows the weft and other values the warp. The caller must have checked
// that the span meets the tile, since the map offsets are taken from the clipped left edge.
void WriteClothSpan(uint8_t* row, Bounds tile, int32_t x0, int32_t x1, int32_t clothRow) {
    Bounds s = Clip(x0, x1, tile);
    const WeaveDocument& d = g_WeaveDocument;
    const uint8_t* grid =
        d.structureGrid + size_t(s_maps.down.cells[clothRow]) * size_t(d.structureWidth);
    const uint32_t weft = s_maps.down.colours[clothRow];
    const uint32_t* warp = s_maps.across.colours + (s.left - x0);
    const int32_t* cells = s_maps.across.cells + (s.left - x0);
    uint8_t* p = row + size_t(s.left - tile.left) * 3;
    for (int32_t i = 0, n = s.right - s.left; i < n; ++i, p += 3) {
        uint32_t c = grid[cells[i]] == 1 ? weft : warp[i];
        p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
    }
}

// Above and below the cloth the warp runs on alone, so the structure is not consulted. The span
// must meet the tile here too.
void WriteExtensionSpan(uint8_t* row, Bounds tile, int32_t x0, int32_t x1) {
    Bounds s = Clip(x0, x1, tile);
    const uint32_t* warp = s_maps.across.colours + (s.left - x0);
    uint8_t* p = row + size_t(s.left - tile.left) * 3;
    for (int32_t i = 0, n = s.right - s.left; i < n; ++i, p += 3) {
        uint32_t c = warp[i];
        p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
    }
}

void WritePageRow(uint8_t* row, Bounds tile, int32_t y) {
    const WeavePrintLayout& l = g_WeavePrintLayout;
    // With a margin of 300, extensions of 188 and a cloth of 3000, the cloth covers columns 488 to
    // 3487 and the right extension ends before 3676. Negative cloth sides count as 0, as in
    // BuildAxis, which keeps the indices within the maps.
    int32_t m = l.margin, x0 = m + l.extWidth, x1 = x0 + std::max(l.clothWidth, 0);
    int32_t y0 = m + l.extHeight, y1 = y0 + std::max(l.clothHeight, 0);
    if (y >= y0 && y < y1) {
        uint32_t weft = s_maps.down.colours[y - y0];
        FillClipped(row, tile, tile.left, m, kWhite);
        FillClipped(row, tile, m, x0, weft);
        if (std::max(x0, tile.left) < std::min(x1, tile.right))
            WriteClothSpan(row, tile, x0, x1, y - y0);
        FillClipped(row, tile, x1, x1 + l.extWidth, weft);
        FillClipped(row, tile, x1 + l.extWidth, tile.right, kWhite);
        return;
    }
    // Rows outside the cloth and its extensions stay white, which leaves the ground for the texts.
    // The corners between the side and the top or bottom extensions are white too.
    bool extension = (y >= m && y < y0) || (y >= y1 && y < y1 + l.extHeight);
    if (!extension) return FillClipped(row, tile, tile.left, tile.right, kWhite);
    FillClipped(row, tile, tile.left, x0, kWhite);
    if (std::max(x0, tile.left) < std::min(x1, tile.right)) WriteExtensionSpan(row, tile, x0, x1);
    FillClipped(row, tile, x1, tile.right, kWhite);
}

int PrintoutHasTexts() {
    const WeavePrintSettings& s = g_WeavePrint;
    return s.weaveStructure || s.bandDetails || s.comments;
}

int PaintTexts(const WeavePrintTile& tile, int32_t left, int32_t top, int32_t horzRes,
               int32_t vertRes) {
    DcHandle dc = CreateMemoryDc(nullptr);
    if (!dc) return 0;
    GdiHandle previous = SelectObject(dc, tile.bitmap);
    const WeavePrinterCaps& c = g_WeavePrintLayout.caps;
    DrawWeaveBandDetails(left, top, c.dpiX, c.dpiY, horzRes, vertRes, dc);
    // The tile's bitmap must leave the context before that is deleted; it still belongs to the
    // tile.
    SelectObject(dc, previous);
    DeleteDc(dc);
    return 1;
}

} // namespace

int BuildWeavePrintMaps() {
    FreeWeavePrintMaps();
    const WeaveDocument& d = g_WeaveDocument;
    const WeavePrintLayout& l = g_WeavePrintLayout;
    // The maps hold indices into the structure grid, so without a grid there is nothing to build.
    if (!d.structureGrid || d.structureWidth < 1 || d.structureHeight < 1) return 0;
    if (!BuildAxis(&s_maps.across, l.clothWidth, d.warpBands, d.warpCount, d.warpDensity,
                   l.caps.dpiX, d.structureWidth) ||
        !BuildAxis(&s_maps.down, l.clothHeight, d.weftBands, d.weftCount, d.weftDensity,
                   l.caps.dpiY, d.structureHeight)) {
        FreeWeavePrintMaps();
        return 0;
    }
    s_maps.built = 1;
    return 1;
}

void FreeWeavePrintMaps() {
    FreeAxis(&s_maps.across);
    FreeAxis(&s_maps.down);
    s_maps.built = 0;
}

void WriteWeavePrintRows(uint8_t* bits, int32_t stride, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) {
    if (!s_maps.built) return;
    int32_t height = bottom - top;
    // Page row `top` goes to the last row in memory: for rows 100 to 109, row 100 is stored as row
    // 9 and row 109 as row 0.
    for (int32_t y = top; y < bottom; ++y)
        WritePageRow(bits + size_t(height - 1 - (y - top)) * size_t(stride), {left, right}, y);
}

int RenderWeavePrintTile(WeavePrintTile* tile, int32_t pageWidth, int32_t pageHeight,
                         int32_t horzRes, int32_t vertRes, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) {
    *tile = {};
    // Tiles at the right and bottom edges shrink to the page: on a page 5000 wide, a tile from
    // 4800 to 9600 is 200 wide. A tile wholly outside gives 0.
    right = std::min(right, pageWidth);
    bottom = std::min(bottom, pageHeight);
    if (right <= left || bottom <= top) return 0;
    if (!s_maps.built && !BuildWeavePrintMaps()) return 0;
    tile->width = right - left;
    tile->height = bottom - top;
    tile->stride = BitmapRowBytes(tile->width, 24);
    // Only a tile that gets lettered needs a drawing surface; the cloth alone is plain rows.
    if (PrintoutHasTexts())
        tile->bitmap = CreateDibSection(tile->width, tile->height, 24, &tile->bits);
    else
        tile->bits =
            static_cast<uint8_t*>(AllocQuiet(size_t(tile->stride) * size_t(tile->height), 1));
    if (!tile->bits) return 0;
    WriteWeavePrintRows(tile->bits, tile->stride, left, top, right, bottom);
    // Without a bitmap there are no texts and the tile is complete. If lettering fails, the tile
    // is released here, leaving nothing for the caller to free.
    if (!tile->bitmap || PaintTexts(*tile, left, top, horzRes, vertRes)) return 1;
    FreeWeavePrintTile(tile);
    return 0;
}

// A bitmap owns its pixels, so deleting it releases them as well; plain rows are a block of their
// own.
void FreeWeavePrintTile(WeavePrintTile* tile) {
    if (tile->bitmap)
        DeleteObject(tile->bitmap);
    else
        FreeBlock(tile->bits);
    *tile = {};
}

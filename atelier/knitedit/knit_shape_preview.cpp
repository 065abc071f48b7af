#include "knitedit/knit_shape_preview.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/shape_spans.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_spans.h"
#include "knits2/knits2_marks.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/pixel_rows.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <vector>

namespace {

// Where one span row's stitch pictures land: cells from x0, the span's own cell row from y0,
// its see-through pixels in the cell row above.
struct Footprint {
    const StitchPicture* picture;
    int32_t x0, y0, cells;
    Rect area; // the two cell rows, cut to the window
};

int MakeFootprint(DcHandle dc, int32_t left, int32_t right, int32_t y, const SpanView& view,
                  const StitchPicture* picture, Footprint* f) {
    int32_t a = std::max(left, 0), b = std::min(right, g_ImageWidth - 1);
    if (!picture || picture->width <= 0 || b < a || y < 0 || y >= g_ImageHeight) return 0;
    int32_t w = picture->width, h = picture->height;
    *f = {picture, (a - view.vx) * w, (y - view.vy) * h, b - a + 1, {}};
    Rect client = {};
    GetClipBox(dc, &client);
    Rect all = {f->x0, f->y0 - h, f->x0 + f->cells * w, f->y0 + h};
    f->area = {std::max(all.left, client.left), std::max(all.top, client.top),
               std::min(all.right, client.right), std::min(all.bottom, client.bottom)};
    return f->area.right > f->area.left && f->area.bottom > f->area.top;
}

// One window row of the footprint: picture row `k`'s pixels of one mask side, every cell alike.
struct FootprintRow {
    const uint8_t* pixels; // picture row k
    const uint8_t* mask;
    uint8_t stitchSide; // 1: the stitch pixels (the span's own cell row), 0: the see-through ones
};

FootprintRow RowOf(const Footprint& fp, int32_t wy) {
    const StitchPicture& p = *fp.picture;
    int32_t h = p.height, k = wy >= fp.y0 ? fp.y0 + h - 1 - wy : fp.y0 - 1 - wy;
    size_t at = size_t(k) * size_t(p.width);
    return {p.pixels + at * 3, p.mask + at, uint8_t(wy >= fp.y0)};
}

// A row's selection (and colours) laid out over this many cells at once, plus one cell of
// slack for a row that starts inside a cell: long masked copies instead of one per cell.
constexpr int32_t kTileCells = 8;

struct RowTile {
    int32_t w;
    int32_t selected; // words of one cell selected: none and all are copied without the mask
    std::vector<uint32_t> select, colours; // (kTileCells + 1) x w words
};

// One tile kept for every span row: a pen stroke draws and takes back rows at each move.
RowTile& KeptRowTile(int32_t w) {
    static RowTile tile;
    size_t n = size_t(kTileCells + 1) * size_t(w);
    tile.w = w;
    tile.select.resize(n), tile.colours.resize(n);
    return tile;
}

void RepeatCell(std::vector<uint32_t>* words, int32_t w) {
    for (size_t at = size_t(w); at < words->size(); at += size_t(w))
        std::copy_n(words->begin(), w, words->begin() + int64_t(at));
}

// Words of all ones where the row's pixel belongs to this side; the count of them.
int32_t TileSelect(const FootprintRow& row, RowTile* tile) {
    int32_t w = tile->w, selected = 0;
    uint32_t* select = tile->select.data();
    for (int32_t j = 0; j < w; ++j) {
        int on = (row.mask[j] == kMaskStitch) == row.stitchSide;
        select[j] = on ? ~0u : 0u;
        selected += on;
    }
    tile->selected = selected;
    if (selected > 0 && selected < w) RepeatCell(&tile->select, w);
    return selected;
}

void TileColours(const FootprintRow& row, const uint8_t* red, const uint8_t* green,
                 const uint8_t* blue, uint32_t opaque, RowTile* tile) {
    for (int32_t j = 0; j < tile->w; ++j) {
        const uint8_t* px = row.pixels + j * 3;
        tile->colours[j] =
            opaque | uint32_t(red[px[2]]) << 16 | uint32_t(green[px[1]]) << 8 | blue[px[0]];
    }
    RepeatCell(&tile->colours, tile->w);
}

// The selected words into the row's cells inside the area: from the colour tile, or from `back`
// (the back buffer's row at the area's left) when given.
void CopyCellsMasked(uint32_t* line, const uint32_t* back, const RowTile& tile,
                     const Footprint& fp) {
    int32_t w = tile.w, chunk = kTileCells * w;
    int32_t a = std::max(fp.x0, fp.area.left), b = std::min(fp.x0 + fp.cells * w, fp.area.right);
    int32_t phase = (a - fp.x0) % w;
    if (tile.selected == 0) return;
    if (tile.selected == w && back) {
        std::copy_n(back + (a - fp.area.left), b - a, line + (a - fp.area.left));
        return;
    }
    for (int32_t x = a; x < b; x += chunk) {
        int32_t n = std::min(chunk, b - x), at = x - fp.area.left;
        const uint32_t* src = back ? back + at : tile.colours.data() + phase;
        if (tile.selected == w)
            std::copy_n(src, n, line + at);
        else
            CopySelectedRow(line + at, src, tile.select.data() + phase, size_t(n));
    }
}

void DrawFootprint(DcHandle dc, const Footprint& fp) {
    PixelRows rows;
    if (!OpenPixelRows(dc, fp.area, &rows)) return;
    const uint8_t* red = g_ShadeTable[g_CurrentColour[2]];
    const uint8_t* green = g_ShadeTable[g_CurrentColour[1]];
    const uint8_t* blue = g_ShadeTable[g_CurrentColour[0]];
    RowTile& tile = KeptRowTile(fp.picture->width);
    for (int32_t wy = fp.area.top; wy < fp.area.bottom; ++wy) {
        FootprintRow row = RowOf(fp, wy);
        if (!TileSelect(row, &tile)) continue;
        TileColours(row, red, green, blue, rows.opaque, &tile);
        CopyCellsMasked(rows.first + int64_t(wy - fp.area.top) * rows.strideWords, nullptr, tile,
                        fp);
    }
    ClosePixelRowsKept(dc, fp.area);
}

// The footprint is the mask: exactly the pixels the draw wrote come back from the back buffer.
// The back buffer is only read, so its rows are not closed as drawn.
void BlitFootprint(DcHandle dc, DcHandle memory, Footprint fp) {
    Rect held = {};
    GetClipBox(memory, &held);
    fp.area = {std::max(fp.area.left, held.left), std::max(fp.area.top, held.top),
               std::min(fp.area.right, held.right), std::min(fp.area.bottom, held.bottom)};
    if (fp.area.right <= fp.area.left || fp.area.bottom <= fp.area.top) return;
    PixelRows rows, back;
    if (!OpenPixelRows(memory, fp.area, &back)) return;
    if (!OpenPixelRows(dc, fp.area, &rows)) return;
    RowTile& tile = KeptRowTile(fp.picture->width);
    for (int32_t wy = fp.area.top; wy < fp.area.bottom; ++wy) {
        TileSelect(RowOf(fp, wy), &tile);
        int64_t r = wy - fp.area.top;
        CopyCellsMasked(rows.first + r * rows.strideWords, back.first + r * back.strideWords, tile,
                        fp);
    }
    // Pixels of a back buffer whose fourth bytes are the window's need nothing put right.
    if (back.opaque == rows.opaque) return ClosePixelRowsKept(dc, fp.area);
    ClosePixelRows(dc, fp.area);
}

// Knit S2's cell views carry the step's cells in the span view; its other views draw plain.
int UsesStitchPictures(const SpanView& view) {
    if (g_WorkMode == kWorkModeKnitS2) return view.level >= 1;
    return view.level == 4 || view.level == 5;
}

} // namespace

const StitchPicture* KnitPreviewPicture() {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2PreviewPicture();
    const StitchRecord* record =
        g_StitchTable[KnitDefaultStitch() ? kStitchReverseJersey : kStitchJersey];
    if (!record) return nullptr;
    StitchPicture** grid = g_ZoomLevel == 4 ? record->smallPictures : record->largePictures;
    return grid ? grid[0] : nullptr;
}

void KnitBlitSpanRow(DcHandle dc, DcHandle memory, int32_t left, int32_t right, int32_t y,
                     const SpanView& view, const StitchPicture* picture) {
    if (!UsesStitchPictures(view)) return EraseSpanRowAtZoom(dc, memory, left, right, y, view);
    Footprint fp;
    if (MakeFootprint(dc, left, right, y, view, picture, &fp)) BlitFootprint(dc, memory, fp);
}

void KnitDrawSpanRowAtZoom(DcHandle dc, BrushHandle brush, int32_t left, int32_t right, int32_t y,
                           const SpanView& view, const StitchPicture* picture) {
    if (!UsesStitchPictures(view)) return DrawSpanRowAtZoom(dc, brush, left, right, y, view);
    Footprint fp;
    if (MakeFootprint(dc, left, right, y, view, picture, &fp)) DrawFootprint(dc, fp);
}

void KnitPreviewShapeSpans(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                           const RowSpanPair* spans) {
    const RowSpanPair* saved = spans == g_ShapeSpans ? g_ShapeSpansSaved : g_CurveSpansSaved;
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    const StitchPicture* picture = KnitPreviewPicture();
    int32_t first = std::max(top, 0), end = std::min(bottom, g_ImageHeight);
    for (int32_t y = first; y < end; ++y) {
        // Row by row, old spans before new: a stitch picture reaches into the row above.
        ForEachSpan(y, y + 1, saved, [&](int32_t a, int32_t b, int32_t row) {
            KnitBlitSpanRow(s.dc, s.memory, a, b, row, s.view, picture);
        });
        ForEachSpan(y, y + 1, spans, [&](int32_t a, int32_t b, int32_t row) {
            KnitDrawSpanRowAtZoom(s.dc, s.brush, a, b, row, s.view, picture);
        });
    }
    CloseSpanSurface(&s);
}

void KnitRubberBandEraseSpans(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                              const RowSpanPair* spans) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    const StitchPicture* picture = KnitPreviewPicture();
    ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
        KnitBlitSpanRow(s.dc, s.memory, a, b, y, s.view, picture);
    });
    CloseSpanSurface(&s);
}

void KnitRubberBandPaintSpans(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                              const RowSpanPair* spans) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 0, &s)) return;
    const StitchPicture* picture = KnitPreviewPicture();
    ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
        KnitDrawSpanRowAtZoom(s.dc, s.brush, a, b, y, s.view, picture);
    });
    CloseSpanSurface(&s);
}

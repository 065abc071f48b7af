#include "knit/knit_stitch_view.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knit/knit_cell_size.h"
#include "knit/knit_planes.h"
#include "knit/run_breaks.h"
#include "knit/shaded_rows.h"
#include "knit/stitch_cell.h"
#include "knit/stitch_table.h"
#include "knit/zoom3_blocks.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_render.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kFrameInside = 0x20;
constexpr uint8_t kFrameInsideRect = 0x01;
constexpr uint8_t kFrameEdges = 0x1E;
constexpr uint8_t kEdgeLeft = 0x10;
constexpr uint8_t kEdgeBottom = 0x08;
constexpr uint8_t kEdgeRight = 0x04;
constexpr uint8_t kEdgeTop = 0x02;

struct CellGrid {
    uint8_t* buffer;
    const uint8_t* end;
    int32_t rowBytes;
    int32_t cellWidth, cellHeight;
    int32_t columns, rows;
};

uint32_t PixelWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint32_t ColourWord(Colour c) {
    return uint32_t(ColourBlue(c)) | uint32_t(ColourGreen(c)) << 8 | uint32_t(ColourRed(c)) << 16;
}

void Put(uint8_t* p, uint32_t colour) {
    p[0] = uint8_t(colour);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour >> 16);
}

void FillCell(const CellGrid& g, uint8_t* cell, uint32_t colour) {
    for (int32_t r = 0; r < g.cellHeight; ++r) {
        uint8_t* p = cell + int64_t(r) * g.rowBytes;
        for (int32_t x = 0; x < g.cellWidth; ++x, p += 3)
            Put(p, colour);
    }
}

// Whole edges of the cell in the frame colour, over its grid border.
void PaintFrameEdges(const CellGrid& g, uint8_t* cell, uint8_t bits) {
    if (!(bits & kFrameEdges) || !g_FrameHighlightOn) return;
    uint32_t colour = ColourWord(g_FrameColour);
    int32_t w = g.cellWidth, h = g.cellHeight;
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* row = cell + int64_t(r) * g.rowBytes;
        if (bits & kEdgeLeft) Put(row, colour);
        if (bits & kEdgeRight) Put(row + (w - 1) * 3, colour);
    }
    for (int32_t x = 0; x < w; ++x) {
        if (bits & kEdgeBottom) Put(cell + x * 3, colour);
        if (bits & kEdgeTop) Put(cell + int64_t(h - 1) * g.rowBytes + x * 3, colour);
    }
}

// The Colour Combo copy's pixel at image point (x, y), when the point lies on it.
int ComboPixel(int32_t x, int32_t y, uint32_t* colour) {
    const Rect& r = g_OverlayRect;
    if (!g_OverlayBits || g_OverlayBytesPerPixel != 3 || r.left == -1) return 0;
    int32_t cx = x - r.left, cy = y - r.top;
    if (cx < 0 || cy < 0 || cx >= g_OverlayWidth || cy >= g_OverlayHeight) return 0;
    if (!PointInRect(r, {x, y})) return 0;
    size_t at = (size_t(g_OverlayHeight - 1 - cy) * size_t(g_OverlayWidth) + size_t(cx)) * 3;
    *colour = PixelWord(g_OverlayBits + at);
    return 1;
}

// Knit S2 shows the Colour Combo picture in any of its pixel forms: 5-5-5 words widened by
// three bits, palette indices looked up (red first in the palette).
uint32_t OverlayPixelWord(const uint8_t* p) {
    if (g_OverlayBytesPerPixel == 3) return PixelWord(p);
    if (g_OverlayBytesPerPixel == 2) {
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return ((v & 31) << 3) | (((v >> 5) & 31) << 11) | (((v >> 10) & 31) << 19);
    }
    if (!g_OverlayPalette) return 0;
    const uint8_t* e = g_OverlayPalette + size_t(p[0]) * 4;
    return uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16;
}

int KnitS2ComboPixel(int32_t x, int32_t y, uint32_t* colour) {
    const Rect& r = g_OverlayRect;
    int32_t bytes = g_OverlayBytesPerPixel;
    if (!g_OverlayBits || bytes < 1 || bytes > 3 || r.left == -1) return 0;
    int32_t cx = x - r.left, cy = y - r.top;
    if (cx < 0 || cy < 0 || cx >= g_OverlayWidth || cy >= g_OverlayHeight) return 0;
    if (!PointInRect(r, {x, y})) return 0;
    size_t at = (size_t(g_OverlayHeight - 1 - cy) * size_t(g_OverlayWidth) + size_t(cx)) * bytes;
    *colour = OverlayPixelWord(g_OverlayBits + at);
    return 1;
}

uint8_t FrameBits(size_t index) {
    return g_FramePlane ? g_FramePlane[index] : 0;
}

// The planes of one image row from a pixel on, as the cells' inputs are read from them.
struct RowInputs {
    const uint8_t* pixels;
    const uint8_t* below; // null on the image's first row, whose cells have none
    const uint8_t* stitches;
    const uint8_t* values;
    const uint8_t* frame;
};

RowInputs RowInputsAt(size_t index) {
    const uint8_t* pixels = g_ImageBits + index * kBytesPerPixel;
    int first = index < size_t(g_ImageWidth);
    return {pixels, first ? nullptr : pixels - size_t(g_ImageWidth) * kBytesPerPixel,
            g_KnitStitchPlane ? g_KnitStitchPlane + index : nullptr,
            g_KnitValuePlane ? g_KnitValuePlane + index * 2 : nullptr,
            g_FramePlane ? g_FramePlane + index : nullptr};
}

// Whether each of the first `columns` bits is set already: a row of noise needs no more planes.
bool EveryCellBreaks(const uint64_t* words, int32_t columns) {
    uint64_t all = ~uint64_t(0);
    int32_t whole = columns / 64;
    for (int32_t k = 0; k < whole; ++k)
        all &= words[k];
    uint64_t rest = (uint64_t(1) << (columns % 64)) - 1;
    return all == ~uint64_t(0) && (words[whole] & rest) == rest;
}

// Where a row's runs start: `pictures` where a run of cells of one picture starts (their stitch
// and place compare equal), `all` where a run of cells of equal inputs starts, as their keys
// would compare; in both bit `columns` past the last run. `pixels` and `below` are those of the
// row's own pixels and of the pixels below; rows go upwards, so a row's own are the next one's
// below.
struct RowBreaks {
    std::vector<uint64_t> pictures, all, pixels, below;
    int belowKnown = 0;
};

void PlaneBreaks(const uint8_t* plane, int32_t size, int32_t columns, std::vector<uint64_t>* out) {
    std::fill(out->begin(), out->end(), 0);
    MarkRunBreaks(plane, size, columns, out->data());
}

void FindRunBreaks(const RowInputs& r, int32_t columns, RowBreaks* b) {
    std::fill(b->pictures.begin(), b->pictures.end(), 0);
    uint64_t* words = b->pictures.data();
    words[0] = 1;
    words[columns / 64] |= uint64_t(1) << (columns % 64);
    if (r.stitches) MarkRunBreaks(r.stitches, 1, columns, words);
    if (r.values) MarkRunBreaks(r.values, 2, columns, words);
    PlaneBreaks(r.pixels, 3, columns, &b->pixels);
    if (r.below && !b->belowKnown) PlaneBreaks(r.below, 3, columns, &b->below);
    for (size_t k = 0; k < b->all.size(); ++k)
        b->all[k] = b->pictures[k] | b->pixels[k] | (r.below ? b->below[k] : 0);
    if (r.frame && !EveryCellBreaks(b->all.data(), columns))
        MarkRunBreaks(r.frame, 1, columns, b->all.data());
    std::swap(b->pixels, b->below);
    b->belowKnown = 1;
}

// What a cell's picture is drawn from: a cell of equal inputs beside it is a copy of it.
struct CellKey {
    uint32_t colour, below;
    uint16_t value;
    uint8_t stitch, frame;
};

// Cell i of the row, each field read on its own: the hot loop keeps them in registers.
inline CellKey KeyAt(const RowInputs& r, int32_t i) {
    CellKey k;
    k.colour = PixelWord(r.pixels + size_t(i) * 3);
    k.below = r.below ? PixelWord(r.below + size_t(i) * 3) : 0;
    k.stitch = r.stitches ? r.stitches[i] : uint8_t(kStitchJersey);
    k.value = r.values ? uint16_t(r.values[2 * i] | r.values[2 * i + 1] << 8) : 0;
    k.frame = r.frame ? r.frame[i] : 0;
    return k;
}

// The cell of image point (x, y), whose planes `key` holds.
void DrawViewCell(const CellGrid& g, uint8_t* cell, int32_t x, int32_t y, const CellKey& key,
                  StitchPictureCache* pictures) {
    uint8_t frame = key.frame;
    int32_t maskOffset = g.cellHeight * g.rowBytes;
    if (g_OverlayMode == 4 || g_OverlayMode == 7) {
        // The combo copy has no stitches of its own: its cells show as jersey.
        uint32_t combo = 0;
        if (g_WorkMode == kWorkModeKnitS2)
            KnitS2ComboPixel(x, y, &combo);
        else
            ComboPixel(x, y, &combo);
        DrawStitchCellTwoColour(kStitchJersey, cell, g.end, g.rowBytes, maskOffset, combo, combo, 0,
                                0);
        if (g_OverlayMode == 7) PaintFrameEdges(g, cell, frame);
        return;
    }
    if (g_OverlayMode == 2 && (frame & kFrameInside))
        return FillCell(g, cell, ColourWord(g_FrameColour));
    int32_t column = key.value & 0xFF, row = key.value >> 8;
    if (g_WorkMode == kWorkModeKnitS2) {
        // Knit S2's kind 3 shows the framed pixels black.
        int black = g_OverlayMode == 3 && (frame & kFrameInsideRect);
        DrawStitchCellTwoColour(key.stitch, cell, g.end, g.rowBytes, maskOffset,
                                black ? 0 : key.colour, black ? 0 : key.below, column, row);
        if (g_OverlayMode != 2 && g_OverlayMode != 3) PaintFrameEdges(g, cell, frame);
        return;
    }
    // DrawStitchCellTwoColour with the picture looked up once for a run of like cells.
    if (const StitchPicture* picture = pictures->Of(key.stitch, column, row))
        DrawStitchPictureTwoColour(*picture, cell, g.end, g.rowBytes, maskOffset, key.colour,
                                   key.below);
    else
        DrawStitchCellTwoColour(key.stitch, cell, g.end, g.rowBytes, maskOffset, key.colour,
                                key.below, column, row);
    if (g_OverlayMode != 2) PaintFrameEdges(g, cell, frame);
}

bool CellInside(const CellGrid& g, const uint8_t* cell) {
    return cell + int64_t(g.cellHeight - 1) * g.rowBytes + g.cellWidth * 3 <= g.end;
}

// Fills the `count` cells right of `cell` with copies of it.
void CopyCellAcross(const CellGrid& g, uint8_t* cell, int32_t count) {
    RepeatCellAcross(cell, g.cellWidth * 3, g.cellHeight, g.rowBytes, count);
}

CellGrid MakeGrid(uint8_t* buffer, int32_t width, int32_t height, int32_t stride, int32_t cw,
                  int32_t ch, int32_t left, int32_t bottom) {
    CellGrid g = {buffer, nullptr, stride * kBytesPerPixel, cw, ch, 0, 0};
    g.end = buffer + int64_t(g.rowBytes) * height;
    // Only image pixels are read, whatever the buffer holds.
    g.columns = std::max(std::min(width / cw, g_ImageWidth - left), 0);
    g.rows = std::max(std::min(height / ch, bottom), 0);
    return g;
}

uint8_t* CellAt(const CellGrid& g, int32_t i, int32_t j) {
    return g.buffer + int64_t(j) * g.cellHeight * g.rowBytes + int64_t(i) * g.cellWidth * 3;
}

uint32_t Zoom3Colour(int32_t x, int32_t y, size_t index, uint8_t frame) {
    uint32_t combo = 0;
    switch (g_OverlayMode) {
    case 2:
        if (!(frame & kFrameInside)) break;
        if (g_FrameRegionColour != -1) return uint32_t(g_FrameRegionColour) & 0xFFFFFF;
        return PixelWord(g_CurrentColour);
    case 4:
        return ComboPixel(x, y, &combo) ? combo : 0;
    case 9:
        if (g_OverlayMask && g_OverlayMask[index]) return ColourWord(g_OverlayColour);
        break;
    default:
        break;
    }
    return PixelWord(g_ImageBits + index * kBytesPerPixel);
}

} // namespace

void GetPixelAndPixelBelow(const uint8_t* pixel, int32_t imageWidth, uint32_t* colour,
                           uint32_t* below) {
    *colour = PixelWord(pixel);
    const uint8_t* under = pixel - int64_t(imageWidth) * kBytesPerPixel;
    *below = under < g_ImageBits ? 0 : PixelWord(under);
}

void RenderKnitStitchView(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                          int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const uint8_t* palette) {
    if (g_WorkMode == kWorkModeKnitS2)
        return RenderKnitS2StitchView(buffer, width, height, g_ImageWidth, stride, left, top, right,
                                      bottom, palette);
    // Without a stitch table the cells are drawn flat at the built-in pictures' size.
    int32_t cw, ch;
    const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
    if (!KnitS1CellSize(g_ZoomLevel, &cw, &ch)) return;
    if (jersey) cw = jersey->width, ch = jersey->height;
    RenderKnitCells(buffer, width, height, stride, left, bottom, cw, ch);
}

namespace {

// The frame bits that make a cell more than its shaded picture in this view: filled, black or
// outlined. Cells without them take the short way.
uint8_t FrameBitsDrawn() {
    int mode3 = g_WorkMode == kWorkModeKnitS2;
    uint8_t bits = 0;
    if (g_OverlayMode == 2) bits |= kFrameInside;
    if (mode3 && g_OverlayMode == 3) bits |= kFrameInsideRect;
    int outlined = g_OverlayMode != 2 && !(mode3 && g_OverlayMode == 3);
    if (outlined && g_FrameHighlightOn) bits |= kFrameEdges;
    return bits;
}

// One cell row of a render and what its cells are drawn from.
struct ViewRow {
    const CellGrid& g;
    RowInputs inputs;
    const uint64_t* pictureBreaks; // where the picture changes
    const uint64_t* breaks;        // where any input changes; null: every cell on its own
    int32_t j, left, y;
    uint8_t drawnBits;
    StitchPictureCache* pictures;
};

// Cells from .. to - 1 of the row by the full drawer, a run of equal inputs drawn once and
// copied over the rest.
void DrawRunsByCell(const ViewRow& v, int32_t from, int32_t to) {
    const CellGrid& g = v.g;
    for (int32_t i = from; i < to;) {
        int32_t run = v.breaks ? NextRunBreak(v.breaks, i) - i : 1;
        uint8_t* cell = CellAt(g, i, v.j);
        CellKey key = KeyAt(v.inputs, i);
        DrawViewCell(g, cell, v.left + i, v.y, key, v.pictures);
        if (run > 1 && CellInside(g, CellAt(g, i + run - 1, v.j)))
            CopyCellAcross(g, cell, run - 1);
        else
            for (int32_t k = 1; k < run; ++k)
                DrawViewCell(g, CellAt(g, i + k, v.j), v.left + i + k, v.y, key, v.pictures);
        i += run;
    }
}

// Cells from .. to - 1, of one picture of the grid's cell size, that draw no frame bits: their
// runs shaded straight from the image row.
void ShadePlainCells(const ViewRow& v, const StitchPicture& picture, int32_t from, int32_t to) {
    const uint8_t* below = v.inputs.below;
    RowRuns runs = {&picture,
                    CellAt(v.g, from, v.j),
                    v.inputs.pixels + size_t(from) * 3,
                    below ? below + size_t(from) * 3 : nullptr,
                    v.breaks,
                    from,
                    to};
    ShadeRowRuns(runs, v.g.rowBytes);
}

// A stretch of cells of one picture in grid state 0: the runs whose frame bits draw nothing
// shaded together, the others by the full drawer.
void DrawPlainPictureCells(const ViewRow& v, const StitchPicture& pic, int32_t from, int32_t to) {
    const uint8_t* frame = v.inputs.frame;
    if (!frame || !v.drawnBits) return ShadePlainCells(v, pic, from, to);
    // A run's frame bits are those of its first cell.
    for (int32_t i = from; i < to;) {
        int32_t end = i;
        while (end < to && !(frame[end] & v.drawnBits))
            end = NextRunBreak(v.breaks, end);
        if (end > i) ShadePlainCells(v, pic, i, end);
        if (end == to) return;
        i = NextRunBreak(v.breaks, end);
        DrawRunsByCell(v, end, i);
    }
}

// A row of grid state 0 stretch by stretch of one picture; a stretch without a picture of the
// grid's cell size goes to the full drawer, which draws it flat or at its own size.
void DrawPlainRow(const ViewRow& v) {
    const RowInputs& r = v.inputs;
    for (int32_t i = 0; i < v.g.columns;) {
        int32_t end = NextRunBreak(v.pictureBreaks, i);
        uint8_t stitch = r.stitches ? r.stitches[i] : uint8_t(kStitchJersey);
        uint16_t value = r.values ? uint16_t(r.values[2 * i] | r.values[2 * i + 1] << 8) : 0;
        const StitchPicture* pic = v.pictures->Of(stitch, value & 0xFF, value >> 8);
        if (pic && pic->width == v.g.cellWidth && pic->height == v.g.cellHeight)
            DrawPlainPictureCells(v, *pic, i, end);
        else
            DrawRunsByCell(v, i, end);
        i = end;
    }
}

} // namespace

void RenderKnitCells(uint8_t* buffer, int32_t width, int32_t height, int32_t stride, int32_t left,
                     int32_t bottom, int32_t cw, int32_t ch) {
    if (cw <= 0 || ch <= 0) return;
    CellGrid g = MakeGrid(buffer, width, height, stride, cw, ch, left, bottom);
    if (g.columns <= 0) return;
    // The combo copy's cells depend on more than the pixel's own planes.
    int reuse = g_OverlayMode != 4 && g_OverlayMode != 7;
    int plain = reuse && g_GridState == 0;
    StitchPictureCache pictures;
    pictures.step = g_WorkMode == kWorkModeKnitS2 ? KnitS2CurrentStep() : -1;
    uint8_t drawnBits = FrameBitsDrawn();
    size_t words = size_t(g.columns) / 64 + 1;
    RowBreaks breaks = {std::vector<uint64_t>(words), std::vector<uint64_t>(words),
                        std::vector<uint64_t>(words), std::vector<uint64_t>(words)};
    for (int32_t j = 0; j < g.rows; ++j) {
        int32_t y = bottom - 1 - j;
        ViewRow v = {g,        RowInputsAt(ImagePixelIndex(left, y)),
                     nullptr,  nullptr,
                     j,        left,
                     y,        drawnBits,
                     &pictures};
        if (reuse) {
            FindRunBreaks(v.inputs, g.columns, &breaks);
            v.pictureBreaks = breaks.pictures.data();
            v.breaks = breaks.all.data();
        }
        // The shading kernel copies a run's cell without looking where the buffer ends.
        if (plain && CellInside(g, CellAt(g, g.columns - 1, j)))
            DrawPlainRow(v);
        else
            DrawRunsByCell(v, 0, g.columns);
    }
}

void RenderKnitZoom3(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                     int32_t left, int32_t, int32_t, int32_t bottom) {
    CellGrid g = MakeGrid(buffer, width, height, stride, 4, 3, left, bottom);
    int outline = g_OverlayMode != 2 && g_OverlayMode != 4;
    // Without an overlay each block is its image pixel.
    int plain = outline && g_OverlayMode != 9;
    size_t rowBytes = size_t(g.columns) * size_t(g.cellWidth) * 3;
    for (int32_t j = 0; j < g.rows; ++j) {
        int32_t y = bottom - 1 - j;
        size_t index = ImagePixelIndex(left, y);
        // The cells' rows; the frame's edges go over them.
        uint8_t* first = CellAt(g, 0, j);
        uint8_t* const rows[3] = {first, first + g.rowBytes, first + int64_t(2) * g.rowBytes};
        if (plain) PutImageBlockRows(rows, g_ImageBits + index * kBytesPerPixel, g.columns);
        for (int32_t i = 0; i < g.columns && !plain; ++i) {
            uint32_t colour = Zoom3Colour(left + i, y, index + size_t(i), FrameBits(index + i));
            uint8_t* p = first + i * 12;
            Put(p, colour), Put(p + 3, colour), Put(p + 6, colour), Put(p + 9, colour);
        }
        for (int32_t r = 1; r < g.cellHeight && !plain; ++r)
            std::memcpy(rows[r], first, rowBytes);
        if (!outline || !g_FramePlane || !g_FrameHighlightOn) continue;
        for (int32_t i = 0; i < g.columns; ++i)
            PaintFrameEdges(g, CellAt(g, i, j), FrameBits(index + size_t(i)));
    }
}

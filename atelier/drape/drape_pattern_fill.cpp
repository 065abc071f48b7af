/*
 * Maps a pattern tile onto the current part through its distorted grid. FillDrapePart finds the
 * grid cell under the anchor's centre; MapPart then lays out an undistorted grid of equal cells,
 * places the tile in that flat plane and carries the pixels of the part from picture to plane,
 * cell by cell. A mapped pixel leaves its flat position in g_DrapeTextureMap and its colour in the
 * part's fill, so RemapDrapeFill can sample again without any geometry, but only once a mapping
 * exists. CompositeDrapePart later combines a finished fill with the picture inside the part's
 * mask.
 */
#include "drape/drape_pattern_fill.h"

#include "drape/drape_cell_map.h"
#include "drape/drape_fill_state.h"
#include "drape/drape_fill_view.h"
#include "drape/drape_fill_window.h"
#include "drape/drape_manager.h"
#include "drape/drape_view.h"
#include "drape/draping_tool.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/view_toggles.h"
#include "tools/tool_protocol.h"

#include "platform/cursor.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kTextInvalidBasicShape = 71;
constexpr int kTextOutsideGrid = 76;
// Flat-plane positions stay far from the int32 ends and from the not-mapped mark.
constexpr double kFlatLimit = double(1 << 28);

void WarnDrape(int text) {
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, text, "");
}

// Points are stored row by row, one more per row than there are columns, so r runs 0 .. rows and c
// runs 0 .. columns. The grid pointer is not tested: callers must know that the current part has
// one.
const DrapePoint& PartGridPoint(int32_t r, int32_t c) {
    int32_t p = g_DrapeCurrentPart;
    return g_DrapePartGrid[p][size_t(r) * size_t(g_DrapeGridColumns[p] + 1) + size_t(c)];
}

// The exact comparison with zero relies on whole coordinates, which PointInPixelQuad provides by
// truncating the corners. When both ends coincide the cross product is zero everywhere, and the
// range tests then leave just that one point.
int OnSegment(double ax, double ay, double bx, double by, double x, double y) {
    double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    return cross == 0 && std::min(ax, bx) <= x && x <= std::max(ax, bx) && std::min(ay, by) <= y &&
           y <= std::max(ay, by);
}

// The quadrilateral of the corners truncated to whole pixels, its border included. Even-odd
// and winding agree for four corners, so one test serves both region rules.
int PointInPixelQuad(const DrapePoint corners[4], double x, double y) {
    double px[4], py[4];
    for (int k = 0; k < 4; ++k)
        px[k] = std::trunc(corners[k].x), py[k] = std::trunc(corners[k].y);
    int inside = 0;
    // l trails k by one and starts at 3, so the first edge tested is the closing one, from the
    // last corner to the first.
    for (int k = 0, l = 3; k < 4; l = k++) {
        if (OnSegment(px[l], py[l], px[k], py[k], x, y)) return 1;
        // The ends lie on different sides of y here, so the division by py[l] - py[k] cannot be by
        // zero.
        if ((py[k] > y) != (py[l] > y) &&
            x < (px[l] - px[k]) * (y - py[k]) / (py[l] - py[k]) + px[k])
            inside = !inside;
    }
    return inside;
}

PointD AsPointD(const DrapePoint& p) {
    return {p.x, p.y};
}

// floor(v + 0.5) clamped to the limits, without a call of floor for each coordinate of each
// mapped pixel.
int32_t FlatCoordinate(double v) {
    double w = v + 0.5;
    // Written as a negated comparison so that a NaN also ends here instead of reaching the integer
    // cast.
    if (!(w > -kFlatLimit)) return int32_t(-kFlatLimit);
    if (!(w < kFlatLimit)) return int32_t(kFlatLimit);
    int64_t t = int64_t(w);
    // The cast truncates towards zero, which is one too high for negative fractions: v = -1.2
    // gives w = -0.7 and t = 0, corrected to -1.
    return int32_t(double(t) > w ? t - 1 : t);
}

// The cell's flat rectangle as MapQuadPointToRect takes it: Q(i + 1, j), Q(i, j), Q(i, j + 1).
void FlatCellCorners(const DrapePoint* flat, int32_t columns, int32_t i, int32_t j,
                     DrapePoint out[3]) {
    size_t stride = size_t(columns + 1);
    out[0] = flat[size_t(i + 1) * stride + size_t(j)];
    out[1] = flat[size_t(i) * stride + size_t(j)];
    out[2] = flat[size_t(i) * stride + size_t(j + 1)];
}

Rect CellPixelBox(const DrapePoint quad[4], const Rect& box) {
    double minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, quad[k].x), maxX = std::max(maxX, quad[k].x);
        minY = std::min(minY, quad[k].y), maxY = std::max(maxY, quad[k].y);
    }
    // Clamped while still a double, because converting an out-of-range double to int32_t is
    // undefined.
    auto whole = [](double v) {
        return int32_t(std::clamp(std::trunc(v), -kFlatLimit, kFlatLimit));
    };
    // One pixel of margin on each side makes up for the truncation; MapDrapeCellPoint decides
    // about each pixel later. A quad wholly outside the box gives left > right or top > bottom,
    // and the pixel loops then do nothing.
    return {std::max(whole(minX) - 1, box.left), std::max(whole(minY) - 1, box.top),
            std::min(whole(maxX) + 1, box.right), std::min(whole(maxY) + 1, box.bottom)};
}

// The part box inside the picture; left -1 when nothing of it is.
Rect PartBoxOnPicture(int32_t part) {
    Rect b = g_DrapePartBox[part];
    if (b.left == -1) return b;
    Rect r = {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, g_DrapePictureWidth - 1),
              std::min(b.bottom, g_DrapePictureHeight - 1)};
    if (r.left > r.right || r.top > r.bottom) return {-1, -1, -1, -1};
    return r;
}

// The planes hold the bottom row first: in a picture 4 wide and 3 high, pixel (1, 0) is at (3 - 1
// - 0) * 4 + 1 = 9.
size_t PictureIndex(int32_t x, int32_t y) {
    return size_t(g_DrapePictureHeight - 1 - y) * size_t(g_DrapePictureWidth) + size_t(x);
}

size_t BoxWidth(const Rect& b) {
    return size_t(b.right - b.left + 1);
}

// The fill covers only its box, bottom row first, three bytes per pixel and no row padding. With a
// box of columns 10 .. 19 and bottom 30, pixel (12, 29) starts at (1 * 10 + 2) * 3 = 36. b must be
// the box the fill was allocated for.
uint8_t* FillPixelAt(uint8_t* fill, const Rect& b, int32_t x, int32_t y) {
    return fill + (size_t(b.bottom - y) * BoxWidth(b) + size_t(x - b.left)) * 3;
}

// Two values per pixel are reset. Without this, a pixel that the new mapping does not reach would
// keep its old position, and RemapDrapeFill would colour it.
void ForgetMappedPixels(const Rect& b) {
    for (int32_t y = b.top; y <= b.bottom; ++y)
        std::fill(g_DrapeTextureMap + PictureIndex(b.left, y) * 2,
                  g_DrapeTextureMap + (PictureIndex(b.right, y) + 1) * 2, kDrapeNotMapped);
}

// The last fill made and its size: every fill comes from here, so a part that still holds it
// holds that block.
uint8_t* s_LastFill = nullptr;
size_t s_LastFillBytes = 0;

// A zero-filled fill over the part box; 0 when it cannot be had. Filling the same part again
// clears the fill it has: a fresh block of up to 50 MB costs its page faults on every click.
int RenewPartFill(int32_t part, const Rect& b) {
    size_t bytes = BoxWidth(b) * size_t(b.bottom - b.top + 1) * 3;
    // The size is compared as well, since the part box may have changed since the block was made.
    if (g_DrapePartFill[part] && g_DrapePartFill[part] == s_LastFill && bytes == s_LastFillBytes) {
        std::memset(s_LastFill, 0, bytes);
        return 1;
    }
    FreeBlock(g_DrapePartFill[part]);
    g_DrapePartFill[part] = static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
    s_LastFill = g_DrapePartFill[part];
    s_LastFillBytes = bytes;
    return g_DrapePartFill[part] != nullptr;
}

void MapEveryFlatCell(const DrapeTile& tile, const DrapePoint* flat, Point size, int32_t e,
                      const Rect& box) {
    // Neighbouring pixel boxes overlap, and MapDrapeCell does not look whether a pixel is already
    // mapped: where two cells both accept one, the later cell in this order wins.
    for (int32_t i = 0; i < size.y; ++i)
        for (int32_t j = 0; j < size.x; ++j) {
            DrapePoint quad[4], cell[3];
            DrapeCellCorners(i, j, e, quad);
            FlatCellCorners(flat, size.x, i, j, cell);
            MapDrapeCell(tile, cell, quad, CellPixelBox(quad, box));
        }
}

// Maps the part once the anchor's cell is known; 0 when a buffer or the tile cannot be had.
int MapPart(Point cell, int32_t cx, int32_t cy, Rect anchor) {
    int32_t p = g_DrapeCurrentPart;
    Rect box = PartBoxOnPicture(p);
    if (box.left == -1 || !g_DrapePartMask[p]) return 0;
    if (!g_DrapeTextureMap && !AllocDrapeTextureMap()) return 0;
    int32_t e = DrapeTurnOrientation(g_DrapeQuarterTurn);
    DrapePoint cellSize = MeasureDrapeGridCells(e);
    Point size = DrapeFlatGridSize(e);
    DrapePoint* flat =
        BuildFlatGrid(size.x, size.y, cellSize.x, cellSize.y, cell.x, cell.y, cx, cy);
    if (!flat) return 0;
    // PrepareDrapeTile is called with the new rectangle already in g_DrapeTileRect, so the old one
    // is kept to be put back if the tile or the fill cannot be had.
    Rect keptTile = g_DrapeTileRect;
    g_DrapeTileRect = PlaceTileInFlatPlane(size.x, size.y, cx, cy, anchor, e, flat);
    DrapeTile tile;
    // The order matters: when the tile fails, RenewPartFill is not reached and the part keeps its
    // previous fill. The texture map is cleared only after both have succeeded.
    int done = PrepareDrapeTile(&tile) && RenewPartFill(p, box);
    if (done) {
        ForgetMappedPixels(box);
        MapEveryFlatCell(tile, flat, size, e, box);
        NoteDrapePartsChanged();
        NoteDrapeFillMade();
    } else {
        g_DrapeTileRect = keptTile;
    }
    FreeBlock(flat);
    return done;
}

} // namespace

// Turns 1, 2, 3, 4 give orientations 0, 3, 2, 1; any other turn counts as unturned.
int32_t DrapeTurnOrientation(int32_t turn) {
    static const int32_t kOrientation[5] = {0, 0, 3, 2, 1};
    return turn >= 1 && turn <= 4 ? kOrientation[turn] : 0;
}

// Columns in x, rows in y. Orientations 1 and 3 lie sideways, so a part of 4 columns and 3 rows
// becomes a flat grid of 3 columns and 4 rows.
Point DrapeFlatGridSize(int32_t e) {
    int32_t p = g_DrapeCurrentPart;
    int32_t m = g_DrapeGridColumns[p], n = g_DrapeGridRows[p];
    return e == 1 || e == 3 ? Point{n, m} : Point{m, n};
}

int FillDrapePart(WindowHandle, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!g_DrapePartGrid[g_DrapeCurrentPart]) {
        WarnDrape(kTextInvalidBasicShape);
        return 0;
    }
    if (!g_DrapePattern || !g_DrapePicture) return 0;
    CursorHandle cursor = ShowWaitCursor();
    int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
    // The cell comes back as x = column, y = row, with x = -1 when no cell holds the point.
    Point cell = FindDrapeGridCell(cx, cy);
    int done = cell.x != -1 && MapPart(cell, cx, cy, {left, top, right, bottom});
    SetCursor(cursor);
    // Warned only after the cursor is restored, so the message box does not appear under the wait
    // cursor.
    if (cell.x == -1) WarnDrape(kTextOutsideGrid);
    return done;
}

// Repeats the fill from the remembered anchor. The composite is rebuilt only when that succeeds,
// so a failure leaves the view as it was drawn.
int RefillDrapePart() {
    const Rect& a = g_DrapeAnchorRect;
    if (a.left == -1 || !FillDrapePart(g_DrapeViewWindow, a.left, a.top, a.right, a.bottom))
        return 0;
    BuildDrapeComposite(-1);
    RedrawViewInPlace();
    return 1;
}

void ApplyDrapeFillScale() {
    int32_t p = g_DrapeCurrentPart;
    // The stored flat positions stay valid here, so the part is sampled again rather than mapped
    // again.
    if (g_DrapeAnchorRect.left != -1 && g_DrapePartFill[p]) RemapDrapeFill(g_DrapePartBox[p]);
    TakeDrapeBaseColourFromBars();
    NoteDrapePartsChanged();
    ShowWorkingImageAgain();
    SendToolState(0, 1);
    ShowTransparencyButtonState();
    if (IsWindow(g_DrapeFillWindow)) DestroyWindow(g_DrapeFillWindow);
    g_DrapeFillWindow = nullptr;
    if (g_DrapeWindow) ShowWindow(g_DrapeWindow, SW_SHOWNORMAL);
    g_DrapeManagerState = 0;
}

// Does not recompute any fill itself: it rebuilds the composite and copies the area common to
// picture and image, the smaller width and height keeping the copy inside both.
void RefillAllDrapeParts() {
    BuildDrapeComposite(-1);
    CopyDrapedPictureIntoImage(std::min(g_DrapePictureWidth, g_ImageWidth),
                               std::min(g_DrapePictureHeight, g_ImageHeight));
}

// width and height must equal the picture's, because PictureIndex works from the global size. The
// fill is addressed through the box as passed, before clipping, so that box must be the very one
// the fill was laid out over.
void CompositeDrapePart(uint8_t* output, const uint8_t* fill, const uint8_t* mask, int32_t left,
                        int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height,
                        int32_t part) {
    if (!output || !fill || !mask || !g_DrapePicture || width != g_DrapePictureWidth ||
        height != g_DrapePictureHeight || left == -1)
        return;
    DropKeptDrapeFillView();
    Rect b = {left, top, right, bottom};
    Rect on = {std::max(left, 0), std::max(top, 0), std::min(right, width - 1),
               std::min(bottom, height - 1)};
    const uint8_t* base = g_DrapePartBaseColour[part];
    const int blackIsClear = g_TransparencyOn != 0;
    for (int32_t y = on.bottom; y >= on.top; --y) {
        size_t first = PictureIndex(0, y);
        for (int32_t x = on.left; x <= on.right; ++x) {
            if (!(mask[first + size_t(x)] & kDrapeMaskInside)) continue;
            const uint8_t* f = fill + (size_t(b.bottom - y) * BoxWidth(b) + size_t(x - b.left)) * 3;
            size_t at = (first + size_t(x)) * 3;
            CompositeDrapePixel(blackIsClear, g_DrapePicture + at, f, base, output + at);
        }
    }
}

// Answers a new block that the caller owns, or null when it cannot be allocated. One-byte pixels
// are expanded to three through the palette; other depths are copied as they are, with rows taken
// as unpadded.
uint8_t* CopyDrapePicture(const uint8_t* picture, int32_t width, int32_t height,
                          int32_t bytesPerPixel, const uint8_t* palette) {
    size_t pixels = size_t(width) * size_t(height);
    int expand = bytesPerPixel == 1;
    auto* copy =
        static_cast<uint8_t*>(AllocOrWarn(pixels * (expand ? 3 : size_t(bytesPerPixel)), 0));
    if (!copy) return nullptr;
    if (!expand) {
        std::memcpy(copy, picture, pixels * size_t(bytesPerPixel));
        return copy;
    }
    for (size_t i = 0; i < pixels; ++i) {
        // Palette entries are four bytes and their first three are reversed: index 5 reads bytes
        // 22, 21, 20 in that order. Without a palette the pixel becomes black.
        const uint8_t* e = palette ? palette + size_t(picture[i]) * 4 : nullptr;
        copy[i * 3] = e ? e[2] : 0, copy[i * 3 + 1] = e ? e[1] : 0, copy[i * 3 + 2] = e ? e[0] : 0;
    }
    return copy;
}

// Cell borders count as inside, so a point on a shared border belongs to the first cell met, row
// by row.
Point FindDrapeGridCell(int32_t x, int32_t y) {
    int32_t p = g_DrapeCurrentPart;
    if (!g_DrapePartGrid[p]) return {-1, -1};
    for (int32_t r = 0; r < g_DrapeGridRows[p]; ++r)
        for (int32_t c = 0; c < g_DrapeGridColumns[p]; ++c) {
            const DrapePoint corners[4] = {PartGridPoint(r, c), PartGridPoint(r, c + 1),
                                           PartGridPoint(r + 1, c + 1), PartGridPoint(r + 1, c)};
            if (PointInPixelQuad(corners, x, y)) return {c, r};
        }
    return {-1, -1};
}

// Takes the longest horizontal and the longest vertical cell edge of the whole grid, so no cell
// edge is longer than its flat counterpart. Sideways orientations swap the two.
DrapePoint MeasureDrapeGridCells(int32_t e) {
    int32_t p = g_DrapeCurrentPart;
    double across = 0, down = 0;
    auto length = [](const DrapePoint& a, const DrapePoint& b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    for (int32_t r = 0; r < g_DrapeGridRows[p]; ++r)
        for (int32_t c = 0; c < g_DrapeGridColumns[p]; ++c) {
            across = std::max({across, length(PartGridPoint(r, c), PartGridPoint(r, c + 1)),
                               length(PartGridPoint(r + 1, c), PartGridPoint(r + 1, c + 1))});
            down = std::max({down, length(PartGridPoint(r, c), PartGridPoint(r + 1, c)),
                             length(PartGridPoint(r, c + 1), PartGridPoint(r + 1, c + 1))});
        }
    return e == 1 || e == 3 ? DrapePoint{down, across} : DrapePoint{across, down};
}

// Puts the centre of cell (c, r) at (x, y): with c = 2, x = 100 and cellWidth = 20, columns 2 and
// 3 fall at 90 and 110. The caller frees the block.
DrapePoint* BuildFlatGrid(int32_t columns, int32_t rows, double cellWidth, double cellHeight,
                          int32_t c, int32_t r, double x, double y) {
    size_t count = size_t(columns + 1) * size_t(rows + 1);
    auto* grid = static_cast<DrapePoint*>(AllocOrWarn(count * sizeof(DrapePoint), 0));
    if (!grid) return nullptr;
    for (int32_t i = 0; i <= rows; ++i)
        for (int32_t j = 0; j <= columns; ++j)
            grid[size_t(i) * size_t(columns + 1) + size_t(j)] = {x + (j - c - 0.5) * cellWidth,
                                                                 y + (i - r - 0.5) * cellHeight};
    return grid;
}

// Corner k here matches corner k of the flat cell, starting at (i + 1, j) and going on through (i,
// j) and (i, j + 1); the mapping depends on this pairing. For e = 1 in a part of 4 columns and 3
// rows, flat cell (0, 0) takes the part points (row, column) (3, 1), (3, 0), (2, 0), (2, 1).
void DrapeCellCorners(int32_t i, int32_t j, int32_t e, DrapePoint corners[4]) {
    int32_t p = g_DrapeCurrentPart;
    int32_t m = g_DrapeGridColumns[p], n = g_DrapeGridRows[p];
    // Row and column of each corner's part-grid point, by orientation.
    const int32_t at[4][4][2] = {
        {{i + 1, j}, {i, j}, {i, j + 1}, {i + 1, j + 1}},
        {{n - j, i + 1}, {n - j, i}, {n - j - 1, i}, {n - j - 1, i + 1}},
        {{n - i - 1, m - j}, {n - i, m - j}, {n - i, m - j - 1}, {n - i - 1, m - j - 1}},
        {{j, m - i - 1}, {j, m - i}, {j + 1, m - i}, {j + 1, m - i - 1}},
    };
    for (int k = 0; k < 4; ++k)
        corners[k] = PartGridPoint(at[e & 3][k][0], at[e & 3][k][1]);
}

Rect PlaceTileInFlatPlane(int32_t columns, int32_t rows, int32_t x, int32_t y, Rect size, int32_t e,
                          const DrapePoint* flat) {
    // The starting value, the picture point itself, stands when no cell contains the point or its
    // mapping fails.
    PointD working = {double(x), double(y)};
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j) {
            DrapePoint quad[4], cell[3];
            DrapeCellCorners(i, j, e, quad);
            if (!PointInPixelQuad(quad, x, y)) continue;
            FlatCellCorners(flat, columns, i, j, cell);
            const PointD q[4] = {
                AsPointD(cell[0]), AsPointD(cell[1]), AsPointD(cell[2]), {cell[2].x, cell[0].y}};
            const PointD corners[4] = {AsPointD(quad[0]), AsPointD(quad[1]), AsPointD(quad[2]),
                                       AsPointD(quad[3])};
            PointD carried = {double(x), double(y)};
            if (MapQuadPointToRect(q, corners, &carried)) working = carried;
        }
    // Only the extent of `size` is used. A width of 50 around 200.7 gives left = 200 - 25 = 175
    // and right = 225; an odd width puts the extra pixel on the right.
    int32_t w = size.right - size.left, h = size.bottom - size.top;
    int32_t left = FlatCoordinate(std::trunc(working.x)) - w / 2;
    int32_t top = FlatCoordinate(std::trunc(working.y)) - h / 2;
    return {left, top, left + w, top + h};
}

// pixelBox is not clipped here: it must already lie inside the part box, as CellPixelBox ensures,
// or the writes into fill and map leave their planes.
void MapDrapeCell(const DrapeTile& tile, const DrapePoint flatCell[3], const DrapePoint quad[4],
                  Rect pixelBox) {
    int32_t p = g_DrapeCurrentPart;
    const Rect box = PartBoxOnPicture(p);
    uint8_t* fill = g_DrapePartFill[p];
    const uint8_t* mask = g_DrapePartMask[p];
    if (!fill || !mask || !g_DrapeTextureMap || box.left == -1) return;
    const PointD q[4] = {AsPointD(flatCell[0]),
                         AsPointD(flatCell[1]),
                         AsPointD(flatCell[2]),
                         {flatCell[2].x, flatCell[0].y}};
    const PointD corners[4] = {AsPointD(quad[0]), AsPointD(quad[1]), AsPointD(quad[2]),
                               AsPointD(quad[3])};
    DrapeCellMap map;
    PrepareDrapeCellMap(q, corners, &map);
    DrapeSampler sampler;
    PrepareDrapeSampler(tile, &sampler);
    for (int32_t y = pixelBox.bottom; y >= pixelBox.top; --y) {
        size_t first = PictureIndex(0, y);
        // A fresh cursor for each row, handed on from pixel to pixel as x advances.
        DrapeWrapCursor cursor;
        const uint8_t* maskRow = mask + first;
        const uint8_t* pictureRow = g_DrapePicture + first * 3;
        int32_t* mapRow = g_DrapeTextureMap + first * 2;
        for (int32_t x = pixelBox.left; x <= pixelBox.right; ++x) {
            PointD f;
            if (!(maskRow[x] & kDrapeMaskInside) || !MapDrapeCellPoint(map, x, y, &f)) continue;
            int32_t u = FlatCoordinate(f.x), v = FlatCoordinate(f.y);
            mapRow[size_t(x) * 2] = u, mapRow[size_t(x) * 2 + 1] = v;
            DrapeFillPixel(sampler, DrapeSamplerNextTilePoint(sampler, cursor, u, v),
                           pictureRow + size_t(x) * 3, FillPixelAt(fill, box, x, y));
        }
    }
}

// The rectangle passed is ignored; the box is always that of the current part. The mask needs no
// second look, since MapDrapeCell stores positions only for pixels that were inside it.
void RemapDrapeFill(Rect) {
    int32_t p = g_DrapeCurrentPart;
    const Rect box = PartBoxOnPicture(p);
    uint8_t* fill = g_DrapePartFill[p];
    DrapeTile tile;
    if (!fill || !g_DrapeTextureMap || box.left == -1 || !PrepareDrapeTile(&tile)) return;
    DrapeSampler sampler;
    PrepareDrapeSampler(tile, &sampler);
    for (int32_t y = box.bottom; y >= box.top; --y) {
        size_t first = PictureIndex(0, y);
        const int32_t* mapRow = g_DrapeTextureMap + first * 2;
        DrapeWrapCursor cursor;
        for (int32_t x = box.left; x <= box.right; ++x) {
            const int32_t* entry = mapRow + size_t(x) * 2;
            // Testing the first value is enough: both are written together, and FlatCoordinate
            // keeps real positions away from the mark.
            if (entry[0] == kDrapeNotMapped) continue;
            DrapeFillPixel(sampler, DrapeSamplerNextTilePoint(sampler, cursor, entry[0], entry[1]),
                           g_DrapePicture + (first + size_t(x)) * 3, FillPixelAt(fill, box, x, y));
        }
    }
    NoteDrapeFillMade();
}

// The distance between the unit vectors from c towards a and b, which is 2 sin(angle / 2): 0 for
// equal directions, about 1.414 for a right angle, 2 for opposite ones. A point that coincides
// with c has no direction and also gives 0.
double DirectionChordLength(double ax, double ay, double bx, double by, double cx, double cy) {
    double la = std::hypot(ax - cx, ay - cy), lb = std::hypot(bx - cx, by - cy);
    if (la == 0 || lb == 0) return 0;
    double dx = (ax - cx) / la - (bx - cx) / lb, dy = (ay - cy) / la - (by - cy) / lb;
    return std::hypot(dx, dy);
}

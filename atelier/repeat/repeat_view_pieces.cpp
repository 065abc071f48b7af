// The Repeated View's picture of one tile and its put-down wrapped into the tile.
#include "repeat/repeat_view.h"

#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knitedit/knit_repeat.h"
#include "shell/alloc.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// C++ remainders take the sign of v, so negative values are counted back from n - 1 to keep the
// result in 0 to n - 1. With n = 5, -1 gives 4, -5 gives 0 and -6 gives 4 again. n must be above
// zero.
int32_t Wrap(int32_t v, int32_t n) {
    return v >= 0 ? v % n : n - 1 - (-v - 1) % n;
}

// The nearest sampling that puts the first and last cell pixel on the first and last tile pixel.
int32_t CellToTile(int32_t i, int32_t tileSide, int32_t cellSide) {
    // The product is taken in 64 bits because two large sides could overflow 32, and a one-pixel
    // cell avoids the division by zero. For a tile side of 4 and a cell side of 10, i = 3 gives 1
    // and i = 9 gives 3.
    return cellSide > 1 ? int32_t(int64_t(i) * (tileSide - 1) / (cellSide - 1)) : 0;
}

bool IsTransparent(const uint8_t* pixel) {
    if (!g_TransparencyOn) return false;
    Colour t = g_TransparentColour;
    return pixel[0] == ColourBlue(t) && pixel[1] == ColourGreen(t) && pixel[2] == ColourRed(t);
}

// The pixel the first piece holding tile point (tx, ty) puts there; null when none does.
const uint8_t* OverlayPixel(int32_t tx, int32_t ty) {
    // The first piece that contains the point decides alone. If its pixel lies outside the frame
    // mask or has the transparent colour, the search ends with null and the caller shows the
    // tile's own pixel.
    const ViewPieceList& l = g_ViewPieces;
    for (int32_t k = 0; k < l.count; ++k) {
        const Rect& t = l.target[k];
        if (tx < t.left || tx >= t.right || ty < t.top || ty >= t.bottom) continue;
        int32_t sx = l.sourceFrame.left + l.source[k].left + tx - t.left;
        int32_t sy = l.sourceFrame.top + l.source[k].top + ty - t.top;
        size_t at = ImagePixelIndex(sx, sy);
        const uint8_t* pixel = g_ImageBits + at * kBytesPerPixel;
        if (!(g_FramePlane[at] & 0x01) || IsTransparent(pixel)) return nullptr;
        return pixel;
    }
    return nullptr;
}

// Place is one copy of the tile in the repeat. Taking its corner away from the overlap does the
// wrapping. A put-down of {90, 10, 120, 30} over a copy at {100, 0, 200, 100} overlaps in {100,
// 10, 120, 30}, giving target {0, 10, 20, 30} and source {10, 0, 30, 20}. Empty overlaps and
// pieces beyond the list's capacity are dropped.
void AddPiece(const Rect& putDown, const Rect& place) {
    ViewPieceList& l = g_ViewPieces;
    Rect in = IntersectRects(putDown, place);
    if (IsEmptyRect(in) || l.count >= kMaxViewPieces) return;
    l.target[l.count] = MovedRect(in, -place.left, -place.top);
    l.source[l.count] = MovedRect(in, -putDown.left, -putDown.top);
    ++l.count;
}

// The tiles of one shifted row (or dropped column, with the axes exchanged) starting at `start`.
template <typename Place>
void VisitLine(int32_t start, int32_t low, int32_t high, int32_t size, Place visit) {
    // Walks down from start and then up, covering one tile side beyond each end of low to high.
    // For size 100, low 0, high 100 and start 30 it visits 30, -70, -170 and then 130.
    for (int32_t p = start; p + size > low - size; p -= size)
        visit(p);
    for (int32_t p = start + size; p < high + size; p += size)
        visit(p);
}

} // namespace

void FitRepeatViewCell(int32_t tileW, int32_t tileH, int dpiX, int dpiY) {
    // The room is worked out in inches on each axis and the smaller scale serves both, so the tile
    // keeps its proportions where the two resolutions differ. With both scales 1 and 96 dots per
    // inch, a tile of 200 by 100 becomes a cell of about 100 by 50.
    double a = g_UiScaleX * 100.0 / dpiX, c = g_UiScaleY * 100.0 / dpiY;
    double s = std::min(a / tileW, c / tileH);
    // A very long, thin tile would give a side below one pixel.
    g_RepeatViewCellWidth = std::max(int32_t(tileW * s * dpiX), 1);
    g_RepeatViewCellHeight = std::max(int32_t(tileH * s * dpiY), 1);
}

uint8_t* RenderRepeatViewCell(int32_t* stride) {
    const Rect& tile = g_RepeatViewTile;
    int32_t cellW = g_RepeatViewCellWidth, cellH = g_RepeatViewCellHeight;
    int32_t tileW = tile.right - tile.left, tileH = tile.bottom - tile.top;
    *stride = (cellW / 8 * 8 + 8) * kBytesPerPixel;
    // The stride is rounded up to a multiple of eight pixels, so a cell 100 wide gets rows of 104.
    // This also leaves the 32-bit column table behind the pixels aligned.
    size_t pixelBytes = size_t(*stride) * size_t(cellH);
    // The tile column of each cell column follows the pixels in the same block.
    auto* bits = static_cast<uint8_t*>(AllocOrWarn(pixelBytes + size_t(cellW) * 4, 0));
    auto* columns = reinterpret_cast<int32_t*>(bits + pixelBytes);
    for (int32_t i = 0; i < cellW; ++i)
        columns[i] = CellToTile(i, tileW, cellW);
    for (int32_t k = 0; k < cellH; ++k) {
        int32_t ty = CellToTile(k, tileH, cellH);
        // Row k counts from the top of the cell while the block is stored bottom-up, so k = 0 is
        // written to the last row.
        uint8_t* out = bits + size_t(cellH - 1 - k) * size_t(*stride);
        const uint8_t* row = g_ImageBits + ImagePixelIndex(tile.left, tile.top + ty) * 3;
        for (int32_t i = 0; i < cellW; ++i, out += 3) {
            const uint8_t* pixel = g_ViewPieces.count ? OverlayPixel(columns[i], ty) : nullptr;
            std::memcpy(out, pixel ? pixel : row + size_t(columns[i]) * 3, 3);
        }
    }
    return bits;
}

void RepeatKindLabel(char* out, size_t size) {
    char kind[64];
    if (g_RepeatKind == REPEAT_KIND_SHIFT || g_RepeatKind == REPEAT_KIND_DROP) {
        int shift = g_RepeatKind == REPEAT_KIND_SHIFT;
        GetUiString(shift ? 179 : 178, kind, sizeof kind);
        double percent = shift ? g_RegisteredShiftPercent : g_RegisteredDropPercent;
        // The percent sign is passed as an argument because a lone one in the format would start a
        // conversion. A percent of 50 ends the label with 50.00%.
        std::snprintf(out, size, "%s%.2f%s", kind, percent, "%");
        return;
    }
    GetUiString(177, out, int(size));
}

Rect ViewPutDownRect(Point client) {
    const Rect& tile = g_RepeatViewTile;
    int32_t cellW = g_RepeatViewCellWidth, cellH = g_RepeatViewCellHeight;
    int32_t tileW = tile.right - tile.left, tileH = tile.bottom - tile.top;
    // The offset is kept in a global because BuildViewPieces reads it later, so this method has to
    // run first for the same tile and kind.
    g_RepeatViewOffset = RegisteredOffset(tileW, tileH);
    int32_t x = client.x, y = client.y;
    int32_t xin = Wrap(x, cellW), yin = Wrap(y, cellH);
    // Each row of cells lies one scaled offset further right than the row above, so that much is
    // taken off before wrapping. With cells of 100 by 100, a tile 200 wide and an offset of 100,
    // the point (30, 120) is in row 1, and 30 - 50 = -20 wraps to 80. The drop below does the same
    // down the columns.
    if (g_RepeatKind == REPEAT_KIND_SHIFT)
        xin = Wrap(x - (g_RepeatViewOffset * cellW / tileW) * (y / cellH), cellW);
    if (g_RepeatKind == REPEAT_KIND_DROP)
        yin = Wrap(y - (g_RepeatViewOffset * cellH / tileH) * (x / cellW), cellH);
    int32_t sx = CellToTile(xin, tileW, cellW), sy = CellToTile(yin, tileH, cellH);
    int32_t w = g_FrameRect.right - g_FrameRect.left, h = g_FrameRect.bottom - g_FrameRect.top;
    // The frame is centred on the tile point and then pushed back inside the image, so near an
    // edge it is no longer centred. This relies on a frame no larger than the image.
    int32_t left = std::min(std::max(tile.left + sx - w / 2, 0), g_ImageWidth - w);
    int32_t top = std::min(std::max(tile.top + sy - h / 2, 0), g_ImageHeight - h);
    return {left, top, left + w, top + h};
}

void BuildViewPieces(Rect putDown) {
    const Rect& tile = g_RepeatViewTile;
    int32_t tileW = tile.right - tile.left, tileH = tile.bottom - tile.top;
    ViewPieceList& l = g_ViewPieces;
    l.count = 0;
    l.sourceFrame = g_FrameRect;
    // The part inside the tile goes in first, because OverlayPixel lets the earliest piece win and
    // CommitViewPieces writes it last.
    AddPiece(putDown, tile);
    int shift = g_RepeatKind == REPEAT_KIND_SHIFT;
    int32_t offset = g_RepeatKind == REPEAT_KIND_NORMAL ? 0 : g_RepeatViewOffset;
    // Visits the tile's own line of copies and the one on either side, moved by one offset per
    // line. Shift uses rows; drop and the normal kind use columns, the latter with offset 0. The
    // tile itself is skipped since it is already listed. With an offset below one tile side there
    // are at most 1 + 2 + 4 + 4 = 11 candidates, which fits the list.
    for (int32_t g = -1; g <= 1; ++g) {
        if (shift) {
            int32_t top = tile.top + g * tileH;
            VisitLine(tile.left + g * offset, tile.left, tile.right, tileW, [&](int32_t left) {
                if (left != tile.left || top != tile.top)
                    AddPiece(putDown, {left, top, left + tileW, top + tileH});
            });
        } else {
            int32_t left = tile.left + g * tileW;
            VisitLine(tile.top + g * offset, tile.top, tile.bottom, tileH, [&](int32_t top) {
                if (left != tile.left || top != tile.top)
                    AddPiece(putDown, {left, top, left + tileW, top + tileH});
            });
        }
    }
}

void CopyMaskedPixelRows(const uint8_t* source, uint8_t* target, const uint8_t* mask, int32_t width,
                         int32_t height, int32_t sourceRow, int32_t targetRow, int useMask) {
    for (int32_t k = 0; k < height; ++k) {
        const uint8_t* s = source + size_t(k) * size_t(sourceRow) * 3;
        uint8_t* t = target + size_t(k) * size_t(targetRow) * 3;
        // The mask advances by the target's row length, so it must be a plane of that width.
        // CommitViewPieces passes the image width for both rows.
        const uint8_t* m = mask + size_t(k) * size_t(targetRow);
        for (int32_t i = 0; i < width; ++i) {
            // Pixels outside the mask or in the transparent colour leave the target as it was.
            if (useMask && !(m[i] & 0x01)) continue;
            if (IsTransparent(s + size_t(i) * 3)) continue;
            std::memcpy(t + size_t(i) * 3, s + size_t(i) * 3, 3);
        }
    }
}

void SaveRowsAndCopyToUndo(const uint8_t* source, uint8_t* target, int32_t width, int32_t height,
                           int32_t sourceRow, int32_t targetRow, int32_t left, int32_t top,
                           int32_t right, int32_t bottom) {
    // Rows follow each other upwards in memory, so both pointers must start at the bottom row
    // while y counts down with k. The right edge is exclusive, but the saved span names its last
    // column.
    for (int32_t k = 0, y = bottom - 1; k < height && y >= top; ++k, --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right - 1, y);
        std::memcpy(target + size_t(k) * size_t(targetRow) * 3,
                    source + size_t(k) * size_t(sourceRow) * 3, size_t(width) * 3);
    }
}

void CommitViewPieces() {
    CursorHandle cursor = ShowWaitCursor();
    const Rect& tile = g_RepeatViewTile;
    const Rect& f = g_FrameRect;
    int32_t w = g_ImageWidth;
    // The undo step and the copies below must be complete before the first piece is written, since
    // the loop reads its source from the undo buffer and changes the image.
    TakeUndoSnapshot(1);
    size_t tileCorner = ImagePixelIndex(tile.left, tile.bottom - 1) * 3;
    SaveRowsAndCopyToUndo(g_ImageBits + tileCorner, g_UndoBits + tileCorner, tile.right - tile.left,
                          tile.bottom - tile.top, w, w, tile.left, tile.top, tile.right,
                          tile.bottom);
    // The source stays whole while pieces that overlap the frame are written.
    for (int32_t y = f.top; y < f.bottom; ++y) {
        size_t at = ImagePixelIndex(f.left, y) * 3;
        std::memcpy(g_UndoBits + at, g_ImageBits + at, size_t(f.right - f.left) * 3);
    }
    if (KnitWorkMode()) KnitCopyFrameToUndo();
    const ViewPieceList& l = g_ViewPieces;
    // Written from last to first, so that where pieces overlap the lower-numbered one ends on top.
    // The source rectangles are relative to the frame, which must not have changed since
    // BuildViewPieces.
    for (int32_t k = l.count - 1; k >= 0; --k) {
        const Rect& s = l.source[k];
        const Rect& t = l.target[k];
        size_t from = ImagePixelIndex(f.left + s.left, f.top + s.bottom - 1);
        size_t to = ImagePixelIndex(tile.left + t.left, tile.top + t.bottom - 1);
        // The knit modes carry the stitch and value planes with the colours.
        if (KnitWorkMode())
            KnitCopyMaskedUndoRows(from, to, s.right - s.left, s.bottom - s.top);
        else
            CopyMaskedPixelRows(g_UndoBits + from * 3, g_ImageBits + to * 3, g_FramePlane + from,
                                s.right - s.left, s.bottom - s.top, w, w, 1);
    }
    SetCursor(cursor);
}

/*
 * Works out where the copies of the registered tile lie around it and moves pixels between the
 * tile and those places, so that an edit crossing a tile edge continues inside the tile.
 * BuildNeighbourTable puts the tile in entry 0 of g_RepeatNeighbourTable and its copies after it;
 * the clipping, copying and restoring routines read that table, so it must be built first. For a
 * put-down, CopyEditToNeighbours records the affected parts in g_NeighbourCopies, and
 * RecopyNeighbours later uses that record to carry the result back.
 */
#include "repeat/repeat_neighbours.h"

#include "repeat/repeat_state.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"

#include <algorithm>
#include <cstring>

NeighbourCopyList g_NeighbourCopies = {};

namespace {

// An entry's corner: tiles across and down, and the sign of the offset along the shifted axis.
struct NeighbourPlace {
    // Whole tiles along the axis the offset acts on: columns for a shift, rows for a drop.
    int8_t along;
    // Multiplies the offset: the line of tiles before the tile's own moves back by it, the line
    // after moves forward.
    int8_t offsetSign;
    int8_t across;
};

constexpr NeighbourPlace kNormalPlaces[9] = {{0, 0, 0},  {-1, 0, -1}, {0, 0, -1},
                                             {1, 0, -1}, {-1, 0, 0},  {1, 0, 0},
                                             {-1, 0, 1}, {0, 0, 1},   {1, 0, 1}};
// The shift's rows; the drop uses the same places with rows and columns exchanged.
constexpr NeighbourPlace kShiftedPlaces[11] = {{0, 0, 0},   {-1, -1, -1}, {0, -1, -1}, {1, -1, -1},
                                               {2, -1, -1}, {-1, 0, 0},   {1, 0, 0},   {-2, 1, 1},
                                               {-1, 1, 1},  {0, 1, 1},    {1, 1, 1}};

int Outside(const Rect& t, int32_t x, int32_t y) {
    return x < t.left || x >= t.right || y < t.top || y >= t.bottom;
}

// Pixels of [left, right) x [top, bottom) outside the tile: from the undo copy, or black where
// clear says so.
template <typename ClearTest>
void RestoreOutside(int32_t left, int32_t top, int32_t right, int32_t bottom, ClearTest clear) {
    const Rect& t = g_RepeatNeighbourTable[0];
    // Clipped to the image so that the index below stays within the pixel buffers.
    Rect r = IntersectRects({left, top, right, bottom}, {0, 0, g_ImageWidth, g_ImageHeight});
    for (int32_t y = r.bottom - 1; y >= r.top; --y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            // The tile's own pixels are skipped whatever clear would say. With an emptied table
            // entry 0 has no area, so each pixel counts as outside.
            if (!Outside(t, x, y)) continue;
            size_t at = ImagePixelIndex(x, y) * kBytesPerPixel;
            if (clear(x, y)) {
                std::memset(g_ImageBits + at, 0, kBytesPerPixel);
            } else {
                std::memcpy(g_ImageBits + at, g_UndoBits + at, kBytesPerPixel);
            }
        }
    }
}

} // namespace

Rect IntersectRects(const Rect& a, const Rect& b) {
    // Rectangles that do not meet give an inverted result, for instance left 6 and right 4, which
    // IsEmptyRect recognises and loops over it skip.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmptyRect(const Rect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

Rect MovedRect(const Rect& r, int32_t dx, int32_t dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void BuildNeighbourTable(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind,
                         int32_t offset) {
    // Cleared first because the normal kind fills only 9 entries; the rest must read as empty.
    for (Rect& e : g_RepeatNeighbourTable)
        e = {0, 0, 0, 0};
    int32_t w = right - left, h = bottom - top;
    if (kind < REPEAT_KIND_NORMAL || kind > REPEAT_KIND_DROP) return;
    const NeighbourPlace* places = kind == REPEAT_KIND_NORMAL ? kNormalPlaces : kShiftedPlaces;
    int count = kind == REPEAT_KIND_NORMAL ? 9 : 11;
    for (int i = 0; i < count; ++i) {
        const NeighbourPlace& p = places[i];
        // Example for a shift: left 100, width 40, offset 10. The row above starts at 50, 90, 130
        // and 170, the row below at 30, 70, 110 and 150, so each takes four tiles to cover the
        // three columns around the tile.
        int32_t x = left + p.along * w + p.offsetSign * offset, y = top + p.across * h;
        // A drop exchanges the axes: across now counts columns, and along with the offset moves
        // down the column.
        if (kind == REPEAT_KIND_DROP) {
            x = left + p.across * w;
            y = top + p.along * h + p.offsetSign * offset;
        }
        g_RepeatNeighbourTable[i] = {x, y, x + w, y + h};
    }
}

// The result is cut to whole pixels: 33 percent of a width of 50 is 16.5 and gives 16.
int32_t RegisteredOffset(int32_t width, int32_t height) {
    if (g_RepeatKind == REPEAT_KIND_SHIFT)
        return int32_t(double(width) * g_RegisteredShiftPercent * 0.01);
    if (g_RepeatKind == REPEAT_KIND_DROP)
        return int32_t(double(height) * g_RegisteredDropPercent * 0.01);
    return 0;
}

void BuildRepeatNeighbours(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Another kind leaves the table as it was, whereas BuildNeighbourTable would empty it.
    if (g_RepeatKind < REPEAT_KIND_NORMAL || g_RepeatKind > REPEAT_KIND_DROP) return;
    BuildNeighbourTable(left, top, right, bottom, g_RepeatKind,
                        RegisteredOffset(right - left, bottom - top));
}

void BuildRegisteredNeighbours() {
    const Rect& p = g_RepeatPosition;
    BuildRepeatNeighbours(p.left, p.top, p.right, p.bottom);
}

// Example: tile {100, 100, 140, 140}, neighbour {140, 100, 180, 140}, r {130, 110, 150, 120}. The
// overlap {140, 110, 150, 120} moves by -40 to {100, 110, 110, 120}, and the companion loses its
// first 10 columns. Both rectangles are written only on success, so a return of 0 leaves them
// unchanged.
int ClipToNeighbour(Rect* companion, Rect* r, int i) {
    const Rect& e = g_RepeatNeighbourTable[i];
    const Rect& t = g_RepeatNeighbourTable[0];
    if (e.left >= e.right) return 0;
    Rect r0 = *r;
    Rect part = IntersectRects(r0, e);
    if (IsEmptyRect(part)) return 0;
    int32_t cl = companion->left + (part.left - r0.left);
    int32_t ct = companion->top + (part.top - r0.top);
    Rect m = MovedRect(part, t.left - e.left, t.top - e.top);
    Rect in = IntersectRects(m, {0, 0, g_ImageWidth, g_ImageHeight});
    if (IsEmptyRect(in)) return 0;
    *r = in;
    *companion = {cl + in.left - m.left, ct + in.top - m.top, cl + in.right - m.left,
                  ct + in.bottom - m.top};
    return 1;
}

void CopyImageRows(Rect source, Rect target) {
    int32_t w = source.right - source.left, h = source.bottom - source.top;
    if (w <= 0 || h <= 0) return;
    size_t bytes = size_t(w) * kBytesPerPixel;
    for (int32_t k = h - 1; k >= 0; --k) {
        int32_t ty = target.top + k;
        // The span's right end is inclusive, hence the -1. It is saved before the row is
        // overwritten; memmove allows source and target to overlap within that row.
        SaveUndoRowSpan(&g_UndoRowSpans[ty], target.left, target.left + w - 1, ty);
        std::memmove(g_ImageBits + ImagePixelIndex(target.left, ty) * kBytesPerPixel,
                     g_ImageBits + ImagePixelIndex(source.left, source.top + k) * kBytesPerPixel,
                     bytes);
    }
}

// Tests only whether r overlaps the tile; r is a copy and nothing is clipped for the caller.
int ClipToRepeatTile(Rect r) {
    return !IsEmptyRect(IntersectRects(r, g_RepeatNeighbourTable[0]));
}

void CopyEditToNeighbours(Rect companion, Rect edited) {
    const Rect& t = g_RepeatNeighbourTable[0];
    // Entry 0 is the tile itself, so copies start at 1 and are recorded one slot lower.
    for (int i = 1; i < kRepeatNeighbourCount; ++i) {
        Rect c = companion, r = edited;
        Rect& tilePart = g_NeighbourCopies.tilePart[i - 1];
        if (!ClipToNeighbour(&c, &r, i)) {
            // Marks the slot empty, so that RecopyNeighbours does not use a part left from an
            // earlier edit.
            tilePart.left = tilePart.right = 0;
            continue;
        }
        const Rect& e = g_RepeatNeighbourTable[i];
        tilePart = r;
        // Undoes the move made by ClipToNeighbour: tile part {100, 110, 110, 120} goes back to
        // {140, 110, 150, 120} in the example there.
        g_NeighbourCopies.neighbourPart[i - 1] = MovedRect(r, e.left - t.left, e.top - t.top);
        CopyImageRows(r, g_NeighbourCopies.neighbourPart[i - 1]);
    }
}

void RecopyNeighbours() {
    for (int k = 0; k < kRepeatNeighbourCount - 1; ++k) {
        const Rect& tilePart = g_NeighbourCopies.tilePart[k];
        if (tilePart.left >= tilePart.right) continue;
        // The reverse direction. These parts were filled with the tile's content beforehand, so
        // pixels the put-down left alone bring the same values back. Where tile parts overlap, the
        // later slot wins.
        CopyImageRows(g_NeighbourCopies.neighbourPart[k], tilePart);
    }
}

void RestoreOutsideRepeatTile(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RestoreOutside(left, top, right, bottom, [](int32_t, int32_t) { return false; });
}

void RestoreOutsideRepeatTileClear(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   int32_t frameLeft, int32_t frameTop, int32_t frameRight,
                                   int32_t frameBottom) {
    Rect f = {frameLeft, frameTop, frameRight, frameBottom};
    RestoreOutside(left, top, right, bottom,
                   [&f](int32_t x, int32_t y) { return !Outside(f, x, y); });
}

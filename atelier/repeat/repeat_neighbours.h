// The neighbour table of the registered repeat tile, the rectangle mapping into the tile and the
// put-down helpers of Repeat Drop.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The neighbour parts recorded by the last CopyEditToNeighbours; slot k belongs to neighbour
// k + 1, and a slot whose tile part has left >= right is empty.
struct NeighbourCopyList {
    Rect neighbourPart[12];
    Rect tilePart[11];
};

extern NeighbourCopyList g_NeighbourCopies;

// Rectangles right and bottom exclusive.
Rect IntersectRects(const Rect& a, const Rect& b);
bool IsEmptyRect(const Rect& r);
Rect MovedRect(const Rect& r, int32_t dx, int32_t dy);

// Fills g_RepeatNeighbourTable for the tile (right and bottom exclusive): kind 0 normal, 1
// horizontal shift by offset, 2 vertical drop by offset; any other kind leaves every entry empty.
void BuildNeighbourTable(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind,
                         int32_t offset);
// The table for a registered position, with the registered kind and its offset in pixels.
void BuildRepeatNeighbours(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The same for g_RepeatPosition.
void BuildRegisteredNeighbours();
// The registered offset in pixels of a tile of the given size: the shift, the drop or 0.
int32_t RegisteredOffset(int32_t width, int32_t height);

// The part of r in neighbour i mapped onto the tile and clipped to the image; the companion, of
// r's size, is clipped in step. 0 when entry i is empty or nothing of r lands in the image.
int ClipToNeighbour(Rect* companion, Rect* r, int i);
// Copies source onto target (same size, inside the image), saving each target row for undo
// first; rows go bottom up.
void CopyImageRows(Rect source, Rect target);

int ClipToRepeatTile(Rect r);
// Before a put-down into the tile: each neighbour part of the edit gets the tile's content.
void CopyEditToNeighbours(Rect companion, Rect edited);
// After it: what landed in each neighbour part is carried into the tile.
void RecopyNeighbours();
// Pixels of r outside the tile come back from the undo copy; the Clear form blacks those that
// lie in the moved frame instead.
void RestoreOutsideRepeatTile(int32_t left, int32_t top, int32_t right, int32_t bottom);
void RestoreOutsideRepeatTileClear(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   int32_t frameLeft, int32_t frameTop, int32_t frameRight,
                                   int32_t frameBottom);

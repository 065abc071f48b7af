// The neighbour table of the registered tile, the mapping into the tile and the Repeat Drop
// put-down helpers.
#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"

#include "../drawarea/fixture.h"
#include "drawarea/undo.h"

#include <vector>

namespace {

// Checks the geometry behind a repeated tile and the edits that wrap around it. The table tests
// build the neighbours from a tile, a kind and an offset and compare each entry with the expected
// top-left corners, the tile itself being entry 0. The edit tests work on a small patterned image:
// a snapshot is taken, the part of an edit that falls on a neighbour is carried back into the
// tile, and the pixels outside the tile are then restored. Tile, table and image are globals, so
// each test builds the table it needs.
struct Corner {
    int32_t left, top;
};

// Entries past the given corners must be empty, that is left >= right, so a kind with fewer copies
// leaves nothing behind from the table built before it.
void ExpectTable(const std::vector<Corner>& corners, int32_t w, int32_t h) {
    for (int i = 0; i < kRepeatNeighbourCount; ++i) {
        const Rect& e = g_RepeatNeighbourTable[i];
        if (i >= int(corners.size())) {
            EXPECT_GE(e.left, e.right) << "entry " << i << " should be empty";
            continue;
        }
        EXPECT_EQ(e,
                  (Rect{corners[i].left, corners[i].top, corners[i].left + w, corners[i].top + h}))
            << "entry " << i;
    }
}

// Kind 1 slides the row above to the left and the row below to the right; kind 2 raises the left
// column and lowers the right one. With kind 1 and offset 7 the first copy above starts at 100 -
// 40 - 7 = 53 and the last one below at 100 + 40 + 7 = 147. Both kinds need eleven entries where
// kind 0 needs nine, and kind 3 leaves the table empty.
TEST(RepeatNeighbourTable, EachKindPlacesItsCopiesAroundTheTile) {
    const int32_t L = 100, T = 50, W = 40, H = 30;
    struct KindCase {
        int32_t kind, offset;
        std::vector<Corner> corners;
    };
    const KindCase cases[] = {
        {0,
         0,
         {{L, T},
          {L - W, T - H},
          {L, T - H},
          {L + W, T - H},
          {L - W, T},
          {L + W, T},
          {L - W, T + H},
          {L, T + H},
          {L + W, T + H}}},
        // Offset 0: one tile of the rows above and below lies beyond the 3 x 3 block.
        {1,
         0,
         {{L, T},
          {L - W, T - H},
          {L, T - H},
          {L + W, T - H},
          {L + 2 * W, T - H},
          {L - W, T},
          {L + W, T},
          {L - 2 * W, T + H},
          {L - W, T + H},
          {L, T + H},
          {L + W, T + H}}},
        {1,
         7,
         {{L, T},
          {L - W - 7, T - H},
          {L - 7, T - H},
          {L + W - 7, T - H},
          {L + 2 * W - 7, T - H},
          {L - W, T},
          {L + W, T},
          {L - 2 * W + 7, T + H},
          {L - W + 7, T + H},
          {L + 7, T + H},
          {L + W + 7, T + H}}},
        {1,
         W,
         {{L, T},
          {L - 2 * W, T - H},
          {L - W, T - H},
          {L, T - H},
          {L + W, T - H},
          {L - W, T},
          {L + W, T},
          {L - W, T + H},
          {L, T + H},
          {L + W, T + H},
          {L + 2 * W, T + H}}},
        {2,
         0,
         {{L, T},
          {L - W, T - H},
          {L - W, T},
          {L - W, T + H},
          {L - W, T + 2 * H},
          {L, T - H},
          {L, T + H},
          {L + W, T - 2 * H},
          {L + W, T - H},
          {L + W, T},
          {L + W, T + H}}},
        {2,
         9,
         {{L, T},
          {L - W, T - H - 9},
          {L - W, T - 9},
          {L - W, T + H - 9},
          {L - W, T + 2 * H - 9},
          {L, T - H},
          {L, T + H},
          {L + W, T - 2 * H + 9},
          {L + W, T - H + 9},
          {L + W, T + 9},
          {L + W, T + H + 9}}},
        {2,
         H,
         {{L, T},
          {L - W, T - 2 * H},
          {L - W, T - H},
          {L - W, T},
          {L - W, T + H},
          {L, T - H},
          {L, T + H},
          {L + W, T - H},
          {L + W, T},
          {L + W, T + H},
          {L + W, T + 2 * H}}},
        {3, 0, {}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " offset " << c.offset);
        BuildNeighbourTable(L, T, L + W, T + H, c.kind, c.offset);
        ExpectTable(c.corners, W, H);
    }
}

TEST(RepeatNeighbourTable, TheRegistrationGivesTheOffsetInWholePixels) {
    int32_t kind = g_RepeatKind;
    g_RepeatKind = REPEAT_KIND_DROP;
    g_RegisteredDropPercent = 33.33;
    BuildRepeatNeighbours(0, 0, 10, 31);
    EXPECT_EQ(g_RepeatNeighbourTable[2].top, -10); // truncate(31 x 0.3333)
    g_RepeatKind = REPEAT_KIND_SHIFT;
    g_RegisteredShiftPercent = 50.0;
    BuildRepeatNeighbours(0, 0, 101, 10);
    // Half of 101 is 50.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(g_RepeatNeighbourTable[2].left, -50);
    g_RepeatKind = kind;
    g_RegisteredDropPercent = g_RegisteredShiftPercent = 50.0;
}

class NeighbourEdits : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(60, 40, 3);
        // The byte pattern repeats after 251 bytes, so two pixels match only when they lie a
        // multiple of 251 pixels apart in memory; a copy from a wrong place nearby shows up.
        for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 13 % 251);
    }
    static const uint8_t* At(int32_t x, int32_t y) {
        return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    }
    static std::vector<uint8_t> Pixel(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
        const uint8_t* p = image.data() + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
    static std::vector<uint8_t> Pixel(int32_t x, int32_t y) {
        return {At(x, y)[0], At(x, y)[1], At(x, y)[2]};
    }
    static std::vector<uint8_t> Image() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
};

TEST_F(NeighbourEdits, ATileAtTheImageCornerMapsNothingFromNeighboursOutsideTheImage) {
    // With the tile at the origin, entries 1 to 4 and 6 end at x = 0 or y = 0, so a rectangle
    // within the image cannot meet them.
    BuildNeighbourTable(0, 0, 10, 10, 0, 0);
    // Whatever lies in the image meets none of the neighbours above or to the left.
    for (int i : {1, 2, 3, 4, 6}) {
        Rect r = {0, 0, 60, 40}, c = r;
        EXPECT_EQ(ClipToNeighbour(&c, &r, i), 0) << i;
    }
    // The right neighbour's part of a rectangle maps onto the tile's first columns, the
    // companion clipped in step.
    Rect r = {5, 2, 15, 4}, c = {30, 20, 40, 22};
    // Entry 5 covers x from 10 to 20, so the rectangle is cut to {10, 2, 15, 4} and moved left by
    // the tile's width of 10. The companion loses the same 5 columns on its left but is not moved.
    ASSERT_EQ(ClipToNeighbour(&c, &r, 5), 1);
    EXPECT_EQ(r, (Rect{0, 2, 5, 4}));
    EXPECT_EQ(c, (Rect{35, 20, 40, 22}));
    Rect empty = {0, 0, 5, 5}, companion = empty;
    // The fullest kinds use entries 0 to 10, so 11 is empty and must clip to nothing.
    EXPECT_EQ(ClipToNeighbour(&companion, &empty, 11), 0);
}

TEST_F(NeighbourEdits, AnEditOverTheTilesRightEdgeWrapsIntoItsFirstColumns) {
    const Rect tile = {10, 10, 30, 30};
    BuildNeighbourTable(tile.left, tile.top, tile.right, tile.bottom, 0, 0);
    std::vector<uint8_t> before = Image();
    const Rect edit = {25, 12, 35, 14}; // 5 columns beyond the right edge
    ASSERT_TRUE(ClipToRepeatTile(edit));
    // This rectangle lies on the copy at the upper right, yet the answer is false because it does
    // not meet the tile itself.
    EXPECT_FALSE(ClipToRepeatTile({40, 0, 50, 5}));
    // The snapshot has to come before the first pixel changes, since the restore further down must
    // bring back the old image.
    TakeUndoSnapshot(3);
    CopyEditToNeighbours({0, 0, 10, 2}, edit);
    // The parts are stored one slot below the table entry, so entry 5 is found at index 4. Its
    // tile part is the neighbour part moved left by the tile's width: 30 - 20 = 10.
    EXPECT_EQ(g_NeighbourCopies.tilePart[4], (Rect{10, 12, 15, 14}));
    EXPECT_EQ(g_NeighbourCopies.neighbourPart[4], (Rect{30, 12, 35, 14}));
    // Before the edit the neighbour part holds the tile's first columns.
    EXPECT_EQ(Pixel(32, 13), Pixel(before, 12, 13));
    for (int32_t y = edit.top; y < edit.bottom; ++y)
        for (int32_t x = edit.left; x < edit.right; ++x)
            std::memset(g_ImageBits + ImagePixelIndex(x, y) * 3, 0x55, 3);
    // The order matters: the edited columns 30 to 34 are first copied into the tile's columns 10
    // to 14, and only then is the outside put back. The other way round, the wrapped part of the
    // edit would be lost.
    RecopyNeighbours();
    RestoreOutsideRepeatTile(edit.left, edit.top, edit.right, edit.bottom);
    EXPECT_EQ(Pixel(12, 13), (std::vector<uint8_t>{0x55, 0x55, 0x55}));
    EXPECT_EQ(Pixel(27, 13), (std::vector<uint8_t>{0x55, 0x55, 0x55}));
    EXPECT_EQ(Pixel(32, 13), Pixel(before, 32, 13));
    // Column 16 is neither in the edit nor among the wrapped columns, so it must be unchanged.
    EXPECT_EQ(Pixel(16, 13), Pixel(before, 16, 13));
}

TEST_F(NeighbourEdits, AMovesSourceOutsideTheTileStaysCleared) {
    BuildNeighbourTable(10, 10, 30, 30, 0, 0);
    std::vector<uint8_t> before = Image();
    TakeUndoSnapshot(3);
    // The span's ends are inclusive, so 0 to 59 records the full width of each of the 40 rows.
    for (int32_t y = 0; y < 40; ++y)
        SaveUndoRowSpan(&g_UndoRowSpans[y], 0, 59, y);
    // The first rectangle is restored outside the tile, while the second, the source of the move,
    // ends up as zeros. The three pixels checked lie in the source, outside the tile but not in
    // the source, and inside the tile.
    RestoreOutsideRepeatTileClear(0, 0, 40, 20, 35, 0, 40, 5);
    EXPECT_EQ(Pixel(36, 2), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Pixel(20, 2), Pixel(before, 20, 2));
    EXPECT_EQ(Pixel(20, 15), Pixel(before, 20, 15));
}

} // namespace

/*
 * Checks how stitch pictures are made, kept and looked up. A picture and a mask become cell pixels
 * with one class per pixel, and one larger bitmap is cut into a grid of such cells. Stitch records
 * own their grids, and the table holds the records by slot, the first two being built in. The cell
 * lookup ties this together: it takes a slot, column and row, picks the small or large grid by the
 * zoom level, and gives null for a place that does not exist.
 */
#include "knit_fixture.h"

#include "knit/stitch_picture.h"
#include "knit/stitch_picture_grid.h"

#include <vector>

namespace {

using StitchTable = KnitImage;

// The table must be built before ShadeValue is used. The result is colour * picture / 255: 200 *
// 128 / 255 is 100.4, which gives 100. White therefore shows the picture value itself, and black
// stays black.
TEST(ShadeTable, ShadesEachChannelInProportion) {
    BuildShadeTable();
    EXPECT_EQ(ShadeValue(200, 255), 200);
    EXPECT_EQ(ShadeValue(200, 128), 100);
    EXPECT_EQ(ShadeValue(100, 128), 50);
    EXPECT_EQ(ShadeValue(50, 128), 25);
    for (int p = 0; p < 256; ++p) {
        EXPECT_EQ(ShadeValue(0, uint8_t(p)), 0);
        EXPECT_EQ(ShadeValue(255, uint8_t(p)), p);
    }
}

TEST(StitchPictureBuild, ClassifiesMaskPixels) {
    // Top row: white, near-white, black, (0, 0, 1); the mask's rows are stored bottom first.
    const uint32_t top[4] = {0xFFFFFF, 0xFFFFFE, 0x000000, 0x010000};
    BitmapHandle picture = MakeBitmap(4, 2, [](int32_t, int32_t) { return 0x808080u; });
    BitmapHandle mask =
        MakeBitmap(4, 2, [&](int32_t x, int32_t y) { return y == 0 ? top[x] : 0xFFFFFFu; });
    // Without two classes only exact white is stitch and any other pixel shows the colour below.
    // With them only exact black does, and the values between belong to the cell above, even those
    // one step away from white or black.
    struct Case {
        int32_t twoClass;
        uint8_t expected[4];
    } cases[] = {{0, {kMaskStitch, kMaskBelow, kMaskBelow, kMaskBelow}},
                 {1, {kMaskStitch, kMaskAbove, kMaskBelow, kMaskAbove}}};
    for (const Case& c : cases) {
        StitchPicture p = BuildStitchPicture(picture, mask, 4, 2, c.twoClass);
        ASSERT_EQ(p.width, 4);
        for (int x = 0; x < 4; ++x) {
            // The bitmap's top row is the second stored row, so its four classes start at index 4.
            EXPECT_EQ(p.mask[4 + x], c.expected[x]) << "two-class " << c.twoClass << " x " << x;
            EXPECT_EQ(p.mask[x], kMaskStitch);
        }
        EXPECT_EQ(p.greyTable[255], 50 * 0x010101);
        FreeStitchPicture(&p);
    }
    // One column more than the bitmaps have is refused. A width of 0 marks the failure, so callers
    // test that before they use the picture.
    StitchPicture tooSmall = BuildStitchPicture(picture, mask, 5, 2, 0);
    EXPECT_EQ(tooSmall.width, 0);
    DeleteObject(picture);
    DeleteObject(mask);
}

// Pictures made from rows in memory, as the caches make them, equal those read from bitmaps;
// no mask is an all-white one.
TEST(StitchPictureBuild, FromRowsEqualsFromBitmaps) {
    // A row takes 15 bytes here but 16 in a bitmap, where rows are padded to four. The odd width
    // shows up a mix-up of the two strides.
    const int32_t w = 5, h = 3;
    auto colourAt = [](int32_t x, int32_t y) { return uint32_t(x * 40 + y * 7) * 0x010203u; };
    auto maskAt = [](int32_t x, int32_t y) {
        uint32_t kinds[3] = {0xFFFFFF, 0x000000, 0x3020FF};
        // The pattern puts white, black and an in-between colour in each row, so both class rules
        // are tried on the three kinds.
        return kinds[(x + 2 * y) % 3];
    };
    std::vector<uint8_t> rows(size_t(w) * h * 3), maskRows(rows.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // The rows in memory run from the top with the low byte first and no padding,
                // which is why the stride passed below is w * 3.
                rows[size_t(y * w + x) * 3 + c] = uint8_t(colourAt(x, y) >> (8 * c));
                maskRows[size_t(y * w + x) * 3 + c] = uint8_t(maskAt(x, y) >> (8 * c));
            }
    BitmapHandle picture = MakeBitmap(w, h, colourAt);
    BitmapHandle mask = MakeBitmap(w, h, maskAt);
    BitmapHandle white = MakeBitmap(w, h, [](int32_t, int32_t) { return 0xFFFFFFu; });
    for (int32_t twoClass : {0, 1})
        for (int masked : {1, 0}) {
            StitchPicture a = BuildStitchPicture(picture, masked ? mask : white, w, h, twoClass);
            // A null mask must give the same classes as the white bitmap on the other side of the
            // comparison.
            StitchPicture b = BuildStitchPictureOfRows(
                rows.data(), masked ? maskRows.data() : nullptr, w * 3, w, h, twoClass);
            ASSERT_EQ(a.width, w);
            ASSERT_EQ(b.width, w);
            EXPECT_EQ(b.height, h);
            EXPECT_EQ(std::vector<uint8_t>(a.pixels, a.pixels + w * h * 3),
                      std::vector<uint8_t>(b.pixels, b.pixels + w * h * 3));
            EXPECT_EQ(std::vector<uint8_t>(a.mask, a.mask + w * h),
                      std::vector<uint8_t>(b.mask, b.mask + w * h))
                << "two-class " << twoClass << " masked " << masked;
            EXPECT_EQ(b.greyTable[255], 50 * 0x010101);
            FreeStitchPicture(&a);
            FreeStitchPicture(&b);
        }
    for (BitmapHandle bitmap : {picture, mask, white})
        DeleteObject(bitmap);
}

// A built-in record's state equals its slot number, and it has one cell and an empty name. Its
// print grid exists, but the entry in it is null, so users must check the entry as well as the
// grid.
TEST_F(StitchTable, BuildsTheTwoBuiltInStitches) {
    for (int32_t slot : {kStitchJersey, kStitchReverseJersey}) {
        const StitchRecord* r = g_StitchTable[slot];
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->state, slot);
        EXPECT_EQ(r->stitches, 1);
        EXPECT_EQ(r->rows, 1);
        EXPECT_EQ(r->name[0], 0);
        EXPECT_EQ(r->smallPictures[0]->width, 8);
        EXPECT_EQ(r->smallPictures[0]->height, 5);
        EXPECT_EQ(r->largePictures[0]->width, 20);
        EXPECT_EQ(r->largePictures[0]->height, 13);
        EXPECT_EQ(r->printPictures[0], nullptr);
    }
    EXPECT_EQ(g_StitchTable[2], nullptr);
    // The zoom-4 jersey mask is one column narrower: that column is stitch, its corners are not.
    const StitchPicture& jersey = *g_StitchTable[0]->smallPictures[0];
    EXPECT_EQ(jersey.mask[7], kMaskStitch);
    // Index 0 is the first pixel of the bottom row. The second corner is at 6 and not 7 because of
    // the narrower mask.
    EXPECT_EQ(jersey.mask[0], kMaskBelow);
    EXPECT_EQ(jersey.mask[6], kMaskBelow);
    const StitchPicture& reverse = *g_StitchTable[1]->smallPictures[0];
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(reverse.mask[i], kMaskStitch);
}

TEST_F(StitchTable, FindsSlotsAndNames) {
    EXPECT_EQ(FindFreeStitchSlot(), 2);
    // An empty name matches the first built-in stitch, whose own name is empty, so the search
    // gives slot 0 and not -1.
    EXPECT_EQ(FindStitchByName(""), 0);
    AddLibraryStitch(2, 1, 1, "Cable");
    EXPECT_EQ(FindStitchByName("Cable"), 2);
    EXPECT_EQ(FindStitchByName("cable"), -1);
    // With the remaining slots filled the search must report -1 and not a slot in use.
    for (int32_t slot = 3; slot < kStitchSlots; ++slot)
        AddLibraryStitch(slot, 1, 1, "x");
    EXPECT_EQ(FindFreeStitchSlot(), -1);
}

TEST_F(StitchTable, RebuildingReleasesTheLibraryStitches) {
    AddLibraryStitch(2, 2, 3, "Moss");
    BuildStitchTable();
    EXPECT_EQ(g_StitchTable[2], nullptr);
    EXPECT_NE(g_StitchTable[0], nullptr);
}

// A 3 x 2 stitch has columns 0 to 2 and rows 0 to 1, so the first call asks for its last cell and
// the next two go one step too far. An empty slot gives null as well.
TEST_F(StitchTable, CellPictureRefusesDamagedPlaces) {
    AddLibraryStitch(2, 3, 2, "Rib");
    EXPECT_NE(StitchCellPicture(2, 2, 1), nullptr);
    EXPECT_EQ(StitchCellPicture(2, 3, 0), nullptr);
    EXPECT_EQ(StitchCellPicture(2, 0, 2), nullptr);
    EXPECT_EQ(StitchCellPicture(7, 0, 0), nullptr);
    // The grid is still there, so it is the state alone that makes the lookup refuse.
    g_StitchTable[2]->state = kStitchUnusable;
    EXPECT_EQ(StitchCellPicture(2, 0, 0), nullptr);
    // The built-ins ignore the value plane.
    EXPECT_EQ(StitchCellPicture(0, 5, 9), g_StitchTable[0]->smallPictures[0]);
    // Level 5 uses the 20 x 13 pictures; the lookups above took the small ones.
    g_ZoomLevel = 5;
    EXPECT_EQ(StitchCellPicture(1, 0, 0), g_StitchTable[1]->largePictures[0]);
}

} // namespace

namespace {

// Cell (c, r) of a 3 x 2 stitch drawn in grey 40 + 30 x (c + 3r), top row first.
uint32_t CellGrey(int32_t x, int32_t y, int32_t cw, int32_t ch) {
    // Integer division finds the cell: the last one, column 2 of row 1, has grey 40 + 30 * 5 =
    // 190. Every cell has its own grey, so a swapped cell is noticed.
    return uint32_t(40 + 30 * (x / cw + 3 * (y / ch))) * 0x010101u;
}

// The record starts without bitmaps; a test attaches those it needs. The record then owns them,
// and FreeLibraryRecord must release it.
StitchRecord* NewLibraryRecord(int32_t stitches, int32_t rows) {
    auto* record = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
    record->state = kStitchLibrary;
    record->stitches = stitches;
    record->rows = rows;
    return record;
}

void FreeLibraryRecord(StitchRecord* record) {
    // Kinds 1, 2 and 3 are the small, large and print grids. They are released here even if the
    // test built only some of them or the build failed.
    for (int32_t kind = 1; kind <= 3; ++kind)
        FreeStitchPictures(kind, record);
    for (BitmapHandle b : {record->smallBitmap, record->largeBitmap, record->printBitmap})
        if (b) DeleteObject(b);
    FreeBlock(record);
}

} // namespace

TEST(StitchPictureGrid, CellsInRowOrderFromTheScaledBitmap) {
    StitchRecord* record = NewLibraryRecord(3, 2);
    // Half the size: the grid scales it up to 8 x 5 cells.
    record->smallBitmap =
        MakeBitmap(12, 4, [](int32_t x, int32_t y) { return CellGrey(x, y, 4, 2); });
    record->printBitmap =
        MakeBitmap(24, 10, [](int32_t x, int32_t y) { return CellGrey(x, y, 8, 5); });
    // The arguments after the kind are the size of one cell and the size of the whole grid: 3 * 8
    // = 24 by 2 * 5 = 10. The print bitmap already has that size and is cut without scaling.
    BuildStitchPictureGrid(record, 1, 8, 5, 24, 10);
    BuildStitchPictureGrid(record, 3, 8, 5, 24, 10);
    ASSERT_EQ(record->state, kStitchLibrary);
    for (StitchPicture** grid : {record->smallPictures, record->printPictures}) {
        ASSERT_NE(grid, nullptr);
        for (int32_t i = 0; i < 6; ++i) {
            ASSERT_EQ(grid[i]->width, 8);
            ASSERT_EQ(grid[i]->height, 5);
            // The first and the last byte of the cell are compared, so a cut that is off by a row
            // or column would pick up a neighbour's grey.
            EXPECT_EQ(grid[i]->pixels[0], 40 + 30 * i) << i;
            EXPECT_EQ(grid[i]->pixels[8 * 5 * 3 - 1], 40 + 30 * i) << i;
            // No mask was given, so the pixels of a library cell count as stitch.
            EXPECT_EQ(grid[i]->mask[17], kMaskStitch);
        }
    }
    FreeLibraryRecord(record);
}

// The cases are a record with no bitmap, a total width of 61 that is not 3 * 20, and a cell width
// of 0. They must set the state to unusable and leave the grid null, so that later lookups refuse
// the stitch.
TEST(StitchPictureGrid, FailuresLeaveTheStitchUnusableWithoutAGrid) {
    struct Case {
        int32_t kind, cw, ch, tw, th;
        bool bitmap;
    } cases[] = {{2, 20, 13, 60, 26, false}, {2, 20, 13, 61, 26, true}, {2, 0, 13, 0, 26, true}};
    for (const Case& c : cases) {
        StitchRecord* record = NewLibraryRecord(3, 2);
        if (c.bitmap) record->largeBitmap = MakeBitmap(6, 2, [](int32_t, int32_t) { return 0u; });
        BuildStitchPictureGrid(record, c.kind, c.cw, c.ch, c.tw, c.th);
        EXPECT_EQ(record->state, kStitchUnusable) << c.tw;
        EXPECT_EQ(record->largePictures, nullptr);
        FreeLibraryRecord(record);
    }
    StitchRecord* record = NewLibraryRecord(1, 1);
    // There are only three kinds, and an unknown one must not spoil a record that is still good.
    BuildStitchPictureGrid(record, 4, 8, 5, 8, 5);
    EXPECT_EQ(record->state, kStitchLibrary) << "another kind does nothing";
    FreeLibraryRecord(record);
}

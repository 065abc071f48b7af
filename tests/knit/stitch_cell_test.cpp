/*
 * Draws stitch cells into small 24-bit buffers and reads the pixels back. The main check sets two
 * ways of drawing against each other: one call that is given a cell's colour and the colour below
 * it together, and a sequence of single-colour calls whose results build up in the buffer. Both
 * must give equal bytes. The zoom level and grid state are globals that a test sets before it
 * draws, and the cell size passed in has to suit the zoom level.
 */
#include "knit_fixture.h"

#include "knit/stitch_cell.h"

namespace {

using StitchCell = KnitImage;

// Rows run from the bottom of the picture up, so cell 0 is the lower cell. For 8 x 5 cells a row
// takes 24 bytes, cell 1 starts at byte 120 and end() is at byte 240.
struct Column {
    int32_t w, h;
    int32_t rowBytes;
    std::vector<uint8_t> bytes;
    uint8_t* cell(int32_t i) { return bytes.data() + size_t(i) * size_t(h) * size_t(rowBytes); }
    const uint8_t* end() const { return bytes.data() + bytes.size(); }
};

// Two cells one above the other, in a buffer of exactly their size.
Column MakeColumn(int32_t w, int32_t h) {
    int32_t rowBytes = w * 3;
    return {w, h, rowBytes, std::vector<uint8_t>(size_t(rowBytes) * size_t(2 * h), 0x5A)};
}

// The three colours differ in every channel, so a pixel that took the wrong one shows up in
// whichever byte is compared. The low byte is the first in memory.
constexpr uint32_t kBelowRect = 0x102030, kLower = 0xC86432, kUpper = 0x40E010;

// Lower cell over the row below the rectangle, upper cell over the lower one.
Column DrawTwoColour(int32_t stitch, int32_t w, int32_t h) {
    Column c = MakeColumn(w, h);
    int32_t offset = h * c.rowBytes;
    DrawStitchCellTwoColour(stitch, c.cell(0), c.end(), c.rowBytes, offset, kLower, kBelowRect, 0,
                            0);
    DrawStitchCellTwoColour(stitch, c.cell(1), c.end(), c.rowBytes, offset, kUpper, kLower, 0, 0);
    return c;
}

// The single-colour way: the row below first, masked, then the rows from the bottom up.
Column DrawSingleColour(int32_t stitch, int32_t w, int32_t h) {
    Column c = MakeColumn(w, h);
    int32_t offset = h * c.rowBytes;
    // A call also colours the see-through pixels one offset further on, in the cell above. The
    // lowest cell has no such call beneath it, so this masked call supplies its colour below.
    DrawStitchCellMasked(stitch, c.cell(0), c.end(), c.rowBytes, offset, kBelowRect, 0, 0);
    DrawStitchCell(stitch, c.cell(0), c.end(), c.rowBytes, offset, kLower, 0, 0);
    DrawStitchCell(stitch, c.cell(1), c.end(), c.rowBytes, offset, kUpper, 0, 0);
    return c;
}

// Row 0 is the lowest row of the lower cell; with 5-row cells the upper one covers rows 5 to 9.
uint32_t PixelAt(const Column& c, int32_t x, int32_t row) {
    const uint8_t* p = c.bytes.data() + size_t(row) * size_t(c.rowBytes) + size_t(x) * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

TEST_F(StitchCell, BothDrawersGiveTheSamePictureInEveryGridState) {
    AddLibraryStitch(2, 3, 2, "Rib");
    struct Case {
        int32_t level, stitch, w, h;
    } cases[] = {{4, 0, 8, 5}, {5, 0, 20, 13}, {4, 1, 8, 5}, {5, 1, 20, 13}, {4, 2, 8, 5}};
    for (const Case& k : cases)
        for (int32_t grid = 0; grid < 4; ++grid) {
            g_ZoomLevel = k.level;
            g_GridState = grid;
            Column two = DrawTwoColour(k.stitch, k.w, k.h);
            Column one = DrawSingleColour(k.stitch, k.w, k.h);
            EXPECT_EQ(two.bytes, one.bytes)
                << "level " << k.level << " stitch " << k.stitch << " grid " << grid;
        }
}

// The corner must be shaded from kLower, although the cell drawn there is kUpper. A picture byte
// of 128 would turn the channels 50, 100 and 200 into 25, 50 and 100.
TEST_F(StitchCell, JerseyCornersShowTheColourBelow) {
    Column c = DrawTwoColour(0, 8, 5);
    // Bottom-left pixel of the upper cell is see-through, its picture white or grey.
    uint32_t corner = PixelAt(c, 0, 5);
    const StitchPicture& jersey = *g_StitchTable[0]->smallPictures[0];
    const uint8_t* px = jersey.pixels;
    uint32_t expected = ShadeValue(kLower & 0xFF, px[0]) |
                        uint32_t(ShadeValue((kLower >> 8) & 0xFF, px[1])) << 8 |
                        uint32_t(ShadeValue((kLower >> 16) & 0xFF, px[2])) << 16;
    EXPECT_EQ(corner, expected);
}

// Reverse jersey has no see-through pixels, so the border and the inside depend on the grid state
// alone. A flat state replaces the shaded picture with the plain colour.
TEST_F(StitchCell, GridStatesDrawTheirBorders) {
    struct Case {
        int32_t grid;
        uint32_t border;
        bool flat;
    } cases[] = {{1, 0x808080, false}, {2, 0x000000, true}, {3, 0x808080, true}};
    for (const Case& k : cases) {
        g_GridState = k.grid;
        Column c = DrawTwoColour(1, 8, 5);
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(PixelAt(c, x, 5), k.border) << k.grid;
            EXPECT_EQ(PixelAt(c, x, 9), k.border) << k.grid;
        }
        EXPECT_EQ(PixelAt(c, 0, 7), k.border);
        EXPECT_EQ(PixelAt(c, 7, 7), k.border);
        if (k.flat) {
            EXPECT_EQ(PixelAt(c, 3, 7), kUpper) << k.grid;
        }
    }
}

// The cases are an emptied slot, a column and a row past a 2 x 2 stitch, and a slot that was not
// filled here. The colour below is black, so a pixel that wrongly took it would differ from
// kLower.
TEST_F(StitchCell, DamagedStitchesDrawAFlatCell) {
    AddLibraryStitch(2, 2, 2, "Moss");
    g_StitchTable[3] = nullptr;
    struct Case {
        int32_t stitch, column, row;
    } cases[] = {{3, 0, 0}, {2, 2, 0}, {2, 0, 5}, {200, 0, 0}};
    for (const Case& k : cases) {
        Column c = MakeColumn(8, 5);
        DrawStitchCellTwoColour(k.stitch, c.cell(0), c.end(), c.rowBytes, 0, kLower, 0, k.column,
                                k.row);
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t x = 0; x < 8; ++x)
                ASSERT_EQ(PixelAt(c, x, row), kLower) << k.stitch << " " << k.column << k.row;
    }
}

TEST_F(StitchCell, SeeThroughPixelsBeyondTheBufferAreNotWritten) {
    // Only the upper cell: its see-through pixels would go one cell row above the buffer.
    std::vector<uint8_t> exact(8 * 3 * 5, 0);
    // The offset of 120 bytes equals the buffer's size, so even the first pixel's place in the
    // cell above is already at the end pointer.
    DrawStitchCell(0, exact.data(), exact.data() + exact.size(), 24, 5 * 24, kUpper, 0, 0);
    SUCCEED();
}

} // namespace

// The Area outline's fill, the grid mesh and a part's mean colour, on parts set straight into
// the data model.
#include "drape_fixture.h"

#include "drape/drape_mask_draw.h"
#include "shell/alloc.h"

namespace {

class DrapeMaskTest : public DrapeTest {
  protected:
    uint8_t& At(int32_t x, int32_t y) {
        return g_DrapePartMask[0][size_t(g_DrapePictureHeight - 1 - y) * g_DrapePictureWidth + x];
    }
    // Rows of '#' (outline) and '.' drawn into the mask at (1, 1); answers the inclusive box.
    Rect DrawOutline(const std::vector<std::string>& rows) {
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] != '.') At(int32_t(x) + 1, int32_t(y) + 1) |= kDrapeMaskOutline;
        return {1, 1, int32_t(rows[0].size()), int32_t(rows.size())};
    }
    // '#' outline and 'o' enclosed get 0x02; '.' nothing; every pixel loses the scratch bits.
    void ExpectFilled(const std::vector<std::string>& rows) {
        for (int32_t y = 0; y < g_DrapePictureHeight; ++y)
            for (int32_t x = 0; x < g_DrapePictureWidth; ++x) {
                int32_t ry = y - 1, rx = x - 1;
                char c =
                    ry >= 0 && ry < int32_t(rows.size()) && rx >= 0 && rx < int32_t(rows[ry].size())
                        ? rows[ry][rx]
                        : '.';
                uint8_t want =
                    (c == '#' ? kDrapeMaskOutline : 0) | (c == '.' ? 0 : kDrapeMaskInside);
                EXPECT_EQ(At(x, y), want) << "at " << x << ", " << y;
            }
    }
};

struct FillCase {
    const char* name;
    std::vector<std::string> outline;
    std::vector<std::string> filled;
};

TEST_F(DrapeMaskTest, FillMarksTheOutlineAndWhatItEnclosesAndEnds) {
    const FillCase cases[] = {
        {"convex",
         {"..###..", ".#...#.", "#.....#", ".#...#.", "..###.."},
         {"..###..", ".#ooo#.", "#ooooo#", ".#ooo#.", "..###.."}},
        {"concave U",
         {"###.###", "#.#.#.#", "#.###.#", "#.....#", "#######"},
         {"###.###", "#o#.#o#", "#o###o#", "#ooooo#", "#######"}},
        {"one pixel wide in places",
         {"#####...", "#...#...", "#####...", "..#.....", "..#####.", "..#...#.", "..#####."},
         {"#####...", "#ooo#...", "#####...", "..#.....", "..#####.", "..#ooo#.", "..#####."}},
        {"diagonal steps close", {".#.", "#.#", ".#."}, {".#.", "#o#", ".#."}},
        {"a one-pixel Area", {"#"}, {"#"}},
        {"an open line encloses nothing", {"#....", ".#...", "..###"}, {"#....", ".#...", "..###"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPicture(12, 10);
        Rect box = DrawOutline(c.outline);
        FillAreaInterior(box.left, box.top, box.right, box.bottom);
        ExpectFilled(c.filled);
        FreeDrapePicture();
    }
}

TEST_F(DrapeMaskTest, FillOverABoxThatDidNotShrinkKeepsOutsidePixelsOut) {
    LoadPicture(12, 10);
    DrawOutline({"###", "#.#", "###"});
    At(5, 5) |= 0x40 | 0x80;
    FillAreaInterior(0, 0, 8, 7);
    ExpectFilled({"###", "#o#", "###"});
}

TEST_F(DrapeMaskTest, FillOverTheWholePictureKeepsMeshBits) {
    LoadPicture(6, 6);
    DrawOutline({"####", "#..#", "#..#", "####"});
    At(2, 2) |= kDrapeMaskMesh;
    At(0, 0) |= kDrapeMaskMesh;
    FillAreaInterior(0, 0, 5, 5);
    EXPECT_EQ(At(2, 2), kDrapeMaskMesh | kDrapeMaskInside);
    EXPECT_EQ(At(0, 0), kDrapeMaskMesh);
    EXPECT_EQ(At(1, 1), kDrapeMaskOutline | kDrapeMaskInside);
}

class DrapeMeshTest : public DrapeMaskTest {
  protected:
    // A columns x rows grid of 10-pixel cells from (5, 5).
    void SetGrid(int32_t columns, int32_t rows) {
        LoadPicture(60, 50);
        g_DrapeGridColumns[0] = columns;
        g_DrapeGridRows[0] = rows;
        g_DrapePartGrid[0] = static_cast<DrapePoint*>(
            AllocQuiet(size_t(columns + 1) * (rows + 1) * sizeof(DrapePoint), 1));
        for (int32_t r = 0; r <= rows; ++r)
            for (int32_t c = 0; c <= columns; ++c)
                g_DrapePartGrid[0][r * (columns + 1) + c] = {5.0 + 10 * c, 5.0 + 10 * r};
        g_DrapePartBox[0] = {5, 5, 5 + 10 * columns, 5 + 10 * rows};
    }
    int32_t MeshPixels() {
        int32_t n = 0;
        for (int32_t y = 0; y < g_DrapePictureHeight; ++y)
            for (int32_t x = 0; x < g_DrapePictureWidth; ++x)
                n += (At(x, y) & kDrapeMaskMesh) != 0;
        return n;
    }
};

// Each 10-pixel piece plots 11 points, the end points shared with its neighbours.
TEST_F(DrapeMeshTest, LeavingOutAPointSkipsTheLinksThatTouchIt) {
    SetGrid(3, 2);
    DrawGridMesh(-1, -1);
    int32_t whole = MeshPixels();
    EXPECT_EQ(whole, 3 * 31 + 4 * 21 - 12);
    EXPECT_TRUE(At(15, 5) & kDrapeMaskMesh);
    DrawGridMesh(0, 0);
    EXPECT_EQ(MeshPixels(), whole - 19);
    EXPECT_FALSE(At(10, 5) & kDrapeMaskMesh);
    EXPECT_FALSE(At(5, 10) & kDrapeMaskMesh);
    DrawGridMesh(1, 1);
    EXPECT_EQ(MeshPixels(), whole - 4 * 9 - 1);
    EXPECT_FALSE(At(15, 15) & kDrapeMaskMesh);
    EXPECT_TRUE(At(15, 5) & kDrapeMaskMesh);
    DrawGridMesh(-1, -1);
    EXPECT_EQ(MeshPixels(), whole);
}

TEST_F(DrapeMeshTest, PointsOffThePictureAreNotPlottedAndAMovedPointLeavesNoTrace) {
    SetGrid(2, 2);
    g_DrapePartGrid[0][0] = {-30, -30};
    g_DrapePartGrid[0][8] = {58, 48};
    DrawGridMesh(-1, -1);
    EXPECT_TRUE(At(58, 48) & kDrapeMaskMesh);
    g_DrapePartGrid[0][8] = {25, 25};
    DrawGridMesh(-1, -1);
    EXPECT_FALSE(At(58, 48) & kDrapeMaskMesh);
    EXPECT_FALSE(At(57, 47) & kDrapeMaskMesh);
}

TEST_F(DrapeMaskTest, MeanColourOfALargeWhitePartSumsWithoutOverflow) {
    LoadPicture(6000, 4000);
    std::memset(g_DrapePicture, 255, size_t(6000) * 4000 * 3);
    g_DrapePartBox[0] = {0, 0, 5999, 3999};
    ComputePartMeanColour();
    EXPECT_EQ(g_DrapePartBaseColour[0][0], 255);
    EXPECT_EQ(g_DrapePartBaseColour[0][1], 255);
    EXPECT_EQ(g_DrapePartBaseColour[0][2], 255);
}

TEST_F(DrapeMaskTest, MeanColourAveragesTheBoxOnly) {
    LoadPicture(4, 2);
    std::memset(g_DrapePicture, 0, 4 * 2 * 3);
    // Picture point (1, 0) lies on the top row, stored last; B, G, R.
    uint8_t* top = g_DrapePicture + 4 * 3;
    top[3] = 30, top[4] = 60, top[5] = 90;
    top[6] = 10, top[7] = 20, top[8] = 30;
    g_DrapePartBox[0] = {1, 0, 2, 0};
    ComputePartMeanColour();
    EXPECT_EQ(g_DrapePartBaseColour[0][0], 20);
    EXPECT_EQ(g_DrapePartBaseColour[0][1], 40);
    EXPECT_EQ(g_DrapePartBaseColour[0][2], 60);
}

} // namespace

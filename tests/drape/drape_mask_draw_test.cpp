// The Area outline's fill, the grid mesh and a part's mean colour, on parts set straight into
// the data model.
#include "drape_fixture.h"

#include "drape/drape_mask_draw.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Tests write outlines, stray bits or grid points straight into part 0, run one drawing or colour
// call, then compare the whole mask or the stored colour with values worked out by hand. A picture
// has to be loaded before the helpers below are used, since they take its width and height from
// the globals.
class DrapeMaskTest : public DrapeTest {
  protected:
    uint8_t& At(int32_t x, int32_t y) {
        // The mask holds one byte per pixel with the bottom row first, while y here counts from
        // the top. On a 12 x 10 picture, (1, 1) is byte (10 - 1 - 1) * 12 + 1 = 97.
        return g_DrapePartMask[0][size_t(g_DrapePictureHeight - 1 - y) * g_DrapePictureWidth + x];
    }
    // Rows of '#' (outline) and '.' drawn into the mask at (1, 1); answers the inclusive box.
    Rect DrawOutline(const std::vector<std::string>& rows) {
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] != '.') At(int32_t(x) + 1, int32_t(y) + 1) |= kDrapeMaskOutline;
        // The offset of 1 and the inclusive edge cancel out: seven characters starting at column 1
        // end at column 7. The width comes from the first row, so the rows need equal lengths.
        return {1, 1, int32_t(rows[0].size()), int32_t(rows.size())};
    }
    // '#' outline and 'o' enclosed get 0x02; '.' nothing; every pixel loses the scratch bits.
    void ExpectFilled(const std::vector<std::string>& rows) {
        for (int32_t y = 0; y < g_DrapePictureHeight; ++y)
            for (int32_t x = 0; x < g_DrapePictureWidth; ++x) {
                // Undo the offset of DrawOutline. Pixels outside the drawing count as '.', so a
                // bit left anywhere in the picture fails the test.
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

// Both drawings of a case have the same size, and in `filled` an 'o' marks each pixel that only
// the fill sets.
struct FillCase {
    const char* name;
    std::vector<std::string> outline;
    std::vector<std::string> filled;
};

TEST_F(DrapeMaskTest, FillMarksTheOutlineAndWhatItEnclosesAndEnds) {
    // The U's notch is open at the top and must stay empty. In the diagonal case the four outline
    // pixels touch only at their corners, yet the fill must not leak between them.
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
    // This pixel lies inside the box passed below but outside the outline, so the fill has to
    // strip both scratch bits and still not mark it as inside.
    At(5, 5) |= 0x40 | 0x80;
    FillAreaInterior(0, 0, 8, 7);
    ExpectFilled({"###", "#o#", "###"});
}

TEST_F(DrapeMaskTest, FillOverTheWholePictureKeepsMeshBits) {
    LoadPicture(6, 6);
    DrawOutline({"####", "#..#", "#..#", "####"});
    At(2, 2) |= kDrapeMaskMesh;
    At(0, 0) |= kDrapeMaskMesh;
    // The box reaches all four picture borders, so there is no spare pixel around it. Mesh bits
    // must survive both inside the outline and outside it.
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
        // Points are stored row by row, columns + 1 to a row, because a grid has one more point
        // than cells each way.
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
    // Three rows of 31 pixels and four columns of 21 count the 12 crossings twice: 93 + 84 - 12 =
    // 165.
    EXPECT_EQ(whole, 3 * 31 + 4 * 21 - 12);
    EXPECT_TRUE(At(15, 5) & kDrapeMaskMesh);
    DrawGridMesh(0, 0);
    // The corner has two links. Each loses its 9 inner pixels, and the corner pixel goes too: 2 *
    // 9 + 1 = 19. The far ends stay, as other links plot them.
    EXPECT_EQ(MeshPixels(), whole - 19);
    EXPECT_FALSE(At(10, 5) & kDrapeMaskMesh);
    EXPECT_FALSE(At(5, 10) & kDrapeMaskMesh);
    DrawGridMesh(1, 1);
    // An inner point has four links, so 37 pixels go. The count starts from the whole mesh again,
    // so the corner left out before must have been redrawn.
    EXPECT_EQ(MeshPixels(), whole - 4 * 9 - 1);
    EXPECT_FALSE(At(15, 15) & kDrapeMaskMesh);
    EXPECT_TRUE(At(15, 5) & kDrapeMaskMesh);
    DrawGridMesh(-1, -1);
    EXPECT_EQ(MeshPixels(), whole);
}

TEST_F(DrapeMeshTest, PointsOffThePictureAreNotPlottedAndAMovedPointLeavesNoTrace) {
    SetGrid(2, 2);
    // Point 0 goes off the picture. Point 8, the last of the 3 x 3, stays on it but far outside
    // the part box, which still ends at (25, 25), so clearing the box alone would leave its links
    // behind.
    g_DrapePartGrid[0][0] = {-30, -30};
    g_DrapePartGrid[0][8] = {58, 48};
    DrawGridMesh(-1, -1);
    EXPECT_TRUE(At(58, 48) & kDrapeMaskMesh);
    g_DrapePartGrid[0][8] = {25, 25};
    DrawGridMesh(-1, -1);
    EXPECT_FALSE(At(58, 48) & kDrapeMaskMesh);
    EXPECT_FALSE(At(57, 47) & kDrapeMaskMesh);
}

// A drawing clears one by one only the points the last drawing on the same mask plotted: bits
// that drawing never cleared go once the box takes them in, and a drawing on another part's
// mask in between leaves nothing behind.
TEST_F(DrapeMeshTest, BitsTheLastDrawingDidNotPlotAreClearedWhereTheBoxNowReaches) {
    SetGrid(2, 2);
    const Point strays[] = {{58, 10}, {50, 48}, {2, 10}};
    for (Point p : strays)
        At(p.x, p.y) |= kDrapeMaskMesh;
    // The first drawing clears the box and wherever the mesh was drawn before this picture.
    DrawGridMesh(-1, -1);
    int32_t whole = MeshPixels();
    // Which strays survive depends on what was drawn before, so those still set are taken off the
    // count. That leaves the mesh alone: 6 * 21 - 9 = 117 pixels.
    for (Point p : strays)
        whole -= (At(p.x, p.y) & kDrapeMaskMesh) != 0;
    EXPECT_TRUE(At(58, 10) & kDrapeMaskMesh);
    // The box now takes in all three strays, up to the last column and row of the 60 x 50 picture.
    g_DrapePartBox[0] = {0, 5, 59, 49};
    DrawGridMesh(-1, -1);
    EXPECT_EQ(MeshPixels(), whole);
}

TEST_F(DrapeMeshTest, AMeshDrawnOnAnotherPartInBetweenLeavesNoTrace) {
    SetGrid(2, 2);
    DrawGridMesh(-1, -1);
    int32_t whole = MeshPixels();
    ASSERT_EQ(AddDrapePart(), 1);
    DrawGridMesh(-1, -1);
    g_DrapeCurrentPart = 0;
    // Point 4 is the centre of the 3 x 3 points. Moving it slants its links, so the old pixel at
    // (15, 10) stays set unless the first part's earlier mesh is cleared, although another mask
    // was drawn on last.
    g_DrapePartGrid[0][4] = {20, 20};
    DrawGridMesh(-1, -1);
    EXPECT_FALSE(At(15, 10) & kDrapeMaskMesh);
    EXPECT_TRUE(At(20, 20) & kDrapeMaskMesh);
    g_DrapePartGrid[0][4] = {15, 15};
    DrawGridMesh(-1, -1);
    EXPECT_EQ(MeshPixels(), whole);
}

// The plain form of a mesh link: each step rounded with floor and tested against the picture.
void PlotPlainLink(std::vector<uint8_t>& plane, int32_t width, int32_t height, DrapePoint p,
                   DrapePoint q) {
    auto plot = [&](double x, double y) {
        // Halves round up: -0.5 gives 0 and is plotted, -0.51 gives -1 and is dropped, 59.5 gives
        // 60 and is dropped at width 60. The range test runs on doubles, before the conversion to
        // integers.
        double px = std::floor(x + 0.5), py = std::floor(y + 0.5);
        if (px < 0 || py < 0 || px >= width || py >= height) return;
        plane[size_t(height - 1 - int32_t(py)) * width + size_t(px)] = 1;
    };
    // Stepping from the left end makes the result independent of the order in which the two ends
    // are given.
    if (q.x < p.x) std::swap(p, q);
    double dx = q.x - p.x, dy = q.y - p.y;
    // Vertical links step down from the smaller y. This branch also takes two equal points, which
    // would otherwise divide by zero steps below.
    if (dx == 0) {
        for (int32_t i = 0; i < int32_t(std::fabs(dy) + 1); ++i)
            plot(p.x, std::min(p.y, q.y) + i);
        return;
    }
    double steps = std::max(std::fabs(dx), std::fabs(dy));
    // The longer axis advances by exactly one pixel a step. A length of 59.99 gives 60 points, the
    // last one 59 steps from the start.
    for (int32_t i = 0; i < int32_t(steps) + 1; ++i)
        plot(p.x + dx / steps * i, p.y + dy / steps * i);
}

// Links that run along the picture's edges, half a pixel in or out and just short of it.
TEST_F(DrapeMeshTest, LinksAtThePictureEdgesRoundLikeThePlainForm) {
    const DrapePoint corners[][4] = {
        {{-0.5, 10.5}, {59.49, 10.5}, {-0.5, 49.5}, {59.49, 49.5}},
        {{-0.7, -0.5}, {59.5, -0.51}, {-0.2, 49.49}, {59.5, 48.5}},
        {{-0.49, 0.5}, {70.5, -20.5}, {-12.5, 60.5}, {30.25, 49.4999}},
    };
    for (const auto& c : corners) {
        SetGrid(1, 1);
        std::copy(c, c + 4, g_DrapePartGrid[0]);
        DrawGridMesh(-1, -1);
        std::vector<uint8_t> plain(size_t(60) * 50);
        // The corners are in grid order, so the first two pairs are the row links and the last two
        // the column links.
        for (auto [a, b] : {std::pair{0, 1}, {2, 3}, {0, 2}, {1, 3}})
            PlotPlainLink(plain, 60, 50, c[a], c[b]);
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 60; ++x)
                ASSERT_EQ((At(x, y) & kDrapeMaskMesh) != 0, plain[size_t(49 - y) * 60 + x] != 0)
                    << "at " << x << ", " << y;
        FreeDrapePicture();
    }
}

TEST_F(DrapeMaskTest, MeanColourOfALargeWhitePartSumsWithoutOverflow) {
    // 24,000,000 pixels of 255 add up to 6,120,000,000 per channel, more than an unsigned 32-bit
    // sum can hold.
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
    // The box is inclusive and covers two pixels, so blue is (30 + 10) / 2 = 20. Taking in the
    // black pixel at x = 0 as well would pull it down to 13.
    g_DrapePartBox[0] = {1, 0, 2, 0};
    ComputePartMeanColour();
    EXPECT_EQ(g_DrapePartBaseColour[0][0], 20);
    EXPECT_EQ(g_DrapePartBaseColour[0][1], 40);
    EXPECT_EQ(g_DrapePartBaseColour[0][2], 60);
}

} // namespace

// Mapping the pattern onto a part through its grid: the quadrilateral mapping, the flat grid,
// the quarter turns, the tiled and scaled fill and the composite, and robustness at the edges.
#include "drape_fill_fixture.h"

#include "drape/drape_cell_map.h"
#include "drape/drape_fill_view.h"
#include "drawarea/geometry_helpers.h"

#include <random>

namespace {

// Checks the mapping from picture to flat pattern at each stage: single quadrilaterals, grid
// cells, the filled part, the composite and the tile wrap. The fast routines are held against
// slower reference ones, and the fill against values that follow from the fixture's identity grid.
// Tests on the fixture change the drape globals and then call FillAtClick, which reads them, so a
// setting must be in place before the call. Failing input must return 0 and leave the fill as it
// was.
TEST(DrapeCellMap, CarriesPointsAsTheQuadrilateralConstructionDoes) {
    // The fixed seed repeats the engine's sequence, so a failing quadrilateral comes back on the
    // next run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-4, 4), unit(0.02, 0.98);
    const PointD q[4] = {{100, 220}, {100, 200}, {150, 200}, {150, 220}};
    int compared = 0;
    for (int n = 0; n < 200; ++n) {
        // Corners go in the same order as in q: bottom left, top left, top right, bottom right. A
        // jitter of at most 4 on a 40 x 30 box changes its shape without letting corners swap
        // places.
        const PointD quad[4] = {{10 + jitter(random), 40 + jitter(random)},
                                {10 + jitter(random), 10 + jitter(random)},
                                {50 + jitter(random), 10 + jitter(random)},
                                {50 + jitter(random), 40 + jitter(random)}};
        DrapeCellMap map;
        PrepareDrapeCellMap(q, quad, &map);
        for (int k = 0; k < 20; ++k) {
            // Points span 10.8 .. 49.2 by 10.6 .. 39.4, so those near an edge can fall outside the
            // jittered quadrilateral. MapQuadPointToRect works in place, hence the copy in built.
            PointD p = {10 + 40 * unit(random), 10 + 30 * unit(random)}, built = p, fast;
            int inside = MapQuadPointToRect(q, quad, &built);
            // The inside answer must agree exactly, while the coordinates may differ by rounding.
            // A point outside has no coordinates to compare.
            ASSERT_EQ(MapDrapeCellPoint(map, p.x, p.y, &fast), inside) << p.x << ", " << p.y;
            if (!inside) continue;
            EXPECT_NEAR(fast.x, built.x, 1e-9);
            EXPECT_NEAR(fast.y, built.y, 1e-9);
            ++compared;
        }
    }
    // Of 200 * 20 = 4000 points more than 3000 must have been compared, or the loop could pass by
    // rejecting nearly everything.
    EXPECT_GT(compared, 3000);
    const PointD flat[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    DrapeCellMap degenerate;
    // All four corners coincide, so there is no area to invert, and the map must answer 0 instead
    // of dividing by it.
    PrepareDrapeCellMap(q, flat, &degenerate);
    PointD out;
    EXPECT_EQ(MapDrapeCellPoint(degenerate, 0, 0, &out), 0);
}

TEST_F(DrapeFillTest, FlatGridCellIsCentredOnThePoint) {
    // 3 columns and 2 rows of 10 x 20 cells, with cell (0, 0) centred on (100, 100): its top left
    // corner is 100 - 5 = 95, 100 - 10 = 90.
    DrapePoint* grid = BuildFlatGrid(3, 2, 10, 20, 0, 0, 100, 100);
    ASSERT_NE(grid, nullptr);
    EXPECT_DOUBLE_EQ(grid[0].x, 95);
    EXPECT_DOUBLE_EQ(grid[0].y, 90);
    // 3 columns have 4 points a row, so index 4 + 1 is the point at row 1, column 1, the opposite
    // corner of cell (0, 0).
    EXPECT_DOUBLE_EQ(grid[4 + 1].x, 105);
    EXPECT_DOUBLE_EQ(grid[4 + 1].y, 110);
    FreeBlock(grid);
}

TEST_F(DrapeFillTest, CellsAreFoundAndMeasuredAndTurnsPairTheirCorners) {
    // (22 - 5) / 10 = 1.7 and (17 - 5) / 10 = 1.2, so column 1, row 1.
    EXPECT_EQ(FindDrapeGridCell(22, 17), (Point{1, 1}));
    // A shared edge belongs to the first cell in scan order.
    EXPECT_EQ(FindDrapeGridCell(15, 15), (Point{0, 0}));
    EXPECT_EQ(FindDrapeGridCell(60, 17).x, -1);
    // Moves the corner at (15, 5). The edges meeting there become sqrt(148), about 12.17, to the
    // left and down, and sqrt(68), about 8.25, to the right. The measure must give the longest,
    // not an average with the 10-pixel edges.
    g_DrapePartGrid[0][1] = {17, 3};
    DrapePoint size = MeasureDrapeGridCells(0);
    EXPECT_NEAR(size.x, std::hypot(12.0, 2.0), 1e-12);
    EXPECT_NEAR(size.y, std::hypot(2.0, 12.0), 1e-12);
    DrapePoint turned = MeasureDrapeGridCells(1);
    EXPECT_DOUBLE_EQ(turned.x, size.y);
    EXPECT_DOUBLE_EQ(turned.y, size.x);
    // Turn 1 is the unturned state, so turn 2 swaps 4 x 3 into 3 x 4 and turn 3 swaps it back.
    EXPECT_EQ(DrapeFlatGridSize(DrapeTurnOrientation(2)), (Point{3, 4}));
    EXPECT_EQ(DrapeFlatGridSize(DrapeTurnOrientation(3)), (Point{4, 3}));
    DrapePoint c[4];
    DrapeCellCorners(0, 0, DrapeTurnOrientation(2), c); // P(0, 3), P(0, 4), P(1, 4), P(1, 3)
    // P is (row, column): the flat grid's first cell is the picture's top right one, from (35, 5)
    // to (45, 15).
    EXPECT_DOUBLE_EQ(c[0].x, 35);
    EXPECT_DOUBLE_EQ(c[1].x, 45);
    EXPECT_DOUBLE_EQ(c[2].y, 15);
    EXPECT_DOUBLE_EQ(c[3].y, 15);
}

TEST_F(DrapeFillTest, AnIdentityGridAtFullScaleTilesThePatternPixelForPixel) {
    ASSERT_EQ(FillAtClick(22, 17), 1);
    const uint8_t* first = FillAt(kBox.left, kBox.top);
    // The pattern's first byte tells the column and its second the row, so the box corner gives
    // the phase. With sx = 3, x = 10 must show column (5 + 3) % 8 = 0.
    int32_t sx = first[0], sy = first[1];
    for (int32_t y = kBox.top; y <= kBox.bottom; ++y)
        for (int32_t x = kBox.left; x <= kBox.right; ++x) {
            const uint8_t* f = FillAt(x, y);
            ASSERT_EQ(f[0], (x - kBox.left + sx) % 8) << x << ", " << y;
            ASSERT_EQ(f[1], (y - kBox.top + sy) % 6) << x << ", " << y;
            ASSERT_EQ(f[2], 7);
            Point uv;
            ASSERT_TRUE(DrapeTextureMapEntry(x, y, &uv));
            Point origin;
            DrapeTextureMapEntry(kBox.left, kBox.top, &origin);
            // Flat coordinates are not wrapped into the tile: they grow by one for each pixel over
            // the whole box, across cell edges too.
            EXPECT_EQ(uv, (Point{origin.x + x - kBox.left, origin.y + y - kBox.top}));
        }
    // At full scale a smoothed texel averages one pattern pixel: the same fill.
    std::vector<uint8_t> plain = FillBytes();
    g_DrapeSmoothen = 1;
    ASSERT_EQ(FillAtClick(22, 17), 1);
    EXPECT_EQ(FillBytes(), plain);
}

TEST_F(DrapeFillTest, TurnTwoSwapsRowsAndColumnsAndFourTurnsComeBack) {
    ASSERT_EQ(FillAtClick(22, 17), 1);
    std::vector<uint8_t> start = FillBytes();
    g_DrapeQuarterTurn = 2;
    ASSERT_EQ(FillAtClick(22, 17), 1);
    EXPECT_NE(FillBytes(), start);
    // Inside a cell, the flat column follows the picture row and the flat row the column.
    Point a, right, below;
    // All three pixels lie in cell (1, 1), which spans 15 .. 25 both ways, so no cell edge comes
    // between them.
    DrapeTextureMapEntry(21, 16, &a);
    DrapeTextureMapEntry(22, 16, &right);
    DrapeTextureMapEntry(21, 17, &below);
    EXPECT_EQ(right.x, a.x);
    EXPECT_EQ(std::abs(right.y - a.y), 1);
    EXPECT_EQ(below.y, a.y);
    EXPECT_EQ(std::abs(below.x - a.x), 1);
    // Each turn refills from the grid and pattern, not from the last fill, so coming back to turn
    // 1 must give the same bytes with no loss.
    for (int32_t turn : {3, 4, 1}) {
        g_DrapeQuarterTurn = turn;
        ASSERT_EQ(FillAtClick(22, 17), 1);
    }
    EXPECT_EQ(FillBytes(), start);
}

TEST_F(DrapeFillTest, CompositeAddsTheFillAndTakesOffTheBaseColour) {
    struct Case {
        int32_t transparency;
        int32_t transparencyOn;
        int blackPattern;
    };
    const uint8_t base[3] = {3, 20, 9};
    ASSERT_EQ(FillAtClick(22, 17), 1);
    // Taken at transparency 0, so these are pure pattern bytes. They are copied because the fills
    // below replace them.
    const std::vector<uint8_t> patternFill = FillBytes();
    // The black pattern case stays last: it replaces the loaded pattern, and the other cases
    // compare with patternFill.
    for (const Case& c : {Case{100, 0, 0}, Case{0, 0, 0}, Case{40, 0, 0}, Case{0, 1, 1}}) {
        if (c.blackPattern) {
            TestPicture black = MakeTestPicture(8, 6);
            std::fill(black.bits.begin(), black.bits.end(), uint8_t(0));
            LoadDrapePattern(black.buffer.bits, 8, 6, black.buffer.stride, 0);
        }
        g_DrapeTransparency = c.transparency;
        g_TransparencyOn = c.transparencyOn;
        std::memcpy(g_DrapePartBaseColour[0], base, 3);
        ASSERT_EQ(FillAtClick(22, 17), 1);
        BuildDrapeComposite(-1);
        for (int32_t y = kBox.top; y <= kBox.bottom; y += 3)
            for (int32_t x = kBox.left; x <= kBox.right; x += 3) {
                const uint8_t* p = PixelOf(g_DrapePicture, x, y);
                const uint8_t* out = PixelOf(g_DrapeComposite, x, y);
                const uint8_t* f = FillAt(x, y);
                size_t at = size_t(f - g_DrapePartFill[0]);
                for (int k = 0; k < 3; ++k) {
                    int pattern = c.blackPattern ? 0 : patternFill[at + size_t(k)];
                    // Integer division cuts the fraction: transparency 40, picture 50 and pattern
                    // 7 give (2000 + 420) / 100 = 24.
                    int fill = (c.transparency * p[k] + (100 - c.transparency) * pattern) / 100;
                    ASSERT_EQ(f[k], fill) << c.transparency;
                    // With that fill of 24 and base 3 the composite is 50 + 24 - 3 = 71, held to 0
                    // .. 255. When black counts as clear, the picture byte stays as it is, with no
                    // base taken off.
                    int want = c.transparencyOn && c.blackPattern
                                   ? p[k]
                                   : std::clamp(p[k] + fill - base[k], 0, 255);
                    ASSERT_EQ(out[k], want) << c.transparency << " at " << x << ", " << y;
                }
            }
        // Outside the part the draped picture is the picture.
        EXPECT_EQ(std::memcmp(PixelOf(g_DrapeComposite, 50, 2), PixelOf(g_DrapePicture, 50, 2), 3),
                  0);
    }
}

TEST_F(DrapeFillTest, WithoutAGridOrOutsideItNothingIsFilled) {
    PlanDrapeAnswers({{IDOK}});
    EXPECT_EQ(FillAtClick(55, 38), 0);
    // The 1 is no count of boxes: the window tests expect it after an empty plan too.
    EXPECT_EQ(FinishDrapeAnswers(), 1);
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(76)});
    EXPECT_EQ(g_DrapePartFill[0], nullptr);
    FreeBlock(g_DrapePartGrid[0]);
    // Cleared at once, so neither the fill nor the teardown meets a freed grid.
    g_DrapePartGrid[0] = nullptr;
    PlanDrapeAnswers({{IDOK}});
    EXPECT_EQ(FillAtClick(22, 17), 0);
    EXPECT_EQ(FinishDrapeAnswers(), 1);
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(71)});
    EXPECT_EQ(g_DrapePartFill[0], nullptr);
}

TEST_F(DrapeFillTest, TinyAndHugeScalesNeitherDivideByZeroNorAllocateTheWorld) {
    // 0.01 percent of 8 pixels is 0.0008, which would round to an empty tile.
    g_DrapeTileScaleX = g_DrapeTileScaleY = 0.01;
    ASSERT_EQ(FillAtClick(22, 17), 1);
    // A one-pixel tile samples the pattern's first column and row.
    for (int32_t y = kBox.top; y <= kBox.bottom; ++y)
        for (int32_t x = kBox.left; x <= kBox.right; ++x)
            ASSERT_EQ(FillAt(x, y)[0] + FillAt(x, y)[1], 0);
    g_DrapeSmoothen = 1;
    ASSERT_EQ(FillAtClick(22, 17), 1);
    g_DrapeTileScaleX = g_DrapeTileScaleY = 1e6;
    int32_t w, h;
    // The scale multiplies each side by 10000: 80000 x 60000 pixels, 4.8 billion, more than 32
    // bits can count. The size is refused before the fill, and the last good fill stays.
    EXPECT_EQ(DrapeTileSize(g_DrapeTileRect, 1e6, 1e6, &w, &h), 0);
    std::vector<uint8_t> before = FillBytes();
    EXPECT_EQ(FillAtClick(22, 17), 0);
    EXPECT_EQ(FillBytes(), before);
}

// A working image smaller than the 60 x 40 picture. The sizes are set before the base SetUp, which
// has to find them already in place.
class DrapeLargePictureTest : public DrapeFillTest {
  protected:
    void SetUp() override {
        imageWidth = 40, imageHeight = 30;
        DrapeFillTest::SetUp();
    }
};

TEST_F(DrapeLargePictureTest, APartBeyondTheWorkingImageMapsToo) {
    ASSERT_GT(kBox.right, imageWidth);
    // The image ends at (39, 29), so the click itself lies beyond it, and a texture map bounded by
    // the image instead of the part would miss it.
    ASSERT_EQ(FillAtClick(40, 30), 1);
    Point uv;
    EXPECT_TRUE(DrapeTextureMapEntry(kBox.right, kBox.bottom, &uv));
    EXPECT_TRUE(DrapeTextureMapEntry(kBox.left, kBox.top, &uv));
    // The grid reaches x = 45, but the part ends at 44: a pixel outside the part has no entry.
    EXPECT_FALSE(DrapeTextureMapEntry(kBox.right + 1, kBox.bottom, &uv));
    EXPECT_FALSE(DrapeTextureMapEntry(59, 39, &uv));
}

// The sampler's wrap, a multiply by the reciprocal, against the plain tile wrap: both sides of
// the tile, far out, and a drop or shift of each tile column or row.
TEST(DrapeSampler, WrapsFlatPointsAsThePlainTileWrapDoes) {
    struct Case {
        int32_t width, height, drop, shift;
        double percent;
    };
    // One-pixel sides make every point an exact multiple, where a rounded reciprocal can slip by
    // one tile. 99.99 percent makes the offsets pile up over distant columns or rows.
    const Case cases[] = {{7, 5, 0, 0, 0},       {1, 1, 0, 0, 0},        {256, 256, 1, 0, 50},
                          {33, 17, 0, 1, 99.99}, {1, 3000, 1, 0, 99.99}, {4096, 1, 0, 1, 50}};
    // -14 and -13 lie on both sides of the tile's left edge. In the 7-wide tile, which ends at -7,
    // u = -14 is one before the start and wraps to -7.
    const int32_t points[] = {-(1 << 28), -1000003, -257, -14, -13, -1,    0,
                              1,          6,        7,    255, 256, 99991, 1 << 28};
    const int32_t keptDrop = g_DrapeDropOn, keptShift = g_DrapeShiftOn;
    const double keptDropPercent = g_DrapeDropPercent, keptShiftPercent = g_DrapeShiftPercent;
    for (const Case& c : cases) {
        // Neither wrap is passed the drop or shift, so the globals must be set before the sampler
        // is prepared.
        g_DrapeDropOn = c.drop, g_DrapeShiftOn = c.shift;
        g_DrapeDropPercent = g_DrapeShiftPercent = c.percent;
        DrapeTile tile = {-13, 40, -13 + c.width - 1, 40 + c.height - 1, c.width, c.height, 1, 1};
        DrapeSampler sampler;
        PrepareDrapeSampler(tile, &sampler);
        for (int32_t u : points)
            for (int32_t v : points) {
                TilePoint fast = DrapeSamplerTilePoint(sampler, u, v);
                TilePoint plain =
                    WrapPointIntoRepeatTile(u, v, tile.left, tile.top, tile.right, tile.bottom);
                ASSERT_EQ(fast.x, plain.x)
                    << c.width << " x " << c.height << " at " << u << ", " << v;
                ASSERT_EQ(fast.y, plain.y)
                    << c.width << " x " << c.height << " at " << u << ", " << v;
            }
    }
    g_DrapeDropOn = keptDrop, g_DrapeShiftOn = keptShift;
    g_DrapeDropPercent = keptDropPercent, g_DrapeShiftPercent = keptShiftPercent;
}

} // namespace

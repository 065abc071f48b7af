// Knit print layouts: sizes for each option, the page tiles and names, and the paper sizes,
// resolution limits and quality factors of Output To File.
#include "knit_fixture.h"

#include "knit/knit_print_file.h"
#include "knit/knit_print_layout.h"
#include "knit/knit_tension.h"

#include <cstring>
#include <string>

namespace {

// Resolution across and down, then the page in pixels, the same size the paper test below expects
// for A4 at 300.
constexpr KnitPrintTarget kA4At300 = {300, 300, 2409, 3306};
constexpr double kSpi = 8.0, kRpi = 11.43; // 7 Gauge

// At 300 dots an inch a cell is 300 / 8 = 37.5 wide and 300 / 11.43 = 26.247 high. 100 rows make
// 2624.7, cut to 2624, and the graph adds a margin of 150 on both sides, which the plain image
// lacks.
TEST(KnitPrintLayout, LifeSizeCellsAndImageFollowTheTension) {
    GraphLayout g = GraphLifeSize(kA4At300, kSpi, kRpi, 100, 100);
    EXPECT_DOUBLE_EQ(g.cw, 37.5);
    EXPECT_NEAR(g.ch, 26.25, 0.01);
    EXPECT_EQ(g.mx, 150);
    EXPECT_EQ(g.width, 3750 + 300);
    EXPECT_EQ(g.height, 2624 + 300);
    int32_t w = 0, h = 0;
    ImageLifeSize(kA4At300, kSpi, kRpi, 100, 100, &w, &h);
    EXPECT_EQ(w, 3750);
    EXPECT_EQ(h, 2624);
}

TEST(KnitPrintLayout, FittingShrinksWithTheAspectKeptAndNeverEnlarges) {
    int32_t w = 0, h = 0;
    // Life size is 375 x 262, well inside the page, so it is kept.
    FitImageToPages(kA4At300, kSpi, kRpi, 10, 10, 1, 1, &w, &h);
    EXPECT_EQ(w, 375);
    EXPECT_EQ(h, 262);
    // Life size would be 7500 x 5249, so the width is brought down to the page's 2409 and the
    // height follows in proportion, to about 1686.
    FitImageToPages(kA4At300, kSpi, kRpi, 200, 200, 1, 1, &w, &h);
    EXPECT_EQ(w, 2409);
    EXPECT_NEAR(double(h) / w, 5249.0 / 7500.0, 0.001);
    GraphLayout small = FitGraphToPages(kA4At300, kSpi, kRpi, 10, 10, 1, 1);
    EXPECT_DOUBLE_EQ(small.cw, 37.5);
    GraphLayout big = FitGraphToPages(kA4At300, kSpi, kRpi, 200, 200, 1, 1);
    // For a graph the margins count towards the fit: the whole width, not just the cells, equals
    // the page.
    EXPECT_EQ(big.width, 2409);
    EXPECT_LE(big.height, 3306);
    EXPECT_NEAR(big.cw / big.ch, 37.5 / (300 / kRpi), 0.01);
}

TEST(KnitPrintLayout, ScaleDownDividesTheImageAndTheGraphInches) {
    g_FrameRect = {0, 0, 100, 100};
    KnitTension saved = g_KnitGauge;
    g_KnitGauge.stitchesPerInch = kSpi;
    g_KnitGauge.rowsPerInch = kRpi;
    // With these options sizes come out at a fifth: 3750 / 5 = 750 and 2624 / 5 = 524 with the
    // fraction dropped. The layout takes the frame and the tension from globals, which is why both
    // are set first.
    KnitSizeOptions o = {0, 0, 0, 1, 5, 0, 0};
    ASSERT_EQ(LayOutKnitImage(kA4At300, o, 1), 1);
    EXPECT_EQ(g_KnitPrintWidth, 750);
    EXPECT_EQ(g_KnitPrintHeight, 524);
    GraphLayout g;
    ASSERT_EQ(LayOutKnitGraph(kA4At300, o, 1, &g), 1);
    // The margins are taken off before comparing, since only the cells are held to the scaled
    // width.
    EXPECT_EQ(g.width - 2 * g.mx, 750);
    EXPECT_DOUBLE_EQ(g.cw, 7.5);
    g_KnitGauge.rowsPerInch = 0;
    EXPECT_EQ(LayOutKnitGraph(kA4At300, o, 1, &g), 0) << "a tension without rows prints nothing";
    g_KnitGauge = saved;
    g_FrameRect = {-1, 0, 0, 0};
}

// 1700 x 2000 on pages of 850 x 1100 gives two pages across and two down; the lower ones hold the
// remaining 2000 - 1100 = 900 lines.
TEST(KnitPrintLayout, PagesAreCutRowByRowAndNamedByRowAndPlace) {
    auto tiles = KnitPageTiles(1700, 2000, 850, 1100);
    ASSERT_EQ(tiles.size(), 4u);
    const int rows[] = {1, 1, 2, 2}, pages[] = {1, 2, 1, 2};
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].row, rows[i]);
        EXPECT_EQ(tiles[i].page, pages[i]);
    }
    EXPECT_EQ(tiles[3].rect.bottom - tiles[3].rect.top, 900);
    EXPECT_EQ(KnitPagesPerRow(1700, 850), 2);
    char name[300];
    KnitPageFileName("/designs/Style123.bmp", 2, 1, 2, name, sizeof name);
    EXPECT_STREQ(name, "/designs/Style123 Row 2- 1 of 2.bmp");
    // The dot in the folder name must not be taken for the start of an extension, so the suffix
    // goes at the very end.
    KnitPageFileName("/designs.v2/plain", 1, 1, 3, name, sizeof name);
    EXPECT_STREQ(name, "/designs.v2/plain Row 1- 1 of 3");
}

// Letter at 100 is the full sheet, 850 x 1100, but A4 is less than its sheet: 210 mm is about 827
// pixels at 100, and the page is 802.
TEST(KnitPrintLayout, PaperPagesResolutionsAndQualityFactors) {
    struct Case {
        const char* paper;
        int32_t dpi, w, h;
    } cases[] = {{"Letter 8.5 x 11 in", 100, 850, 1100},
                 {"A4     210 x 297 mm", 300, 2409, 3306},
                 {"A4     210 x 297 mm", 100, 802, 1102}};
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        OutputPageSize(c.dpi, FindOutputPaper(c.paper), &w, &h);
        EXPECT_EQ(w, c.w) << c.paper << " at " << c.dpi;
        EXPECT_EQ(h, c.h) << c.paper << " at " << c.dpi;
    }
    int a2 = FindOutputPaper("A2     420 x 594 mm");
    EXPECT_EQ(OutputResolutionFits(10, a2), 0);
    EXPECT_EQ(OutputResolutionFits(11, a2), 1);
    EXPECT_EQ(OutputResolutionFits(800, a2), 1);
    EXPECT_EQ(OutputResolutionFits(3000, a2), 0) << "a page over 32767 pixels a side";
    // At 1000 both sides stay under 32767, but about 16500 x 23400 pixels exceed 2^28, roughly 268
    // million; at 800 the area still fits.
    EXPECT_EQ(OutputResolutionFits(1000, a2), 0) << "a page over 2^28 pixels";
    // The scale runs backwards: the higher the quality, the smaller the factor.
    EXPECT_EQ(KitQualityFactor(100), 2);
    EXPECT_EQ(KitQualityFactor(1), 252);
    EXPECT_EQ(KitQualityFactor(0), 255);
}

TEST(KnitPrintLayout, PageFileTypesComeFromTheExtension) {
    const PageFileFormat* eps = FindPageFileFormat("/a/b.eps");
    ASSERT_NE(eps, nullptr);
    EXPECT_EQ(eps->bits, 8);
    // The extension is matched without regard to case.
    EXPECT_EQ(FindPageFileFormat("/a/b.GIF")->bits, 8);
    EXPECT_EQ(FindPageFileFormat("/a/b.cal")->bits, 1);
    EXPECT_EQ(FindPageFileFormat("/a/b.xyz"), nullptr);
    // Only a dot after the last slash starts an extension; this one belongs to the folder.
    EXPECT_EQ(FindPageFileFormat("/a.d/b"), nullptr);
}

} // namespace

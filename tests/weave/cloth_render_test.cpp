// The four cloth renderers against a per-pixel rule, and the overlay's pixel lookup.
#include "weave/weave_render.h"

#include "weave_design.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "weave/weave_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Band colours keep red in the low byte, whereas ExpectedClothPixel and PixelAtBgr give red in the
// high byte, so kRed is expected in the cloth as 0xFF0000. White, green and grey read the same
// either way.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = 0x00FF00, kGrey = 0x808080;
// Two cells a row: 1 lets the weft show and 2 the warp, so pixel (0, 0) is weft and (1, 0) is
// warp.
const std::vector<uint8_t> kPlain = {1, 2, 2, 1};

struct ClothFixture : ::testing::Test {
    // Read when the fixture is constructed, thus before SetUp or a test body can change the
    // globals.
    int32_t savedWidth = g_ImageWidth, savedHeight = g_ImageHeight, savedDpi = g_Resolution;

    void SetUp() override {
        ASSERT_EQ(AllocWeaveBandTables(), 1);
        g_ZoomLevel = 1;
    }
    void TearDown() override {
        FreeWeaveDesign();
        FreeFloatingImage(0);
        g_ImageWidth = savedWidth, g_ImageHeight = savedHeight, g_Resolution = savedDpi;
        g_ZoomLevel = 0;
        g_OverlayBits = nullptr;
    }

    // The resolution is not set here: the real-size test has to put the rule's resolution into
    // g_Resolution itself.
    static void SetRule(const ClothRule& r) {
        SetTestDesign(r.warp, r.weft, r.grid, r.gridWidth);
        g_WeaveDocument.warpDensity = r.warpDensity;
        g_WeaveDocument.weftDensity = r.weftDensity;
    }
};

// Cloth row y of the document's bottom-up buffer.
const uint8_t* ClothPixel(int32_t x, int32_t y) {
    const WeaveDocument& d = g_WeaveDocument;
    // Rows are packed without padding. In a cloth 15 wide and 8 high, row 0 starts at byte (7 * 15
    // + 0) * 3 = 315 and row 7 at byte 0.
    return d.clothPixels + (size_t(d.clothHeight - 1 - y) * size_t(d.clothWidth) + size_t(x)) * 3;
}

struct DesignCase {
    const char* name;
    ClothRule rule;
    // At zoom 1 the cases expect one repeat of the yarns, cut off at the image; at zoom 0 they
    // expect a cloth as large as the image.
    int32_t zoom;
    int32_t imageWidth, imageHeight;
    int32_t width, height; // the cloth's expected size
};

// Band edges fall on rounded running totals. In the third case the totals 1, 1, 1.4 and 1.9 round
// to 1, 1, 1 and 2, which gives column 1 to the grey band and no column to blue or green.
const DesignCase kDesignCases[] = {
    {"tenRedFiveBlueOverEightWhite",
     {{{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, kPlain, 2},
     1,
     200,
     100,
     15,
     8},
    {"twoAndAHalfTwice",
     {{{kRed, 2.5}, {kBlue, 2.5}}, {{kWhite, 3}}, kPlain, 2},
     1,
     200,
     100,
     5,
     3},
    {"zeroAndFractionsAfterOne",
     {{{kRed, 1}, {kBlue, 0}, {kGreen, 0.4}, {kGrey, 0.5}}, {{kWhite, 2}}, kPlain, 2},
     1,
     200,
     100,
     2,
     2},
    {"allOneShowsWeft",
     {{{kRed, 3}, {kBlue, 3}}, {{kWhite, 2}, {kGreen, 2}}, {1, 1, 1, 1}, 2},
     1,
     200,
     100,
     6,
     4},
    {"allTwoShowsWarp",
     {{{kRed, 3}, {kBlue, 3}}, {{kWhite, 2}, {kGreen, 2}}, {2, 2, 2, 2}, 2},
     1,
     200,
     100,
     6,
     4},
    {"fitViewRepeatsOverTheImage",
     {{{kRed, 60}, {kBlue, 40}}, {{kWhite, 3}, {kGreen, 4}}, {2, 1, 2, 1, 2, 2}, 3, 1, 1, 1, 1},
     0,
     5100,
     4,
     5100,
     4},
    {"zeroYarnListLeavesBlack",
     {{{kRed, 0}, {kBlue, 0}}, {{kWhite, 2}}, kPlain, 2, 1, 1, 1, 1},
     0,
     40,
     6,
     40,
     6},
    {"hugeYarnsStopAtTheImage", {{{kRed, 1e300}}, {{kWhite, 1e300}}, kPlain, 2}, 1, 30, 20, 30, 20},
};

TEST_F(ClothFixture, TheDesignViewFollowsTheCrossingRuleAndTheBandLayout) {
    for (const DesignCase& c : kDesignCases) {
        SCOPED_TRACE(c.name);
        // Image size and zoom decide the cloth's size, so they have to be in place before
        // RenderWeaveCloth; the 1e300 yarns end at 30 by 20 only because of them.
        g_ImageWidth = c.imageWidth, g_ImageHeight = c.imageHeight;
        g_ZoomLevel = c.zoom;
        SetRule(c.rule);
        RenderWeaveCloth();
        const WeaveDocument& d = g_WeaveDocument;
        ASSERT_NE(d.clothPixels, nullptr);
        ASSERT_EQ(d.clothWidth, c.width);
        ASSERT_EQ(d.clothHeight, c.height);
        int mismatches = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                mismatches += PixelAtBgr(ClothPixel(x, y)) != ExpectedClothPixel(c.rule, x, y);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(ClothFixture, TheRuleItselfGivesTheKnownCloths) {
    // Pinned facts, so that the rule in the test cannot drift with the code.
    ClothRule plaid = kDesignCases[0].rule;
    EXPECT_EQ(ExpectedClothPixel(plaid, 0, 0), kWhite);
    EXPECT_EQ(ExpectedClothPixel(plaid, 1, 0), 0xFF0000u); // red as Blue, Green, Red
    EXPECT_EQ(ExpectedClothPixel(plaid, 11, 0), 0x0000FFu);
    ClothRule halves = kDesignCases[1].rule;
    EXPECT_EQ(BandAt(halves.warp, 1, 1, 0, 2), 0);
    EXPECT_EQ(BandAt(halves.warp, 1, 1, 0, 3), 1);
    ClothRule fractions = kDesignCases[2].rule;
    EXPECT_EQ(BandAt(fractions.warp, 1, 1, 0, 1), 3);
    ClothRule fit = kDesignCases[5].rule;
    // The structure runs on across repeats of the 100 warp yarns: 100 modulo 3 is column 1, a weft
    // cell. Restarting it with each repeat would give column 0, which shows the red warp.
    EXPECT_EQ(ExpectedClothPixel(fit, 100, 0), kWhite); // structure column 1 at column 100
}

TEST_F(ClothFixture, AnEmptyListGivesNoCloth) {
    SetRule({{{kRed, 4}}, {}, kPlain, 2});
    RenderWeaveCloth();
    EXPECT_EQ(g_WeaveDocument.clothPixels, nullptr);
    HandWeaveClothToDrawArea();
    EXPECT_EQ(GetWeaveClothPixel(0, 0), 0u);
}

TEST_F(ClothFixture, TheClothPixelIsReadInsideTheRectangleOnly) {
    // With 2 in all four cells the weft stays hidden, so columns 0 to 2 are red and 3 and 4 blue
    // in each of the four rows.
    SetRule({{{kRed, 3}, {kBlue, 2}}, {{kWhite, 4}}, {2, 2, 2, 2}, 2});
    RenderWeaveCloth();
    HandWeaveClothToDrawArea();
    EXPECT_EQ(GetWeaveClothPixel(0, 0), kRed);
    EXPECT_EQ(GetWeaveClothPixel(4, 3), kBlue);
    EXPECT_EQ(GetWeaveClothPixel(4, 0), kBlue);
    EXPECT_EQ(GetWeaveClothPixel(0, 3), kRed);
    // These points lie just past each edge. The answer 0 cannot be mistaken for cloth, because
    // neither warp band is black.
    for (auto [x, y] : {std::pair{5, 0}, {0, 4}, {-1, 0}, {0, -1}, {5, 4}})
        EXPECT_EQ(GetWeaveClothPixel(x, y), 0u) << x << "," << y;
}

struct RealSizeCase {
    const char* name;
    ClothRule rule;
    int32_t dpi;
    int32_t width, height;
};

// At 300 dpi and 80 yarns per inch a yarn takes 3.75 pixels, so the first case's 12.5 warp yarns
// span 46.875 pixels and a width of 97 reaches into a third repeat. At 700 per inch a yarn is
// under half a pixel, so some yarns get no column.
const RealSizeCase kRealSizeCases[] = {
    {"threeHundredDpiEightyYpi",
     {{{kRed, 8}, {kBlue, 4.5}}, {{kWhite, 8}, {kGreen, 3}}, kPlain, 2, 80, 80, 300, 1, 4, 4},
     300,
     97,
     70},
    {"densityAboveTwiceTheResolution",
     {{{kRed, 8}, {kBlue, 5}}, {{kWhite, 8}}, {1, 2, 2, 2, 1, 2}, 3, 700, 700, 300, 1, 1, 1},
     300,
     40,
     25},
    {"zeroYarnWeftEnds",
     {{{kRed, 8}}, {{kWhite, 0}}, kPlain, 2, 80, 80, 300, 1, 4, 4},
     300,
     20,
     20},
};

TEST_F(ClothFixture, TheRealSizeFloatFollowsTheRuleWithCellsOfResolutionByDensity) {
    for (const RealSizeCase& c : kRealSizeCases) {
        SCOPED_TRACE(c.name);
        g_Resolution = c.dpi;
        SetRule(c.rule);
        ASSERT_EQ(RenderWeaveClothToFloat(c.width, c.height), 1);
        ASSERT_EQ(g_FloatBitmap.width, c.width);
        ASSERT_EQ(g_FloatBitmap.height, c.height);
        int mismatches = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                mismatches +=
                    PixelAtBgr(FloatRow(y) + size_t(x) * 3) != ExpectedClothPixel(c.rule, x, y);
        EXPECT_EQ(mismatches, 0);
    }
    // An 8-yarn band at 300 dpi and 80 ypi is 30 pixels wide.
    EXPECT_EQ(BandAt(kRealSizeCases[0].rule.warp, 80, 300, 1, 29), 0);
    EXPECT_EQ(BandAt(kRealSizeCases[0].rule.warp, 80, 300, 1, 30), 1);
}

} // namespace

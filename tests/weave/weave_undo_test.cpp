// The single undo copy of the weave design: snapshot, swap of ownership, and the totals.
#include "weave/weave_document.h"

#include "weave_design.h"

#include <gtest/gtest.h>

namespace {

struct WeaveUndoTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(AllocWeaveBandTables(), 1); }
    void TearDown() override { FreeWeaveDesign(); }
};

TEST_F(WeaveUndoTest, TheSwapTogglesBetweenTwoDesignsAndResetsTheSelection) {
    WeaveDocument& d = g_WeaveDocument;
    SetTestDesign({{0xFF, 10.5}, {0xFF00, 20}}, {{0xFFFFFF, 8}}, {1, 2, 2, 1}, 2);
    d.warpDensity = 64;
    uint8_t* cloth = d.clothPixels = static_cast<uint8_t*>(AllocQuiet(16, 0));
    d.clothWidth = 7;

    SwapWeaveUndo(); // no snapshot yet
    EXPECT_EQ(d.warpCount, 2);
    EXPECT_EQ(g_WeaveUndoDocument.warpCount, -1);

    SaveWeaveUndo();
    WeaveBand* liveWarp = d.warpBands;
    uint8_t* snapshotGrid = g_WeaveUndoDocument.structureGrid;
    ASSERT_NE(snapshotGrid, d.structureGrid);
    d.warpBands[2] = {0xFF0000, 0, 0.25, {}};
    d.warpCount = 3;
    d.structureGrid[0] = 2;
    d.warpDensity = 90;
    d.selectedWarp = 2, d.selectedWeft = 0;
    EXPECT_EQ(g_WeaveUndoDocument.clothPixels, nullptr); // never shared with the snapshot

    SwapWeaveUndo(); // undo
    EXPECT_EQ(d.warpCount, 2);
    EXPECT_EQ(d.warpDensity, 64);
    EXPECT_EQ(d.structureGrid, snapshotGrid); // ownership moved, nothing copied
    EXPECT_EQ(d.structureGrid[0], 1);
    EXPECT_NE(d.warpBands, liveWarp);
    EXPECT_EQ(d.warpBands[0].yarns, 10.5);
    EXPECT_EQ(d.clothPixels, cloth); // the cloth stays with the live design
    EXPECT_EQ(d.clothWidth, 7);
    EXPECT_EQ(d.selectedWarp, 1);
    EXPECT_EQ(d.selectedWeft, 0);

    SwapWeaveUndo(); // redo is the same swap
    EXPECT_EQ(d.warpCount, 3);
    EXPECT_EQ(d.warpBands, liveWarp);
    EXPECT_EQ(d.warpBands[2].yarns, 0.25);
    EXPECT_EQ(d.structureGrid[0], 2);
    EXPECT_EQ(d.clothPixels, cloth);
}

TEST_F(WeaveUndoTest, ASnapshotOfEmptyListsRestoresEmptyLists) {
    WeaveDocument& d = g_WeaveDocument;
    ASSERT_EQ(SetDefaultWeaveStructure(), 1);
    SaveWeaveUndo();
    SetTestDesign({{0xFF, 1}}, {{0xFF, 1}}, {1}, 1);
    SwapWeaveUndo();
    EXPECT_EQ(d.warpCount, 0);
    EXPECT_EQ(d.weftCount, 0);
    EXPECT_EQ(d.structureWidth, 2);
    EXPECT_EQ(d.selectedWarp, 1); // no warp band is then current
}

TEST_F(WeaveUndoTest, TheTotalsSumTheBandsInUse) {
    double warp = -1, weft = -1;
    SumWeaveYarns(&warp, &weft);
    EXPECT_EQ(warp, 0);
    EXPECT_EQ(weft, 0);
    SetTestDesign({{0xFF, 10.5}, {0xFF, 20}}, {{0xFF, 0.25}}, {1}, 1);
    g_WeaveDocument.warpBands[2].yarns = 99; // beyond the count
    SumWeaveYarns(&warp, &weft);
    EXPECT_EQ(warp, 30.5);
    EXPECT_EQ(weft, 0.25);
}

} // namespace

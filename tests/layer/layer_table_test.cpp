// The layered-mode operations of the layer table: store, load, select, free and move.
#include "layer_fixture.h"

#include <cstring>

namespace {

// These tests set up slots by hand and read the records back. Once a layer is loaded, its record's
// bits point at g_ImageBits itself; a stored layer has a buffer cropped to its content, or null
// when it is empty.
class LayerTableTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        // Zero pixels count as empty when a layer is stored, so the boxes checked below span only
        // the pixels a test sets itself.
        std::memset(g_ImageBits, 0, ImagePixelCount() * kBytesPerPixel);
    }
};

TEST_F(LayerTableTest, StoringAnImageOfGroundColourLeavesTheLayerWithoutBits) {
    g_ActiveLayer = 0;
    g_LayerTable[0].kind = kLayerRaster;
    StoreLayerFromImage(0);
    EXPECT_EQ(g_LayerTable[0].bits, nullptr);
    EXPECT_EQ(g_LayerTable[0].info, nullptr);
    // This stray pixel proves that loading a layer without bits clears the image instead of
    // leaving old content in it.
    SetPixel(g_ImageBits, 3, 3, {9, 9, 9});
    LoadLayerIntoImage(0);
    EXPECT_EQ(PixelAt(g_ImageBits, 3, 3), (Bgr{0, 0, 0}));
    EXPECT_EQ(g_LayerTable[0].bits, g_ImageBits);
}

TEST_F(LayerTableTest, OnePixelGivesAOneByOneBoxThatSelectingBringsBack) {
    SetPixel(g_ImageBits, 7, 4, {1, 2, 3});
    g_ActiveLayer = 0;
    // Stores the image into slot 0, the active one, before loading the empty slot 1, which is why
    // (7, 4) reads as zero afterwards.
    SelectLayer(1);
    const LayerRecord& stored = g_LayerTable[0];
    // Right and bottom are exclusive, so the pixel (7, 4) ends at 7 + 1 = 8 and 4 + 1 = 5.
    EXPECT_EQ(stored.bounds, (Rect{7, 4, 8, 5}));
    ASSERT_NE(stored.bits, nullptr);
    EXPECT_EQ((Bgr{stored.bits[0], stored.bits[1], stored.bits[2]}), (Bgr{1, 2, 3}));
    EXPECT_EQ(stored.info->header.width, 1);
    EXPECT_EQ(PixelAt(g_ImageBits, 7, 4), (Bgr{0, 0, 0}));
    SelectLayer(0);
    EXPECT_EQ(PixelAt(g_ImageBits, 7, 4), (Bgr{1, 2, 3}));
    EXPECT_EQ(g_LayerTable[0].bits, g_ImageBits);
    uint8_t* before = g_ImageBits;
    SelectLayer(0); // the active layer: nothing moves
    EXPECT_EQ(g_ImageBits, before);
    FreeLayerBuffers(&g_LayerTable[0]);
    EXPECT_EQ(g_ImageBits, before); // the image buffer is never the layer's to free
    EXPECT_EQ(g_LayerTable[0].info, nullptr);
}

TEST_F(LayerTableTest, InitialisingPreparesSixLayersOnTheBaseBuffer) {
    auto* base = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount() * kBytesPerPixel, 1));
    InitLayerTable(g_ImageInfo, base);
    EXPECT_EQ(g_LayerCount, kLayeredSlots);
    EXPECT_EQ(g_ActiveLayer, kLayeredBaseSlot);
    EXPECT_STREQ(g_LayerTable[2].name, "Initial");
    EXPECT_EQ(g_LayerTable[2].bits, nullptr);
    EXPECT_EQ(g_LayerTable[kLayeredBaseSlot].bits, base);
    // The base slot's box is the full 40 x 30 image, not a box cropped to content.
    EXPECT_EQ(g_LayerTable[kLayeredBaseSlot].bounds, (Rect{0, 0, 40, 30}));
    FreeAllLayers();
    EXPECT_EQ(g_LayerCount, 0);
    EXPECT_EQ(g_LayerTable[kLayeredBaseSlot].bits, nullptr);
}

TEST_F(LayerTableTest, NamingALayerSelectsIt) {
    SetPixel(g_ImageBits, 1, 1, {5, 5, 5});
    g_ActiveLayer = 0;
    NameAndSelectLayer(3, "Top");
    EXPECT_STREQ(g_LayerTable[3].name, "Top");
    EXPECT_EQ(g_ActiveLayer, 3);
    EXPECT_EQ(g_LayerTable[3].bits, g_ImageBits);
    // Selecting slot 3 stored the outgoing layer 0, cropped to its one pixel.
    EXPECT_EQ(g_LayerTable[0].bounds, (Rect{1, 1, 2, 2}));
}

TEST_F(LayerTableTest, MovingARecordShiftsTheOthersAndKeepsTheSlotIndices) {
    struct Case {
        int32_t from, to;
        int32_t order[kLayeredSlots]; // the original slot now at each position
    };
    // Moving 1 to 4 shifts records 2, 3 and 4 down one slot and puts record 1 in slot 4; moving 4
    // to 1 shifts 1, 2 and 3 up.
    const Case cases[] = {
        {1, 4, {0, 2, 3, 4, 1, 5}},
        {4, 1, {0, 4, 1, 2, 3, 5}},
        {2, 2, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        for (int32_t s = 0; s < kLayeredSlots; ++s) {
            // The previous case left the table reordered, so each one starts again from the
            // identity order.
            g_LayerTable[s] = {};
            g_LayerTable[s].index = s;
            g_LayerTable[s].selected = 100 + s; // tells the records apart
        }
        EXPECT_EQ(MoveLayerInTable(c.from, c.to), c.to);
        for (int32_t s = 0; s < kLayeredSlots; ++s) {
            SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + ", slot " +
                         std::to_string(s));
            EXPECT_EQ(g_LayerTable[s].selected, 100 + c.order[s]);
            // The index belongs to the position and must be renumbered after a move, while
            // selected travels with its record.
            EXPECT_EQ(g_LayerTable[s].index, s);
        }
    }
}

} // namespace

// Object lists: linking, unlinking, clones and the last-N operations, under the sanitizers.
#include "layer_fixture.h"

#include "layer/vector_render.h"

#include <vector>

namespace {

// Gives each test an empty object layer whose list starts with a sentinel: head is never a real
// object, and the first object's prev points to it.
class ObjectListTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        InitObjectLayer(kObjectLayerSlot, "");
    }
    LayerRecord& Layer() { return g_LayerTable[kObjectLayerSlot]; }

    // Returns the objects in list order, without the sentinel, and checks every back link on the
    // way, the first object's link to the sentinel included. An empty list gives an empty vector.
    std::vector<VectorObject*> Walk(const LayerRecord& l) {
        std::vector<VectorObject*> order;
        for (VectorObject* o = l.head->next; o; o = o->next) {
            EXPECT_EQ(o->prev->next, o);
            order.push_back(o);
        }
        return order;
    }
};

TEST_F(ObjectListTest, AnEmptyLayerHasItsSentinelAsTailAndAnEmptyBox) {
    const LayerRecord& l = Layer();
    EXPECT_EQ(l.kind, kLayerObjects);
    EXPECT_EQ(l.index, kObjectLayerSlot);
    EXPECT_EQ(l.head, l.tail);
    EXPECT_EQ(l.head->type, 0);
    EXPECT_EQ(l.objectCount, 0);
    // The empty box is inverted, with left and top at the image size and right and bottom at -1,
    // so taking minima and maxima with a first box {1, 1, 5, 5} yields just that box.
    EXPECT_EQ(l.objectBounds, (Rect{40, 30, -1, -1}));
    EXPECT_EQ(AnyObjectInRect({0, 0, 40, 30}, &l), 0);
}

TEST_F(ObjectListTest, DeletingTheLastAndMiddleObjectsKeepsTheLinksAndTheTail) {
    VectorObject* a = AddBox(&Layer(), kObjectRect, {1, 1, 5, 5}, 0xFF, 1);
    VectorObject* b = AddBox(&Layer(), kObjectEllipse, {6, 6, 9, 9}, 0xFF, 1);
    VectorObject* c = AddLine(&Layer(), {2, 2}, {20, 2}, 0xFF);
    // Left and top come from a, bottom 9 from b, and right 21 from the line, whose last column 20
    // is inside the exclusive edge.
    EXPECT_EQ(Layer().objectBounds, (Rect{1, 1, 21, 9}));
    EXPECT_EQ(a->made, 1);
    // c is the tail, so the tail has to step back to b; deleting a next makes b the first object,
    // linked to the sentinel.
    DeleteVectorObject(c, &Layer());
    EXPECT_EQ(Layer().tail, b);
    DeleteVectorObject(a, &Layer());
    EXPECT_EQ(Walk(Layer()), std::vector<VectorObject*>{b});
    EXPECT_EQ(b->prev, Layer().head);
    RemoveLastObject(kObjectLayerSlot);
    EXPECT_EQ(Layer().tail, Layer().head);
    EXPECT_EQ(Layer().objectCount, 0);
    // Adding to the emptied list shows that the tail really went back to the sentinel and still
    // takes new objects.
    VectorObject* d = AddBox(&Layer(), kObjectRect, {1, 1, 2, 2}, 0, 0);
    EXPECT_EQ(Layer().head->next, d);
    EXPECT_EQ(Layer().objectCount, 1);
}

TEST_F(ObjectListTest, ACloneOfTextOwnsItsChainAndClonesKeepOrderAndMarks) {
    VectorObject* text = AddText(&Layer(), 30, 0x0000FF);
    VectorObject* box = AddBox(&Layer(), kObjectRect, {1, 1, 5, 5}, 0xFF, 1);
    box->marked = 1;
    InitObjectLayer(kBaseLayerSlot, "");
    LayerRecord& target = g_LayerTable[kBaseLayerSlot];
    VectorObject* textCopy = CloneObjectIntoLayer(text, &target);
    VectorObject* boxCopy = CloneObjectIntoLayer(box, &target);
    EXPECT_EQ(Walk(target), (std::vector<VectorObject*>{textCopy, boxCopy}));
    EXPECT_EQ(boxCopy->marked, 1);
    // Cloning links the object in but leaves the target's box at its empty value.
    EXPECT_EQ(target.objectBounds, (Rect{40, 30, -1, -1}));
    auto* copied = static_cast<TextData*>(textCopy->data);
    EXPECT_NE(copied->chain, static_cast<TextData*>(text->data)->chain);
    // With the original gone, walking the copy's chain would touch freed nodes if the two shared
    // any; all 150 must still be there.
    DeleteVectorObject(text, &Layer());
    int nodes = 0;
    for (GlyphNode* n = copied->chain; n; n = n->next)
        ++nodes;
    EXPECT_EQ(nodes, 30 * 5);
}

TEST_F(ObjectListTest, TheLastNOperationsActOnTheObjectsCopiedIntoSlotOne) {
    AddBox(&Layer(), kObjectRect, {1, 1, 5, 5}, 0x01, 1);
    AddBox(&Layer(), kObjectRect, {30, 20, 35, 25}, 0x02, 1);
    AddLine(&Layer(), {2, 10}, {8, 10}, 0x03);
    // The rectangle touches the first box and the line at y = 10 but not the box at {30, 20, 35,
    // 25}, so two objects are copied.
    CopyTouchingObjectsToSlot1({0, 0, 10, 12}, &Layer());
    ASSERT_EQ(g_CopiedObjectCount, 2);
    LayerRecord& slot1 = g_LayerTable[1];
    EXPECT_EQ(slot1.objectCount, 2);
    RecolourLastCopiedObjects(&slot1, 0xABCDEF);
    EXPECT_EQ(*ObjectColourWord(slot1.tail), 0xABCDEFu);
    EXPECT_EQ(*ObjectColourWord(slot1.tail->prev), 0xABCDEFu);
    // Both objects in slot 1 are recent copies, so removing them empties its list, while the
    // source layer keeps its three.
    DeleteLastCopiedObjects(&slot1);
    EXPECT_EQ(slot1.tail, slot1.head);
    EXPECT_EQ(Layer().objectCount, 3);
}

// Needs no fixture, as it checks only struct sizes; a member added to one of these records, or
// different padding, would change its stored form.
TEST(FileForms, TheStoredRecordsHaveTheirFileSizes) {
    EXPECT_EQ(sizeof(LayerRecordFile), 200u);
    EXPECT_EQ(sizeof(VectorObjectFile), 52u);
    EXPECT_EQ(sizeof(LineDataFile), 4860u);
    EXPECT_EQ(sizeof(BoxDataFile), 68u);
    EXPECT_EQ(sizeof(CurveDataFile), 128u);
    EXPECT_EQ(sizeof(TextDataFile), 120u);
    EXPECT_EQ(sizeof(GlyphNodeFile), 80u);
}

} // namespace

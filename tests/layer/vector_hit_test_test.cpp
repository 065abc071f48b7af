// Part codes of the hit tests, the pick from the top against the mark from the bottom, and the
// box of the marked objects.
#include "layer_fixture.h"

#include "layer/vector_hit_test.h"
#include "layer/vector_objects.h"

namespace {

// Puts objects straight into the object layer's list and asks the hit tests which part of an
// object lies at a point, with 0 for a miss. The part code comes from one object's geometry and
// transform; picking and marking search the list with it and leave their result in
// g_SelectedObject or in the object's mark. The marks then decide which objects the common box
// takes in. No test here enters Vector Mode or calls a renderer itself.
class VectorHitTest : public LayerTest {
  protected:
    void SetUp() override {
        SetUpImage(200, 150);
        savedTransparent = g_TransparentColour;
        InitObjectLayer(kObjectLayerSlot, "");
        g_ActiveLayer = kObjectLayerSlot;
        layer = &g_LayerTable[kObjectLayerSlot];
    }
    // Stage 3 is a complete curve. The box handed over is empty, so the three points are the only
    // geometry the curve is given.
    VectorObject* AddCurve(Point p0, Point control, Point end) {
        auto* d = static_cast<CurveData*>(AllocOrWarn(sizeof(CurveData), 1));
        d->p0 = p0, d->p1 = control, d->p2 = end;
        d->stage = 3;
        d->penWidth = 1;
        d->colour = 0xFFFFFF;
        return AppendVectorObject(layer, kObjectCurve, d, {0, 0, 0, 0});
    }
    LayerRecord* layer = nullptr;
};

TEST_F(VectorHitTest, PartCodesByObjectType) {
    VectorObject* line = AddLine(layer, {10, 10}, {50, 10}, 0xFFFFFF);
    auto* l = static_cast<LineData*>(line->data);
    // The line starts with two points; the third is written into its array directly, and the count
    // must be raised with it.
    l->points[2] = {50, 50};
    l->pointCount = 3;
    VectorObject* rect = AddBox(layer, kObjectRect, {110, 10, 190, 80}, 0xFFFFFF, 1);
    VectorObject* ellipse = AddBox(layer, kObjectEllipse, {0, 80, 100, 140}, 0xFFFFFF, 0);
    VectorObject* curve = AddCurve({110, 100}, {150, 100}, {190, 100});
    struct Case {
        const char* what;
        VectorObject* object;
        Point p;
        int32_t code;
    };
    // Codes 1 to 4 are the corners in the order top-left, bottom-right, top-right, bottom-left,
    // and 5 is the outline between them. A line point gives 100 plus its index: (52, 48) is two
    // pixels each way from point 2 at (50, 50), hence 102. A near miss still counts, as with (191,
    // 81) for the corner at (190, 80).
    const Case cases[] = {
        {"line: near its third point", line, {52, 48}, 102},
        {"line: on a segment away from points", line, {30, 14}, 10},
        {"line: off every segment", line, {30, 25}, 0},
        {"solid rectangle: near a side", rect, {112, 45}, 5},
        {"solid rectangle: deep inside", rect, {150, 45}, 0},
        {"rectangle: top-left", rect, {110, 10}, 1},
        {"rectangle: bottom-right", rect, {191, 81}, 2},
        {"rectangle: top-right", rect, {188, 8}, 3},
        {"rectangle: bottom-left", rect, {110, 80}, 4},
        {"ellipse: near the top", ellipse, {50, 82}, 5},
        {"ellipse: near the right", ellipse, {96, 110}, 5},
        {"ellipse: its centre", ellipse, {50, 110}, 0},
        {"curve: its start", curve, {111, 101}, 6},
        {"curve: 4 pixels off", curve, {130, 104}, 9},
        {"curve: exactly on it", curve, {130, 100}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestObjectPart(c.p.x, c.p.y, c.object), c.code) << c.what;
}

TEST_F(VectorHitTest, TransformsMapThePointAndASingularOneIsNeverHit) {
    VectorObject* rect = AddBox(layer, kObjectRect, {10, 10, 60, 60}, 0xFFFFFF, 0);
    // The shift by (30, 20) shows the box at (40, 30) to (90, 80). The point (40, 50) maps back to
    // (10, 30), on the left side, hence code 5.
    rect->transform = {1, 0, 0, 1, 30, 20};
    EXPECT_EQ(HitTestObjectPart(40, 30, rect), 1);
    EXPECT_EQ(HitTestObjectPart(10, 10, rect), 0);
    EXPECT_EQ(HitTestObjectPart(40, 50, rect), 5);
    // This matrix sends every point to (40, 30) and has no inverse, so even a test at that very
    // spot must report a miss.
    rect->transform = {0, 0, 0, 0, 40, 30};
    EXPECT_EQ(HitTestObjectPart(40, 30, rect), 0);
    EXPECT_EQ(PickObjectAt(40, 30), 0);
    // After a miss the selection is the list head, which stands for no object, and not null.
    EXPECT_EQ(g_SelectedObject, layer->head);
}

// The two boxes are identical, so only their order in the list can decide. The one appended last
// is on top.
TEST_F(VectorHitTest, PickTakesTheTopmostAndMarkTheFirst) {
    VectorObject* first = AddBox(layer, kObjectRect, {10, 10, 60, 60}, 0xFFFFFF, 0);
    VectorObject* second = AddBox(layer, kObjectRect, {10, 10, 60, 60}, 0xFFFFFF, 0);
    EXPECT_EQ(PickObjectAt(10, 30), 5);
    EXPECT_EQ(g_SelectedObject, second);
    EXPECT_EQ(MarkObjectAt(10, 30), 5);
    EXPECT_EQ(first->marked, 1);
    EXPECT_EQ(second->marked, 0);
    ClearObjectMarks();
    EXPECT_EQ(first->marked, 0);
    // Clearing has to remember which objects were marked, since restoring brings the first one's
    // mark back.
    RestoreObjectMarks();
    EXPECT_EQ(first->marked, 1);
}

TEST_F(VectorHitTest, TheMarkedBoxHoldsTheMarkedObjectsPixels) {
    Rect box;
    GetMarkedObjectsBox(&box);
    // With nothing marked the box is inside out: left and top hold the image size, right and
    // bottom are 0. Callers can tell it by left being greater than right.
    EXPECT_EQ(box, (Rect{200, 150, 0, 0}));
    AddBox(layer, kObjectRect, {10, 20, 60, 70}, 0xFFFFFF, 1)->marked = 1;
    AddBox(layer, kObjectRect, {100, 100, 120, 120}, 0xFFFFFF, 1);
    VectorObject* moved = AddBox(layer, kObjectEllipse, {0, 0, 30, 30}, 0xFFFFFF, 1);
    // The shift carries the ellipse from 0..30 to 150..180 across and 100..130 down, which sets
    // the right and bottom edges expected below. They are allowed one pixel of rounding.
    moved->transform = {1, 0, 0, 1, 150, 100};
    moved->marked = 1;
    GetMarkedObjectsBox(&box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_NEAR(box.right, 180, 1);
    EXPECT_NEAR(box.bottom, 130, 1);
}

} // namespace

// The object twins of the frame commands: which objects are cloned or deleted, and the
// transforms the clones carry.
#include "box_answer.h"
#include "layer_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "frame/clear.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "layer/object_colours.h"
#include "layer/object_transforms.h"
#include "shell/ui_string.h"

#include "platform/module.h"
#include "platform/msgbox.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Runs object commands on small hand-built object layers and checks what the list holds
// afterwards: which objects remain, with which transforms or colours. Clones are appended behind
// the existing objects, so a test skips its originals by count and reads the rest in list order.
// Source rectangles leave out their right and bottom edges while target rectangles include them:
// {0, 0, 10, 10} and {40, 20, 49, 29} are both 10 x 10. The layer table is global, so a loop that
// builds several scenes resets it before each one.
struct Spot {
    int32_t x, y;
    bool operator==(const Spot&) const = default;
};

// Compared exactly, without a tolerance: the moves expected here are small whole numbers, which a
// float holds without rounding.
struct Offset {
    float dx, dy;
    bool operator==(const Offset&) const = default;
};

class ObjectTransformsTest : public LayerTest {
  protected:
    void SetUp() override {
        SetUpImage(100, 60);
        savedTransparent = g_TransparentColour;
        // The generic commands save undo rows and mark the frame plane.
        AllocFramePlane();
        // The undo count is set before the levels are allocated, and TearDown frees the levels
        // before it puts the default back, so both happen under the same count.
        SetUndoCountSetting(1);
        AllocUndoLevels();
        InitObjectLayer(kObjectLayerSlot, "");
    }
    void TearDown() override {
        FreeUndoLevels();
        SetUndoCountSetting(kDefaultUndoCount);
        // The frame rectangle is global, so a frame set by one test must not reach the next.
        g_FrameRect = {-1, -1, -1, -1};
        LayerTest::TearDown();
    }
    LayerRecord& Layer() { return g_LayerTable[kObjectLayerSlot]; }

    // The list head is a sentinel that holds no object, so the walk starts at head->next. The
    // result is a snapshot: take it again after a command that deletes objects, or it may hold
    // stale pointers.
    std::vector<VectorObject*> Objects() {
        std::vector<VectorObject*> all;
        for (VectorObject* o = Layer().head->next; o; o = o->next)
            all.push_back(o);
        return all;
    }
    // The pure moves of the objects after the first `skip`, in list order.
    std::vector<Offset> Moves(size_t skip) {
        std::vector<Offset> moves;
        std::vector<VectorObject*> all = Objects();
        for (size_t i = skip; i < all.size(); ++i) {
            const ObjectTransform& t = all[i]->transform;
            // These checks don't stop the function, so the offset is still recorded and the
            // caller's comparison shows the whole list.
            EXPECT_EQ(t.m11, 1);
            EXPECT_EQ(t.m22, 1);
            moves.push_back({t.dx, t.dy});
        }
        return moves;
    }
    // Applies the matrix as x' = m11 * x + m21 * y + dx and rounds to the nearest pixel. With m11
    // = -1, m21 = 0 and dx = 49, x = 0 gives 49 and x = 9 gives 40.
    static Spot Map(const ObjectTransform& t, double x, double y) {
        return {int32_t(std::lround(t.m11 * x + t.m21 * y + t.dx)),
                int32_t(std::lround(t.m12 * x + t.m22 * y + t.dy))};
    }
    // A character's colour lies as raw bits in the x field of its kGlyphEnd node, hence the memcpy
    // instead of a conversion. The short-circuit lets seen count end nodes alone: for ordinal 1
    // the first end node is skipped with seen 0 and the second matches with seen 1. A text with
    // too few characters yields 0xFFFFFFFF, which none of the tests uses as a colour.
    static uint32_t CharacterColour(const VectorObject* text, int32_t ordinal) {
        int32_t seen = 0;
        for (GlyphNode* n = static_cast<TextData*>(text->data)->chain; n; n = n->next) {
            if (n->kind != kGlyphEnd || seen++ != ordinal) continue;
            uint32_t c;
            std::memcpy(&c, &n->x, sizeof c);
            return c;
        }
        return 0xFFFFFFFF;
    }
    // Counts end nodes as CharacterColour does; an ordinal past the last character changes
    // nothing.
    static void SetCharacterColour(VectorObject* text, int32_t ordinal, uint32_t c) {
        int32_t seen = 0;
        for (GlyphNode* n = static_cast<TextData*>(text->data)->chain; n; n = n->next)
            if (n->kind == kGlyphEnd && seen++ == ordinal) std::memcpy(&n->x, &c, sizeof c);
    }
};

TEST_F(ObjectTransformsTest, ACopyClonesAWholeLineThatOnlyPartlyTouchesTheFrame) {
    VectorObject* line = AddLine(&Layer(), {2, 10}, {60, 10}, 0xFF);
    AddBox(&Layer(), kObjectRect, {70, 40, 80, 50}, 0xFF, 1);
    PutDownCopyObjects({0, 5, 10, 15}, {30, 20, 39, 29}, kObjectLayerSlot);
    std::vector<VectorObject*> all = Objects();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], line);
    // Target corner minus source corner: 30 - 0 = 30 and 20 - 5 = 15.
    EXPECT_EQ(Moves(2), (std::vector<Offset>{{30, 15}}));
    auto* copy = static_cast<LineData*>(all[2]->data);
    // The clone owns a separate data record, so a later change to one line can't reach the other.
    EXPECT_NE(copy, line->data);
    EXPECT_EQ((Spot{copy->points[1].x, copy->points[1].y}),
              (Spot{60, 10})); // the data record is never rewritten
}

TEST_F(ObjectTransformsTest, AMoveLeavesTheClonesAtTheTargetAndDeletesOnlyTheTouchedOriginals) {
    AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, 0xFF, 1);
    VectorObject* away = AddBox(&Layer(), kObjectRect, {70, 40, 80, 50}, 0xFF, 1);
    PutDownMoveObjects({0, 0, 10, 10}, {40, 20, 49, 29}, kObjectLayerSlot);
    std::vector<VectorObject*> all = Objects();
    ASSERT_EQ(all.size(), 2u);
    // The untouched box moves up to first place because the touched original is unlinked, and the
    // clone follows it.
    EXPECT_EQ(all[0], away);
    EXPECT_EQ(Moves(1), (std::vector<Offset>{{40, 20}}));
    // The count and the tail pointer are kept apart from the links, so both have to follow the
    // append and the deletion.
    EXPECT_EQ(Layer().objectCount, 2);
    EXPECT_EQ(Layer().tail, all[1]);
}

// The target spans columns 40 to 49 and rows 20 to 29. Mirrored, source column 0 lands on 49 and
// column 9 on 40; upside down, row 0 lands on 29.
TEST_F(ObjectTransformsTest, TheTurnedPutDownsMapTheSourceCornersOntoTheTarget) {
    struct Case {
        int mirrored, upsideDown;
        Spot topLeftLandsOn;
    } cases[] = {{0, 0, {40, 20}}, {1, 0, {49, 20}}, {0, 1, {40, 29}}, {1, 1, {49, 29}}};
    for (const Case& c : cases) {
        ResetLayerTable();
        InitObjectLayer(kObjectLayerSlot, "");
        AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, 0xFF, 1);
        PutDownObjects({0, 0, 10, 10}, {40, 20, 49, 29}, 0, c.mirrored, c.upsideDown,
                       kObjectLayerSlot);
        ASSERT_EQ(Objects().size(), 2u);
        const ObjectTransform& t = Objects()[1]->transform;
        EXPECT_EQ(Map(t, 0, 0), c.topLeftLandsOn) << c.mirrored << c.upsideDown;
        EXPECT_EQ(t.m11, c.mirrored ? -1 : 1);
        EXPECT_EQ(t.m22, c.upsideDown ? -1 : 1);
    }
}

// The first put-down maps x to 29 - x, which brings the box to columns 23 to 27, inside the second
// source. The second maps that to 49 - (x' - 20) = 69 - x'. Together they give 69 - (29 - x) = 40
// + x, so the scale is 1 again and dx is 40.
TEST_F(ObjectTransformsTest, ASecondMirroredPutDownOfTheCloneRestoresTheOrientation) {
    AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, 0xFF, 1);
    PutDownCopyObjectsMirrored({0, 0, 10, 10}, {20, 0, 29, 9}, kObjectLayerSlot);
    PutDownCopyObjectsMirrored({20, 0, 30, 10}, {40, 0, 49, 9}, kObjectLayerSlot);
    std::vector<VectorObject*> all = Objects();
    ASSERT_EQ(all.size(), 3u); // the clone of the clone; the original lies outside
    const ObjectTransform& t = all[2]->transform;
    EXPECT_EQ(t.m11, 1);
    EXPECT_EQ(t.dx, 40);
}

TEST_F(ObjectTransformsTest, ResizeLandsTheEdgeColumnsOnTheTargetAndKeepsScaleOneForOnePixel) {
    AddLine(&Layer(), {0, 8}, {30, 8}, 0xFF);
    ResizeObjects({0, 0, 10, 10}, {0, 0, 19, 19}, kObjectLayerSlot);
    // The first clone lies near row 8 * 19 / 9, about 17, below this source's rows 5 to 14, so the
    // original line alone is cloned again.
    ResizeObjects({5, 5, 6, 15}, {10, 5, 20, 24}, kObjectLayerSlot);
    std::vector<VectorObject*> all = Objects();
    ASSERT_EQ(all.size(), 3u);
    const ObjectTransform& wide = all[1]->transform;
    EXPECT_EQ(Map(wide, 0, 0), (Spot{0, 0}));
    // Scaling runs between edge pixels, not widths: 10 columns have 9 steps and 20 have 19, so the
    // factor is 19 / 9 and column 9 lands on 19.
    EXPECT_EQ(Map(wide, 9, 9), (Spot{19, 19}));
    const ObjectTransform& thin = all[2]->transform;
    // A source one pixel wide has no steps to divide by, so its horizontal scale stays 1 while the
    // vertical one is still 19 / 9.
    EXPECT_EQ(thin.m11, 1);
    EXPECT_EQ(thin.dx, 0);
    EXPECT_FLOAT_EQ(thin.m22, 19.0f / 9.0f);
}

TEST_F(ObjectTransformsTest, RotateTurnsAboutTheCentreAndMovesItToThePlacingPoint) {
    AddBox(&Layer(), kObjectRect, {2, 2, 8, 8}, 0xFF, 1);
    // Sine 1 and cosine 0 make the quarter turn: the offset (1, 0) from the centre (5, 5) becomes
    // (0, 1), one pixel down from (50, 30).
    RotateObjects({0, 0, 10, 10}, 1.0, 0.0, {5, 5}, {50, 30}, kObjectLayerSlot);
    ASSERT_EQ(Objects().size(), 2u);
    const ObjectTransform& t = Objects()[1]->transform;
    EXPECT_EQ(Map(t, 5, 5), (Spot{50, 30}));
    EXPECT_EQ(Map(t, 6, 5), (Spot{50, 31})); // a quarter turn clockwise on the screen
}

TEST_F(ObjectTransformsTest, RepeatsClonePerTileAndSkipTheSourceTile) {
    struct Case {
        const char* name;
        Rect target;
        int kind; // 0 regular, 1 drop, 2 shift
        // Pixels by which alternate columns (drop) or rows (shift) are displaced.
        int32_t amount;
        std::vector<Offset> moves;
    } cases[] = {
        {"three tiles side by side", {0, 0, 29, 9}, 0, 0, {{10, 0}, {20, 0}}},
        {"tiles up and left", {-20, 0, 9, 9}, 0, 0, {{-10, 0}, {-20, 0}}},
        {"drop", {0, 0, 29, 19}, 1, 5, {{0, 10}, {10, 5}, {20, 0}, {20, 10}}},
        {"drop without amount", {0, 0, 29, 9}, 1, 0, {{10, 0}, {20, 0}}},
        {"shift", {0, 0, 19, 29}, 2, 5, {{10, 0}, {5, 10}, {0, 20}, {10, 20}}},
    };
    for (const Case& c : cases) {
        ResetLayerTable();
        InitObjectLayer(kObjectLayerSlot, "");
        AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, 0xFF, 1);
        AddBox(&Layer(), kObjectRect, {70, 40, 80, 50}, 0xFF, 1); // outside the tile
        const Rect tile = {0, 0, 10, 10};
        if (c.kind == 0) CommitRepeatObjects(tile, c.target, 0, kObjectLayerSlot);
        // Goes column by column. With 5, the middle column starts at row 5 and holds one tile,
        // since a second at row 15 would end at 24, past the target's 19.
        if (c.kind == 1) CommitRepeatObjectsDrop(tile, c.target, c.amount, kObjectLayerSlot);
        // Goes row by row. The middle row starts at column 5 and has room for one tile; the next
        // would end at 24, past 19.
        if (c.kind == 2) CommitRepeatObjectsShift(tile, c.target, c.amount, kObjectLayerSlot);
        EXPECT_EQ(Moves(2), c.moves) << c.name;
    }
}

TEST_F(ObjectTransformsTest, ClearDeletesInsideOutsideOrEverything) {
    struct Case {
        void (*clear)(const Rect&, int32_t);
        // The line crosses the frame's edge and counts as touched: clearing inside deletes it with
        // the framed box, clearing outside keeps both, and clearing everything ignores the
        // rectangle.
        size_t left;
    } cases[] = {{ClearObjectsInsideFrame, 1}, {ClearObjectsOutsideFrame, 2}, {ClearAllObjects, 0}};
    for (const Case& c : cases) {
        ResetLayerTable();
        InitObjectLayer(kObjectLayerSlot, "");
        AddLine(&Layer(), {2, 5}, {60, 5}, 0xFF);
        AddBox(&Layer(), kObjectRect, {4, 20, 8, 25}, 0xFF, 1);
        AddBox(&Layer(), kObjectRect, {70, 40, 80, 50}, 0xFF, 1);
        c.clear({0, 0, 10, 30}, kObjectLayerSlot);
        EXPECT_EQ(Objects().size(), c.left);
        EXPECT_EQ(size_t(Layer().objectCount), c.left);
    }
}

TEST_F(ObjectTransformsTest, ClearInsideFrameInVectorModeTakesTheObjectsWithTheRaster) {
    AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, 0xFF, 1);
    AddBox(&Layer(), kObjectRect, {70, 40, 80, 50}, 0xFF, 1);
    SetFrameRect(0, 0, 10, 10);
    g_WorkMode = kWorkModeVector;
    ClearInsideFrame();
    ASSERT_EQ(Objects().size(), 1u);
    // The survivor is known by its left edge, 70, the box that lay outside the frame.
    EXPECT_EQ(static_cast<BoxData*>(Objects()[0]->data)->box.left, 70);
}

TEST_F(ObjectTransformsTest, PutDownCopyInVectorModeClonesTheFramedObjects) {
    AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, 0xFF, 1);
    SetFrameRect(0, 0, 10, 10);
    g_WorkMode = kWorkModeVector;
    // The call passes the target alone; the source is the frame set above, so the move is (50 - 0,
    // 20 - 0).
    PutDownCopy(50, 20, 59, 29);
    EXPECT_EQ(Moves(1), (std::vector<Offset>{{50, 20}}));
}

TEST_F(ObjectTransformsTest, ColourChangesReachBoxesAndSingleTextCharacters) {
    const uint32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
    VectorObject* box = AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, red, 1);
    VectorObject* text = AddText(&Layer(), 3, red);
    SetCharacterColour(text, 1, blue);
    ReplaceObjectColour({0, 0, 20, 10}, blue, green, kObjectLayerSlot);
    EXPECT_EQ(CharacterColour(text, 0), red);
    EXPECT_EQ(CharacterColour(text, 1), green);
    EXPECT_EQ(CharacterColour(text, 2), red);
    EXPECT_EQ(static_cast<BoxData*>(box->data)->colour, red);

    // Both directions have to happen in one pass. Replacing red by green and then green by red
    // would leave everything red.
    SwapObjectColours({0, 0, 20, 10}, red, green, kObjectLayerSlot);
    EXPECT_EQ(static_cast<BoxData*>(box->data)->colour, green);
    EXPECT_EQ(CharacterColour(text, 0), green);
    EXPECT_EQ(CharacterColour(text, 1), red);

    const uint32_t setOfGreen[] = {0x00FF00}; // 0x00RRGGBB
    // The set is in 0x00RRGGBB order while the replacement is a colour reference; green has the
    // same value in both.
    ReplaceObjectColourSet({0, 0, 20, 10}, 1, setOfGreen, blue, kObjectLayerSlot);
    EXPECT_EQ(static_cast<BoxData*>(box->data)->colour, blue);
    EXPECT_EQ(CharacterColour(text, 0), blue);
    EXPECT_EQ(CharacterColour(text, 1), red);
}

TEST_F(ObjectTransformsTest, ObjectsOutsideTheRectangleKeepTheirColours) {
    VectorObject* away = AddBox(&Layer(), kObjectRect, {70, 40, 80, 50}, 0x0000FF, 1);
    // The box has exactly the colour being replaced, so its position alone keeps it unchanged.
    ReplaceObjectColour({0, 0, 20, 10}, 0x0000FF, 0x00FF00, kObjectLayerSlot);
    EXPECT_EQ(static_cast<BoxData*>(away->data)->colour, 0x0000FFu);
}

TEST_F(ObjectTransformsTest, ConfirmAsksOnlyWhenAnObjectIsConcernedAndNoDeclines) {
    if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    ASSERT_NE(g_hLanguageModule, nullptr);
    AddBox(&Layer(), kObjectRect, {2, 2, 6, 6}, 0xFF, 1);
    s_boxAnswers = 0;
    EXPECT_EQ(ConfirmVectorOperation({50, 30, 60, 40}, &Layer()), 1);
    EXPECT_EQ(s_boxAnswers, 0);
    for (int answer : {IDYES, IDNO}) {
        // The answer is arranged before the call, because the call doesn't return until its box is
        // answered. Yes gives 1 and No gives 0.
        AnswerNextBoxWith(answer);
        EXPECT_EQ(ConfirmVectorOperation({0, 0, 10, 10}, &Layer()), answer == IDYES);
    }
    EXPECT_EQ(s_boxAnswers, 2);
}

} // namespace

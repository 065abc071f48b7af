// Layered Copy and Move: the composite they preview, the commit on every layer with only the
// frame as undo, transparency, overlapping moves and the missing frame.
#include "layered_fixture.h"

#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "frame/copy_move.h"
#include "frame/put_down.h"
#include "layer/layered_copy_move.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"

namespace {

using LayeredCopyMoveTest = LayeredTest;

void StartTool(WindowProc tool) {
    g_ToolProc = tool;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

void MouseAt(uint32_t message, Point p, WPARAM keys = 0) {
    g_ToolProc(g_hDrawArea, message, keys, MakeLParam(p.x, p.y));
}

TEST_F(LayeredCopyMoveTest, LowerLayersLieOnTopAndEmptyOnesLetTheNextShow) {
    PaintLayer(0, {10, 10, 20, 20}, kRed);
    PaintLayer(1, {15, 15, 25, 25}, kBlue);
    PaintLayer(kLayeredBaseSlot, {0, 0, kWidth, 5}, kGreen);
    struct Case {
        Point p;
        Bgr24 expected;
    } cases[] = {{{12, 12}, kRed},
                 {{17, 17}, kRed},
                 {{22, 22}, kBlue},
                 {{2, 2}, kGreen},
                 {{40, 30}, kWhite}};
    for (const Case& c : cases)
        EXPECT_EQ(FromValue(GetLayeredCompositePixel(c.p.x, c.p.y)), c.expected)
            << c.p.x << "," << c.p.y;
    g_LayerTable[0].shown = 0; // a hidden layer gives nothing
    EXPECT_EQ(FromValue(GetLayeredCompositePixel(17, 17)), kBlue);
    g_LayerCount = 0; // no layers: the background everywhere
    EXPECT_EQ(FromValue(GetLayeredCompositePixel(17, 17)), kWhite);
    g_LayerCount = kLayeredSlots;
}

TEST_F(LayeredCopyMoveTest, CopyPreviewsTheCompositeAndPutsEveryLayerDown) {
    PaintLayer(0, {10, 10, 20, 20}, kRed);
    PaintLayer(1, {15, 15, 25, 25}, kBlue);
    g_LayerTable[1].shown = 0; // hidden, but copied all the same
    Frame({10, 10, 25, 25});
    StartTool(LayeredCopyProc);
    ASSERT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_LayeredPlacementActive, 1);
    MouseAt(WM_LBUTTONDOWN, {45, 30}); // before the first placement: nothing
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 25, 25}));
    MouseAt(WM_MOUSEMOVE, {45, 30}); // centre: target (38, 23) .. (52, 37)
    const Rect target = {38, 23, 52, 37};
    EXPECT_EQ(g_CopyTargetRect, target);
    EXPECT_EQ(WindowPixelAt(39, 24), kRed);   // inside the rubber band
    EXPECT_EQ(WindowPixelAt(51, 36), kWhite); // only the hidden layer there
    g_LayerTable[1].shown = 1;
    DrawLayeredCopyMovePreview(g_hDrawArea, target);
    EXPECT_EQ(WindowPixelAt(52, 37), kBlue);
    EXPECT_EQ(WindowPixelAt(44, 29), kRed); // both there: the lower number wins
    g_LayerTable[1].shown = 0;
    MouseAt(WM_LBUTTONDOWN, {45, 30});
    EXPECT_EQ(LayerAt(0, 38, 23), kRed);
    EXPECT_EQ(LayerAt(1, 52, 37), kBlue);
    EXPECT_EQ(LayerAt(1, 38, 23), kEmpty); // the layer's own emptiness is copied too
    EXPECT_EQ(LayerAt(0, 12, 12), kRed);   // a copy keeps the source
    EXPECT_EQ(g_FrameRect, (Rect{38, 23, 53, 38}));
    EXPECT_EQ(g_ActiveLayer, kLayeredBaseSlot);
    EXPECT_EQ(g_PutDownSavesUndo, 1);
    // Only the frame is an undo step: the layers keep the copy.
    SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
    DispatchPendingMessages(100);
    EXPECT_EQ(g_FrameRect.left, 10);
    EXPECT_EQ(LayerAt(0, 38, 23), kRed);
}

TEST_F(LayeredCopyMoveTest, OverlappingMoveKeepsTheContentAndEmptiesTheRest) {
    PaintLayer(0, {10, 10, 20, 20}, kRed);
    Frame({10, 10, 20, 20});
    StartTool(LayeredMoveProc);
    MouseAt(WM_MOUSEMOVE, {19, 15}); // centre: target (14, 10) .. (23, 19)
    MouseAt(WM_LBUTTONDOWN, {19, 15});
    for (int32_t x = 10; x < 24; ++x)
        EXPECT_EQ(LayerAt(0, x, 15), x < 14 ? kEmpty : kRed) << x;
    // The box of the layer follows its content.
    EXPECT_EQ(g_LayerTable[0].bounds, (Rect{14, 10, 24, 20}));
}

TEST_F(LayeredCopyMoveTest, TransparentSourcePixelsLeaveTheTargetAsItWas) {
    g_TransparentColour = MakeColour(0, 255, 0);
    g_TransparencyOn = 1;
    PaintLayer(0, {10, 10, 14, 14}, kGreen);
    PaintLayer(0, {30, 10, 34, 14}, kBlue);
    PaintLayer(1, {30, 10, 34, 14}, kRed);
    Frame({10, 10, 14, 14});
    StartTool(LayeredCopyProc);
    MouseAt(WM_MOUSEMOVE, {32, 12});
    // Layer 0's transparent source shows its own pixel at the target.
    EXPECT_EQ(WindowPixelAt(31, 11), kBlue);
    MouseAt(WM_LBUTTONDOWN, {32, 12});
    EXPECT_EQ(LayerAt(0, 31, 11), kBlue);
    EXPECT_EQ(LayerAt(1, 31, 11), kEmpty); // layer 1's empty source is not transparent
}

// The preview keeps the frame's runs while it floats: an irregular frame shows the composite
// under its holes at every move, and a new frame of the same box in the next session is read
// afresh.
TEST_F(LayeredCopyMoveTest, PreviewFollowsTheFrameShapeAcrossMovesAndSessions) {
    PaintLayer(0, {10, 10, 20, 20}, kRed);
    PaintLayer(kLayeredBaseSlot, {0, 0, kWidth, kHeight}, kGreen);
    auto frameWithHoleAt = [](int32_t hx) {
        Frame({10, 10, 20, 20});
        for (int32_t y = 12; y < 15; ++y)
            g_FramePlane[ImagePixelIndex(hx, y)] &= uint8_t(~kFrameInside);
    };
    auto expectPreview = [](int32_t hx) {
        const Rect& t = g_CopyTargetRect;
        for (int32_t dy = 1; dy < 9; ++dy)
            for (int32_t dx = 1; dx < 9; ++dx) {
                bool hole = dx == hx - 10 && dy >= 2 && dy < 5;
                EXPECT_EQ(WindowPixelAt(t.left + dx, t.top + dy), hole ? kGreen : kRed)
                    << dx << "," << dy;
            }
    };
    frameWithHoleAt(13);
    StartTool(LayeredCopyProc);
    for (Point p : {Point{40, 25}, Point{41, 26}, Point{43, 24}}) {
        MouseAt(WM_MOUSEMOVE, p);
        expectPreview(13);
    }
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    frameWithHoleAt(16);
    StartTool(LayeredCopyProc);
    MouseAt(WM_MOUSEMOVE, {40, 25});
    expectPreview(16);
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
}

TEST_F(LayeredCopyMoveTest, WithoutAFrameTheToolWarnsAndEnds) {
    g_FrameRect = {-1, 0, 0, 0};
    g_ToolState = 0;
    AnswerLayeredBoxes(1);
    StartTool(LayeredMoveProc);
    DispatchPendingMessages(100);
    ASSERT_EQ(s_layeredBoxes.size(), 1u);
    EXPECT_EQ(s_layeredBoxes[0], UiText(1));
    EXPECT_NE(g_ToolState, 1);
}

} // namespace

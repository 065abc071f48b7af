/*
 * Draws with the pencil through mouse and tablet input and reads the outcome from the image,
 * mostly by counting painted pixels across a stroke. Strokes, pen pressure and undo are tested
 * through the window, whereas the line services are called directly: commit, take back and repaint
 * must agree on every pixel. The pen width, line type and tablet state are globals, so the tests
 * set what they need.
 */
#include "../frame/frame_fixture.h"

#include "drawarea/shape_spans.h"
#include "shell/tablet.h"
#include "shell/view_toggles.h"
#include "tools/pen_state.h"
#include "tools/pencil.h"
#include "tools/thick_line.h"

#include <vector>

namespace {

using Pencil = FrameWindowTest;

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

bool Painted(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return p[0] == g_CurrentColour[0] && p[1] == g_CurrentColour[1] && p[2] == g_CurrentColour[2];
}

// Counts over the full height, so a column crossed by several strokes gives their sum; the strokes
// measured with it are kept apart.
int PaintedInColumn(int32_t x) {
    int n = 0;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        n += Painted(x, y);
    return n;
}

TEST_F(Pencil, AStrokeIsOneUndoLevelAndAModifierEndsIt) {
    g_PenWidth = 5;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(PencilProc);
    Mouse(WM_LBUTTONDOWN, {20, 20}, MK_LBUTTON);
    EXPECT_EQ(PaintedInColumn(20), 5); // the dot of the pen width
    Mouse(WM_MOUSEMOVE, {60, 20}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {60, 60}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {60, 60});
    EXPECT_TRUE(Painted(40, 20) && Painted(60, 40));
    std::vector<uint8_t> first = ImageCopy();

    Mouse(WM_LBUTTONDOWN, {100, 100}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {120, 100}, MK_LBUTTON | MK_SHIFT);
    Mouse(WM_MOUSEMOVE, {140, 100}, MK_LBUTTON);
    // The move with Shift paints nothing itself, and the button still being down does not bring
    // the stroke back.
    EXPECT_FALSE(Painted(110, 100) || Painted(130, 100)); // Shift ended the stroke for good
    Mouse(WM_LBUTTONUP, {140, 100});

    // Each stroke has its own level: the first undo removes only the dot at (100, 100), the second
    // the whole first stroke.
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), first);
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Pencil, PenPressureWidensTheStrokeWhileItIsOn) {
    g_PenWidth = 3;
    // The tests need no real tablet: a non-zero handle stands for an open one.
    g_hTablet = 1;
    g_PressureSensitive = 1;
    StartTool(PencilProc);
    Mouse(WM_LBUTTONDOWN, {20, 70}, MK_LBUTTON);
    // The sample goes in before the mouse move, because the move is what turns the pressure into a
    // width.
    ASSERT_TRUE(InjectTablet(area, {100, 70}, 1.0, TabletPointer::Pen, kTabletTip));
    Mouse(WM_MOUSEMOVE, {100, 70}, MK_LBUTTON);
    EXPECT_EQ(g_PrevPressure, 32);
    // Full pressure adds 32 to the pen width, so the stroke ends 35 pixels wide.
    EXPECT_EQ(PaintedInColumn(100), 3 + 32);
    // Halfway along the width lies strictly between 3 and 35: the segment widens gradually from
    // the old pressure to the new one.
    EXPECT_GT(PaintedInColumn(60), 3);
    EXPECT_LT(PaintedInColumn(60), 3 + 32);
    Mouse(WM_LBUTTONUP, {100, 70});
    EXPECT_EQ(g_PrevPressure, 0);

    // Without a new sample the pressure reads 0 and the width falls back; switched off, a
    // stylus sample changes nothing.
    g_PressureSensitive = 0;
    Mouse(WM_LBUTTONDOWN, {140, 20}, MK_LBUTTON);
    ASSERT_TRUE(InjectTablet(area, {140, 120}, 1.0, TabletPointer::Pen, kTabletTip));
    Mouse(WM_MOUSEMOVE, {140, 120}, MK_LBUTTON);
    EXPECT_EQ(g_PrevPressure, 0);
    Mouse(WM_LBUTTONUP, {140, 120});
    // This stroke is upright, so its width is counted along row 40. The first stroke ends near
    // column 117 and stays out of columns 120 to 159.
    int wide = 0;
    for (int32_t x = 120; x < 160; ++x)
        wide += Painted(x, 40);
    EXPECT_EQ(wide, 3);
    SendMessage(area, UM_COMMAND_END, 0, 0);
    g_hTablet = 0;
    g_TabletCursorName[0] = 0;
}

// Commit, take back and repaint of one line touch the same pixels, type 3 included.
TEST_F(Pencil, LineServicesTouchWhatTheCommitPainted) {
    AllocShapeSpans();
    for (int32_t type : {0, 1, 2, 3}) {
        g_LineType = type;
        g_PenWidth = 7;
        // Opens an undo level before the line is drawn, so that the undo at the end of the turn
        // gives the next type a clean image.
        TakeUndoSnapshot(1);
        std::vector<uint8_t> before = ImageCopy();
        CommitLineSegment(area, 20, 30, 170, 110, 1, 1, g_ShapeSpans);
        EXPECT_EQ(g_LineType, type);
        std::vector<uint8_t> painted = ImageCopy();
        EXPECT_NE(painted, before) << type;
        // The width is changed on purpose: take back and repaint must use the 7 they are given and
        // leave the global at 1.
        g_PenWidth = 1;
        // Packs the three bytes in reverse, with byte 2 lowest: {1, 2, 3} becomes 0x010203.
        uint32_t colour = g_CurrentColour[2] | g_CurrentColour[1] << 8 | g_CurrentColour[0] << 16;
        Rect back = TakeBackLineSegment(area, 20, 30, 170, 110, 1, 1, 7, colour, g_ShapeSpans);
        EXPECT_EQ(ImageCopy(), before) << type;
        Rect again = RepaintLineSegment(area, 20, 30, 170, 110, 1, 1, 7, colour, g_ShapeSpans);
        EXPECT_EQ(ImageCopy(), painted) << type;
        // Both services must report the same rectangle, as they touch the same pixels.
        EXPECT_EQ(back, again);
        EXPECT_EQ(g_PenWidth, 1);
        SendMessage(parent, UM_UNDO, 0, 0);
    }
    // The span buffer is shared by all the turns, so it is freed only after the last one.
    FreeShapeSpans();
    g_LineType = 0;
}

} // namespace

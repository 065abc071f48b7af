/*
 * Drives the default tool through injected mouse moves and direct messages, and reads the results
 * back from window pixels and globals. A move draws a cross-hair snapped to the enlarged image
 * pixel and reports the image point. Hiding it must leave no trace. Mouse input is queued, so
 * pending messages are dispatched before anything is checked. The last tests read image colours
 * directly from memory at several bit depths.
 */
#include "../support/window_pixels.h"
#include "tool_fixture.h"

#include "drawarea/default_tool.h"
#include "frame/frame_state.h"
#include "shell/command_records.h"

#include "platform/input.h"

namespace {

using CrossHairTest = ToolWindowTest;

// The pointer and the snapped point are in window coordinates, while origin is the image point at
// the window's top left.
struct SnapCase {
    int32_t level;
    Point origin;
    Point pointer;
    Point snapped;
};

// The white line on row y and column x, the black one below and to the right, the pointer's
// 2 x 2 spot left as it was.
void ExpectCrossHairAt(ToolWindowTest& t, Point s, const Rect& client) {
    // The lines are sampled at the end of the row or column away from the pointer, clear of the
    // gap around it.
    int far = s.x > 10 ? 0 : client.right - 1;
    int low = s.y > 10 ? 0 : client.bottom - 1;
    EXPECT_EQ(WindowPixel(t.area, far, s.y), MakeColour(255, 255, 255));
    EXPECT_EQ(WindowPixel(t.area, far, s.y + 1), MakeColour(0, 0, 0));
    EXPECT_EQ(WindowPixel(t.area, s.x, low), MakeColour(255, 255, 255));
    EXPECT_EQ(WindowPixel(t.area, s.x + 1, low), MakeColour(0, 0, 0));
    // These two points in the gap would be white and black if the lines ran through it. The check
    // relies on the image not having those colours there.
    EXPECT_NE(WindowPixel(t.area, s.x, s.y), MakeColour(255, 255, 255));
    EXPECT_NE(WindowPixel(t.area, s.x + 1, s.y + 1), MakeColour(0, 0, 0));
}

TEST_F(CrossHairTest, FollowsTheMouseSnappedToTheCellAndIsErasedExactly) {
    // Up to level 2 the cross-hair sits on the first pixel of the cell, from level 3 on at its
    // centre. At level 4 cells are 12 wide, so x 37 is in cell 3 and snaps to 3 * 12 + 6 = 42, and
    // y 21 snaps to 12 + 6 = 18.
    const SnapCase cases[] = {
        {0, {0, 0}, {37, 21}, {37, 21}},  {1, {30, 20}, {37, 21}, {37, 21}},
        {2, {10, 5}, {37, 21}, {36, 20}}, {3, {10, 5}, {37, 21}, {38, 22}},
        {4, {10, 5}, {37, 21}, {42, 18}}, {5, {10, 5}, {37, 21}, {30, 30}},
    };
    g_CursorStyle = kCrossCursor;
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.level);
        ShowLevel(c.level, c.origin);
        Rect client;
        GetClientRect(area, &client);
        // A move from a neighbouring point: the layer drops a move that goes nowhere.
        InjectMouse(area, InjectedMouse::Move, 0, {c.pointer.x + 1, c.pointer.y + 1}, 0);
        DispatchPendingMessages(1000);
        InjectMouse(area, InjectedMouse::Move, 0, c.pointer, 0);
        DispatchPendingMessages(1000);
        // The stored position is the raw pointer; snapping applies to the drawn lines alone.
        EXPECT_EQ(g_CrossHairPos.x, c.pointer.x);
        EXPECT_EQ(g_CrossHairPos.y, c.pointer.y);
        ExpectCrossHairAt(*this, c.snapped, client);
        Point image = WindowToImagePoint(area, c.pointer.x, c.pointer.y);
        EXPECT_EQ(g_ToolTestCursorPos, MakeLParam(image.x, image.y));
        HideCrossHair(area);
        ExpectDifferences({0, 0, 0, 0});
    }
}

TEST_F(CrossHairTest, NothingIsErasedBeforeTheFirstDrawingAndArrowsDrawNoLines) {
    ShowLevel(1, {0, 0});
    DcHandle dc = GetWindowDc(area);
    // The marks are on row 0 and column 0, where an erase at position (0, 0) would run. They must
    // survive, because no cross-hair has been drawn yet.
    SetPixelColour(dc, 5, 0, kSpanColour);
    SetPixelColour(dc, 0, 5, kSpanColour);
    ReleaseWindowDc(area, dc);
    g_CursorStyle = kCrossCursor;
    EraseCrossHair(area);
    EXPECT_EQ(WindowPixel(area, 5, 0), kSpanColour);
    EXPECT_EQ(WindowPixel(area, 0, 5), kSpanColour);

    // The arrow style only reports the point.
    ShowLevel(1, {0, 0});
    g_CursorStyle = kArrowCursor;
    // A value no valid point packs to, so a missing report cannot pass as the expected one.
    g_ToolTestCursorPos = -1;
    InjectMouse(area, InjectedMouse::Move, 0, {40, 30}, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolTestCursorPos, MakeLParam(40, 30));
    ExpectDifferences({0, 0, 0, 0});
}

TEST_F(CrossHairTest, DefaultToolAnswersKeysAndLeavesTheRestToTheSystem) {
    EXPECT_EQ(g_DefaultToolProc, &DefaultToolProc);
    EXPECT_EQ(ActionProc(DefaultRecord), &DefaultToolProc);
    EXPECT_EQ(g_ToolProc, &DefaultToolProc);
    // The auto-frame key with the pointer away from the area frames nothing (tests/frame
    // frames with it).
    SetCursorPos({-500, -500});
    EXPECT_EQ(SendMessage(area, UM_TOOL_KEY, 70, 0), 0);
    // A left edge of -1 means that no frame has been set.
    EXPECT_EQ(g_FrameRect.left, -1);
    EXPECT_EQ(SendMessage(area, UM_TOOL_KEY, 'B', 0), 0);
    // Undo is never refused: the step reaches the image.
    EXPECT_EQ(DefaultToolProc(area, UM_UNDO, 0, 0), 0);
    EXPECT_EQ(DefaultToolProc(area, UM_COMMAND_END, 0, 0), 0);
}

TEST_F(CrossHairTest, PixelColourReadsEachDepth) {
    uint8_t* p = g_ImageBits + ImagePixelIndex(3, 4) * kBytesPerPixel;
    // Memory holds blue, green, red, while the returned value has red in its lowest byte. Full red
    // therefore reads as 0x0000FF, and bytes 10, 20, 30 as 0x0A141E.
    p[0] = 0, p[1] = 0, p[2] = 255;
    EXPECT_EQ(GetImagePixelColour(3, 4), 0x0000FFu);
    p[0] = 10, p[1] = 20, p[2] = 30;
    EXPECT_EQ(GetImagePixelColour(3, 4), 0x0A141Eu);

    // The other depths follow the same layout with 2 and 1 bytes a pixel.
    uint16_t saved = g_ImageInfo->header.bitCount;
    // Only the header's depth changes; the buffer stays the same, and the offsets below count rows
    // from the bottom.
    g_ImageInfo->header.bitCount = 16;
    uint8_t* q = g_ImageBits + 2 * ((g_ImageHeight - 1 - 4) * g_ImageWidth + 3);
    // The two bytes form 0x7C00, which sets the five red bits. The value 31 is shifted up by 3 to
    // 248, or 0xF8.
    q[0] = 0x00, q[1] = 0x7C;
    EXPECT_EQ(GetImagePixelColour(3, 4), 0x0000F8u);
    g_ImageInfo->header.bitCount = 8;
    uint8_t* r = g_ImageBits + (g_ImageHeight - 1 - 4) * g_ImageWidth + 3;
    *r = 7;
    uint8_t entry[4] = {1, 2, 3, 0};
    std::copy(entry, entry + 4, g_ImageInfo->colours[7]);
    EXPECT_EQ(GetImagePixelColour(3, 4), 0x010203u);
    // Other code reads the depth from this shared header, so it has to be put back.
    g_ImageInfo->header.bitCount = saved;
}

TEST_F(CrossHairTest, PixelColourOutsideTheImageIsInvalid) {
    // Both axes need their own check: (200, 0) and (-1, 0) could otherwise be turned into the
    // index of a pixel in a neighbouring row.
    const Point outside[] = {{-1, 0}, {0, -1}, {200, 0}, {0, 150}, {199, 150}, {-5, -5}};
    for (Point p : outside)
        EXPECT_EQ(GetImagePixelColour(p.x, p.y), kInvalidColour) << p.x << "," << p.y;
    EXPECT_NE(GetImagePixelColour(199, 149), kInvalidColour);
}

} // namespace

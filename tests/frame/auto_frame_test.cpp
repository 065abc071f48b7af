/*
 * Checks automatic framing, where a click picks a colour and the joined pixels of that colour
 * become the frame. The tests paint small text patterns into the image, start a trace directly, by
 * mouse clicks or by a key message, and compare the frame plane and rectangle with what they
 * expect. The steps of a test share the image, the frame and the message queue, so their order
 * matters.
 */
#include "frame_fixture.h"

#include "frame/auto_frame.h"
#include "frame/previous_frame.h"

#include <vector>

namespace {

// '#' the clicked colour, 'o' and '.' two others; no pixel of the fixture's picture has them.
void PaintArt(const std::vector<const char*>& art, Point at) {
    for (size_t j = 0; j < art.size(); ++j)
        for (size_t i = 0; art[j][i]; ++i) {
            char c = art[j][i];
            // The three colours differ by one step in a single channel, so the expected shapes
            // come out only if the trace tells such close colours apart.
            uint8_t r = c == '#' ? 201 : c == 'o' ? 202 : 203;
            FrameWindowTest::SetPixel(at.x + int32_t(i), at.y + int32_t(j), 7, 255, r);
        }
}

// 'F' marks the pixels expected inside the frame; every other pixel of the image must be out.
void ExpectFramedArt(const std::vector<const char*>& expected, Point at) {
    // A left of -1 means no framed pixel has been met yet. The box is then grown with exclusive
    // right and bottom edges, which ties g_FrameRect to the plane. A failed ASSERT leaves this
    // helper but not the calling test.
    Rect box = {-1, 0, 0, 0};
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            int32_t i = x - at.x, j = y - at.y;
            bool in = j >= 0 && j < int32_t(expected.size()) && i >= 0 &&
                      i < int32_t(std::strlen(expected[size_t(j)])) &&
                      expected[size_t(j)][i] == 'F';
            ASSERT_EQ((g_FramePlane[ImagePixelIndex(x, y)] & kFrameInside) != 0, in)
                << x << "," << y;
            if (!in) continue;
            box = box.left == -1 ? Rect{x, y, x + 1, y + 1}
                                 : Rect{std::min(box.left, x), std::min(box.top, y),
                                        std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    EXPECT_EQ(g_FrameRect, box);
}

struct TraceCase {
    const char* name;
    std::vector<const char*> art;
    Point at;
    Point click; // relative to the art
    std::vector<const char*> framed;
};

using AutoFrame = FrameWindowTest;

TEST_F(AutoFrame, TracerTable) {
    // The ring's hole ends up inside the frame although it has two other colours, while the
    // opening of the U reaches the outside and stays out. Pixels that touch only at a corner are
    // not joined; the stair holds together because its steps share sides.
    const TraceCase cases[] = {
        {"single pixel", {"...", ".#.", "..."}, {20, 20}, {1, 1}, {"...", ".F.", "..."}},
        {"ring clicked right of its hole",
         {"......", ".####.", ".#oo#.", ".#o.#.", ".####.", "......"},
         {30, 30},
         {4, 3},
         {"......", ".FFFF.", ".FFFF.", ".FFFF.", ".FFFF.", "......"}},
        {"U", {"#.#", "#.#", "###"}, {50, 50}, {0, 0}, {"F.F", "F.F", "FFF"}},
        {"corner-touching", {"#.", ".#"}, {60, 60}, {1, 1}, {"..", ".F"}},
        {"on the image edges", {"##.", "##."}, {0, 0}, {0, 1}, {"FF.", "FF."}},
        {"stair", {"#..", "##.", ".##"}, {70, 70}, {0, 0}, {"F..", "FF.", ".FF"}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaintArt(c.art, c.at);
        RefreshImageRect(area, g_VisibleRect);
        AutoFrameAtPoint(c.at.x + c.click.x, c.at.y + c.click.y);
        ExpectFramedArt(c.framed, c.at);
        // Edge marks outline the region; a single pixel carries them all.
        if (std::string(c.name) == "single pixel") {
            EXPECT_EQ(Plane(c.at.x + 1, c.at.y + 1), 0x1F);
        }
    }
}

TEST_F(AutoFrame, FurtherClicksGrowTheRegionAndUndoAndPreviousFrameBringTheOldFrameBack) {
    PaintArt({"##oo..", "##oo.."}, {10, 10});
    AutoFrameAtPoint(100, 100); // some frame to come back to
    Rect before = g_FrameRect;
    StartTool(ExtractColourProc);
    Click({10, 10});
    ExpectFramedArt({"FF", "FF"}, {10, 10});
    // The '.' columns, 14 and 15, touch the 'o' columns and not the '#' ones, so this click frames
    // nothing new, yet its colour is kept. Adding 'o' later bridges the gap and all twelve pixels
    // join.
    Click({15, 10}); // not joined to the seed's region: nothing changes
    ExpectFramedArt({"FF", "FF"}, {10, 10});
    Click({12, 11});
    ExpectFramedArt({"FFFFFF", "FFFFFF"}, {10, 10}); // '.' was added before, now joined
    EXPECT_EQ(SendMessage(area, UM_UNDO, 0, 0), 0);
    ExpectFramedArt({"FFFFFF", "FFFFFF"}, {10, 10}); // refused while the command runs
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    ExpectFramedArt({"FFFFFF", "FFFFFF"}, {10, 10});
    // One undo takes back all the clicks of the finished command. The redo then makes the grown
    // region current again, so that RestorePreviousFrame has a different frame to go back to.
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(g_FrameRect, before);
    EXPECT_EQ(Plane(10, 10) & kFrameInside, 0);
    SendMessage(parent, UM_REDO, 0, 0);
    ASSERT_EQ(RestorePreviousFrame(), 1);
    EXPECT_EQ(g_FrameRect, before);
}

TEST_F(AutoFrame, AnEscQueuedDuringTheTraceRestoresTheFrame) {
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            SetPixel(x, y, 1, 2, 3);
    PostMessage(area, WM_KEYDOWN, VK_ESCAPE, 0);
    AutoFrameAtPoint(50, 50);
    EXPECT_EQ(g_FrameRect.left, -1);
    EXPECT_EQ(Plane(50, 50), 0);
    Message m;
    // Taking the key out of the queue also matters for the next step: left there, it would stop
    // the second trace too.
    EXPECT_TRUE(PeekMessage(&m, area, WM_KEYDOWN, WM_KEYDOWN, true)); // put back for the loop
    // Without Esc the whole image is one region.
    AutoFrameAtPoint(50, 50);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 200, 150}));
}

TEST_F(AutoFrame, KeyAFramesUnderTheCursorOnlyInsideTheDrawingArea) {
    PaintArt({"##", "##"}, {40, 40});
    Point screen = {41, 41};
    ClientToScreen(area, &screen);
    SetCursorPos(screen);
    EXPECT_EQ(SendMessage(area, UM_TOOL_KEY, 70, 0), 0);
    ExpectFramedArt({"FF", "FF"}, {40, 40});
    // Column 170 is still within the image, which is 200 pixels wide, so it is the edge of the
    // drawing area that rules this point out.
    Point outside = {170, 41};
    ClientToScreen(area, &outside);
    SetCursorPos(outside);
    SendMessage(area, UM_TOOL_KEY, 70, 0);
    ExpectFramedArt({"FF", "FF"}, {40, 40});
}

} // namespace

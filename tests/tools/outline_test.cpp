/*
 * Clicks the outline tool into areas of a small painted scene and compares the band it paints with
 * one worked out independently, pixel by pixel. The expected band comes from two predicates, one
 * for the clicked area and one for its border, and from the current pen width. The tests also hold
 * the tool to clearing its marks in the frame plane, to opening no undo level when nothing is
 * painted, and to leaving everything unchanged after Esc.
 */
#include "../frame/frame_fixture.h"

#include "drawarea/undo.h"
#include "tools/outline_tool.h"
#include "tools/pen_state.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Covers columns 60 to 99 and rows 50 to 89, so a click at right + 3 falls on the background at
// column 103.
constexpr Rect kShape = {60, 50, 100, 90}; // right and bottom exclusive
constexpr Rect kIsland = {75, 65, 85, 75};

class Outline : public FrameWindowTest {
  public:
    // The order of painting matters: background, shape and island each cover part of what was
    // painted before.
    void SetUp() override {
        FrameWindowTest::SetUp();
        Paint({0, 0, g_ImageWidth, g_ImageHeight}, 9, 9, 9);
        Paint(kShape, 50, 100, 150);
        Paint(kIsland, 1, 2, 3);
        StartTool(OutlineProc);
    }
    // The command is ended while the window still exists, and the pen width goes back to 1 because
    // it is a global that later tests share.
    void TearDown() override {
        SendMessage(area, UM_COMMAND_END, 0, 0);
        g_PenWidth = 1;
        FrameWindowTest::TearDown();
    }
    static void Paint(const Rect& r, uint8_t b, uint8_t g, uint8_t red) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                SetPixel(x, y, b, g, red);
    }
};

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

bool InRect(const Rect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool Painted(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return p[0] == g_CurrentColour[0] && p[1] == g_CurrentColour[1] && p[2] == g_CurrentColour[2];
}

// The top three bits of a plane byte count as marks; the lower five may hold anything.
bool NoMarks() {
    for (size_t i = 0; i < ImagePixelCount(); ++i)
        if (g_FramePlane[i] & 0xE0) return false;
    return true;
}

// The band as the designer sees it: the area's pixels nearer than the pen width (in rows and
// columns) to a border pixel.
using PixelTest = std::function<bool(int32_t, int32_t)>;
// Searches a square around the pixel for a border pixel. Width 1 gives reach 0, so only border
// pixels themselves are in the band; width 4 gives reach 3, so with the border at column 100 the
// band runs from 100 to 103. Positions off the image are skipped, so the image's own edge never
// counts as border.
bool InBand(int32_t x, int32_t y, const PixelTest& inArea, const PixelTest& onBorder) {
    if (!inArea(x, y)) return false;
    int32_t reach = g_PenWidth - 1;
    for (int32_t j = y - reach; j <= y + reach; ++j)
        for (int32_t i = x - reach; i <= x + reach; ++i)
            if (i >= 0 && j >= 0 && i < g_ImageWidth && j < g_ImageHeight && onBorder(i, j))
                return true;
    return false;
}

// Checks both ways: a missing band pixel and a stray painted one are equally wrong. Only the first
// four are reported one by one, but the count goes on.
void ExpectBand(const PixelTest& inArea, const PixelTest& onBorder) {
    int wrong = 0;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            if (Painted(x, y) != InBand(x, y, inArea, onBorder) && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " painted " << Painted(x, y);
    EXPECT_EQ(wrong, 0);
}

bool InShape(int32_t x, int32_t y) {
    return InRect(kShape, x, y);
}

// A background pixel beside the shape: one of its four neighbours lies in the shape.
bool BesideShape(int32_t x, int32_t y) {
    if (InShape(x, y)) return false;
    return InShape(x - 1, y) || InShape(x + 1, y) || InShape(x, y - 1) || InShape(x, y + 1);
}

// The limits are exclusive, so the last column of the shape is right - 1, which is 99.
bool OnShapeEdge(int32_t x, int32_t y) {
    return InShape(x, y) &&
           (x == kShape.left || x == kShape.right - 1 || y == kShape.top || y == kShape.bottom - 1);
}

TEST_F(Outline, BesideAMotifTheBandRingsItOutsideAndTheImageBorderGetsNone) {
    for (int32_t width : {1, 4}) {
        // The band of the previous width would split the background into differently coloured
        // areas, so the scene is painted afresh for each width.
        Paint({0, 0, g_ImageWidth, g_ImageHeight}, 9, 9, 9);
        Paint(kShape, 50, 100, 150);
        g_PenWidth = width;
        Click({kShape.right + 3, 70});
        ExpectBand([](int32_t x, int32_t y) { return !InShape(x, y); }, BesideShape);
        EXPECT_TRUE(NoMarks());
    }
}

TEST_F(Outline, InsideAShapeTheBandFollowsItsBorderAndAnIslandGetsNone) {
    for (int32_t width : {1, 3}) {
        Paint(kShape, 50, 100, 150);
        g_PenWidth = width;
        Click({kShape.left + 12, 60});
        ExpectBand([](int32_t x, int32_t y) { return InShape(x, y) && !InRect(kIsland, x, y); },
                   OnShapeEdge);
        EXPECT_TRUE(NoMarks());
    }
}

TEST_F(Outline, ARegionMarkInsideTheAreaCountsAsBorderAndIsCleared) {
    g_PenWidth = 2;
    // With width 2 the reach is 1, so a single marked pixel gives a painted block of 3 by 3, and
    // column 22 stays as it was.
    g_FramePlane[ImagePixelIndex(20, 20)] |= kOutlineBorderMark;
    Click({kShape.right + 3, 70});
    for (int32_t y = 19; y <= 21; ++y)
        for (int32_t x = 19; x <= 21; ++x)
            EXPECT_TRUE(Painted(x, y)) << x << "," << y;
    EXPECT_FALSE(Painted(22, 20));
    EXPECT_TRUE(NoMarks());
}

TEST_F(Outline, TheCurrentColourOrAPointBesideTheImageDoesNothingAndOpensNoLevel) {
    // Gives the current colour the shape's own values, so a click inside the shape has nothing to
    // change.
    g_CurrentColour[0] = 50, g_CurrentColour[1] = 100, g_CurrentColour[2] = 150;
    std::vector<uint8_t> before = ImageCopy();
    int32_t current = g_UndoCurrent;
    Click({kShape.left + 2, 60});
    // This point lies left of the image and the next one below its last row.
    Click({-4, 30});
    Click({30, g_ImageHeight + 2});
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_UndoCurrent, current);
    EXPECT_TRUE(NoMarks());
}

TEST_F(Outline, EscLeavesImageAndPlaneAsTheyWereAndOneUndoTakesAClickBack) {
    g_PenWidth = 3;
    std::vector<uint8_t> before = ImageCopy();
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    // Esc is posted before the click so that it already waits in the queue when the tool starts to
    // work.
    PostMessage(area, WM_KEYDOWN, VK_ESCAPE, 0);
    Click({kShape.right + 3, 70});
    Message m;
    // Removes any key message still queued; a leftover Esc could cancel the second click as well.
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(std::vector<uint8_t>(g_FramePlane, g_FramePlane + ImagePixelCount()), plane);
    Click({kShape.right + 3, 70});
    EXPECT_NE(ImageCopy(), before);
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
}

} // namespace

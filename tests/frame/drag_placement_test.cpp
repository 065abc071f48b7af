#include "../support/window_pixels.h"
#include "frame/drag_placement.h"

#include "frame_fixture.h"

namespace {

struct HangCase {
    int32_t x, y, point, w, h;
    Rect expected;
};

// A 200 x 150 image.
const HangCase kHangCases[] = {
    {100, 75, 0, 100, 60, {50, 45, 149, 104}},
    {100, 75, 1, 100, 60, {100, 16, 199, 75}},
    {100, 75, 2, 100, 60, {1, 16, 100, 75}},
    {100, 75, 3, 100, 60, {1, 75, 100, 134}},
    {100, 75, 4, 100, 60, {100, 75, 199, 134}},
    {10, 10, 0, 100, 60, {0, 0, 99, 59}},
    {190, 140, 4, 100, 60, {100, 90, 199, 149}},
    {10, 40, 0, 5, 3, {8, 39, 12, 41}},
    {0, 0, 2, 5, 3, {0, 0, 4, 2}},
    {199, 149, 0, 199, 149, {1, 1, 199, 149}},
    {0, 0, 0, 199, 149, {0, 0, 198, 148}},
};

TEST_F(FrameWindowTest, RectanglesHangFromTheDragPointInsideTheImage) {
    for (const HangCase& c : kHangCases) {
        Rect r = HangRectAtDragPoint(c.x, c.y, c.point, c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.x << "," << c.y << " point " << c.point;
    }
    g_FrameRect = {10, 10, 15, 13};
    EXPECT_EQ(PlaceRectAtDragPoint(10, 40, 0), (Rect{8, 39, 12, 41}));
    g_FrameRect = {-1, 0, 0, 0};
}

class RestoreTest : public FrameWindowTest {
  public:
    // Paints the window area of image rectangle r (inclusive) at level 1 or 2 over the view.
    void Paint(const Rect& r, int32_t cell) {
        DcHandle dc = GetWindowDc(area);
        BrushHandle brush = CreateSolidBrush(MakeColour(1, 2, 3));
        FillRect(dc, {r.left * cell, r.top * cell, (r.right + 1) * cell, (r.bottom + 1) * cell},
                 brush);
        DeleteObject(brush);
        ReleaseWindowDc(area, dc);
    }
};

struct StripCase {
    int32_t level;
    Rect old, next;
    Rect left; // window pixels still painted afterwards
};

const StripCase kStripCases[] = {
    // One column to the right: only the old first column is restored.
    {1, {10, 10, 29, 29}, {11, 10, 30, 29}, {11, 10, 30, 30}},
    // Down and left by two.
    {1, {10, 10, 29, 29}, {8, 12, 27, 31}, {10, 12, 28, 30}},
    // A covering new rectangle restores nothing; an absent one everything.
    {1, {10, 10, 29, 29}, {5, 5, 40, 40}, {10, 10, 30, 30}},
    {1, {10, 10, 29, 29}, {-1, 0, 0, 0}, {0, 0, 0, 0}},
    // Apart: the whole old rectangle.
    {1, {10, 10, 19, 19}, {50, 50, 59, 59}, {0, 0, 0, 0}},
    // At level 2 a one-pixel shift is two window columns.
    {2, {10, 10, 29, 29}, {11, 10, 30, 29}, {22, 20, 60, 60}},
};

TEST_F(RestoreTest, OnlyTheUncoveredStripsComeBackFromTheBackBuffer) {
    for (const StripCase& c : kStripCases) {
        ShowLevel(c.level, {0, 0});
        ASSERT_EQ(BackBufferDifferences(area), (Rect{0, 0, 0, 0}));
        Paint(c.old, c.level);
        RestoreScreenUnderRect(area, c.old.left, c.old.top, c.old.right, c.old.bottom, c.next.left,
                               c.next.top, c.next.right, c.next.bottom);
        EXPECT_EQ(BackBufferDifferences(area), c.left)
            << "level " << c.level << " new left " << c.next.left;
    }
}

TEST_F(RestoreTest, RectanglesOutsideTheViewRestoreNothing) {
    ShowLevel(1, {0, 0});
    Paint({0, 0, 4, 4}, 1);
    // The view shows columns 0 to 159: an old rectangle beyond it is absent.
    RestoreScreenUnderRect(area, 170, 0, 180, 4, -1, 0, 0, 0);
    EXPECT_EQ(BackBufferDifferences(area), (Rect{0, 0, 5, 5}));
    RestoreScreenUnderRect(area, -1, 0, 4, 4, -1, 0, 0, 0);
    EXPECT_EQ(BackBufferDifferences(area), (Rect{0, 0, 5, 5}));
}

TEST_F(RestoreTest, TheFitViewRestoresTheWindowPixelsOfTheRectangle) {
    ShowLevel(0, {0, 0});
    DcHandle dc = GetWindowDc(area);
    BrushHandle brush = CreateSolidBrush(MakeColour(1, 2, 3));
    FillRect(dc, {0, 0, 160, 120}, brush);
    DeleteObject(brush);
    ReleaseWindowDc(area, dc);
    RestoreScreenUnderRect(area, 0, 0, 199, 149, -1, 0, 0, 0);
    EXPECT_EQ(BackBufferDifferences(area), (Rect{0, 0, 0, 0}));
}

} // namespace

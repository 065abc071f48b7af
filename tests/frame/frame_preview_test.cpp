#include "../support/window_pixels.h"
#include "frame_fixture.h"

#include "frame/frame_preview.h"
#include "frame/put_down.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

class FramePreview : public FrameWindowTest {
  public:
    void SetUp() override { SetUpImage(12, 12, 3); }
};

using Preview = void (*)(WindowHandle, int32_t, int32_t, int32_t, int32_t);
using PutDownRoutine = void (*)(int32_t, int32_t, int32_t, int32_t);
constexpr std::array<Preview, 4> kPreviews = {DrawFloatingFrame, DrawFloatingFrameMirrored,
                                              DrawFloatingFrameUpsideDown,
                                              DrawFloatingFrameUpsideDownMirrored};
constexpr std::array<PutDownRoutine, 4> kCopies = {
    PutDownCopy, PutDownCopyMirrored, PutDownCopyUpsideDown, PutDownCopyUpsideDownMirrored};

Colour ImageColour(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return MakeColour(p[2], p[1], p[0]);
}

struct ViewCase {
    int32_t level;
    int32_t grid;
    int32_t cell;
};

// The preview shows what the put-down then writes, at every zoom level with a block per pixel,
// also where the view cuts the target (level 5 shows 8 x 6 image pixels).
TEST_F(FramePreview, ShowsWhatThePutDownWritesAnchoredToTheWholeTarget) {
    g_CopyBlendPercent = 50;
    const Rect target = {4, 3, 9, 8};
    for (ViewCase view : {ViewCase{1, 0, 1}, ViewCase{4, 1, 12}, ViewCase{5, 0, 20}})
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(testing::Message() << "level " << view.level << " turn " << turn);
            MarkFrameBorder(1, 1, 6, 6);
            g_FramePlane[ImagePixelIndex(2, 2)] = 0; // outside an irregular shape
            g_FrameRect = {1, 1, 6, 6};
            ShowLevel(view.level, {0, 0}, view.grid);
            kPreviews[turn](area, target.left, target.top, target.right - 1, target.bottom - 1);
            std::vector<Colour> shown;
            int32_t mid = view.grid ? 6 : view.cell / 2;
            // A small image stands centred in the view, its origin left of and above the window's.
            Point origin = {g_VisibleRect.left, g_VisibleRect.top};
            auto at = [&](int32_t x, int32_t y, int32_t d) {
                return Point{(x - origin.x) * view.cell + d, (y - origin.y) * view.cell + d};
            };
            for (int32_t y = target.top; y < target.bottom; ++y)
                for (int32_t x = target.left; x < target.right; ++x)
                    shown.push_back(WindowPixel(area, at(x, y, mid).x, at(x, y, mid).y));
            if (view.grid) {
                Point corner = at(target.left, target.top, 0);
                EXPECT_EQ(WindowPixel(area, corner.x, corner.y), MakeColour(128, 128, 128));
                EXPECT_EQ(WindowPixel(area, corner.x + 1, corner.y + 1), MakeColour(0, 0, 0));
            }
            kCopies[turn](target.left, target.top, target.right - 1, target.bottom - 1);
            size_t i = 0;
            for (int32_t y = target.top; y < target.bottom; ++y)
                for (int32_t x = target.left; x < target.right; ++x, ++i) {
                    if (at(x, y, 0).x >= 160 || at(x, y, 0).y >= 120) continue;
                    ASSERT_EQ(shown[i], ImageColour(x, y)) << x << "," << y;
                }
            SendMessage(parent, UM_UNDO, 0, 0);
        }
    g_CopyBlendPercent = 0;
}

// At one to one the rows go straight onto the window's surface: a target cut by the image's
// edges on either side, or whole, shows each pixel's floating colour blended over the drawing
// where it floats, in every turn, and no other window pixel changes.
TEST_F(FramePreview, AtOneToOneTheCutTargetShowsTheBlendAndNothingElseChanges) {
    g_CopyBlendPercent = 37;
    const Rect frame = {1, 1, 6, 6};
    for (Rect target : {Rect{-3, -2, 2, 3}, Rect{8, 9, 13, 14}, Rect{4, 3, 9, 8}})
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(testing::Message()
                         << "target " << target.left << "," << target.top << " turn " << turn);
            MarkFrameBorder(frame.left, frame.top, frame.right, frame.bottom);
            g_FramePlane[ImagePixelIndex(2, 2)] = 0; // outside an irregular shape
            g_FrameRect = frame;
            ShowLevel(1, {0, 0});
            // The image and a margin round it, in image coordinates.
            auto shownAt = [&](int32_t ix, int32_t iy) {
                return WindowPixel(area, ix - g_VisibleRect.left, iy - g_VisibleRect.top);
            };
            std::vector<Colour> before;
            for (int32_t iy = -4; iy < 16; ++iy)
                for (int32_t ix = -4; ix < 16; ++ix)
                    before.push_back(shownAt(ix, iy));
            kPreviews[turn](area, target.left, target.top, target.right - 1, target.bottom - 1);
            size_t i = 0;
            for (int32_t iy = -4; iy < 16; ++iy)
                for (int32_t ix = -4; ix < 16; ++ix, ++i) {
                    Colour want = before[i];
                    if (ix >= std::max(target.left, 0) && ix < std::min(target.right, 12) &&
                        iy >= std::max(target.top, 0) && iy < std::min(target.bottom, 12)) {
                        int32_t dx = ix - target.left, dy = iy - target.top;
                        int32_t sx = turn & 1 ? frame.right - 1 - dx : frame.left + dx;
                        int32_t sy = turn & 2 ? frame.bottom - 1 - dy : frame.top + dy;
                        want = ImageColour(ix, iy);
                        if (g_FramePlane[ImagePixelIndex(sx, sy)] & kFrameInside)
                            want = BlendRgbPercent(ImageColour(sx, sy), want, 37);
                    }
                    ASSERT_EQ(shownAt(ix, iy), want) << ix << "," << iy;
                }
        }
    g_CopyBlendPercent = 0;
}

TEST_F(FramePreview, NoTargetOrNoFrameDrawsNothing) {
    MarkFrameBorder(1, 1, 6, 6);
    g_FrameRect = {1, 1, 6, 6};
    Colour before = WindowPixel(area, 5, 5);
    DrawFloatingFrame(area, -1, 0, 4, 4);
    EXPECT_EQ(WindowPixel(area, 5, 5), before);
    g_FrameRect.left = -1;
    DrawFloatingFrame(area, 5, 5, 9, 9);
    EXPECT_EQ(WindowPixel(area, 5, 5), before);
}

// The fit view samples the drawing: the preview shows, pixel for pixel, what the view shows of
// the put-down afterwards (inside the target, whose edges the frame outline then covers).
TEST_F(FrameWindowTest, TheFitViewPreviewShowsWhatThePutDownWrites) {
    const Rect target = {100, 60, 150, 100};
    g_CopyBlendPercent = 37;
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        MarkFrameBorder(10, 10, 60, 50);
        g_FramePlane[ImagePixelIndex(30, 20)] = 0; // outside an irregular shape
        g_FrameRect = {10, 10, 60, 50};
        ShowLevel(0, {0, 0});
        kPreviews[turn](area, target.left, target.top, target.right - 1, target.bottom - 1);
        std::vector<Point> inside;
        std::vector<Colour> shown;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                Point p = WindowToImagePoint(area, x, y);
                if (p.x < target.left + 2 || p.x >= target.right - 2 || p.y < target.top + 2 ||
                    p.y >= target.bottom - 2)
                    continue;
                inside.push_back({x, y});
                shown.push_back(WindowPixel(area, x, y));
            }
        ASSERT_GT(inside.size(), 1000u);
        kCopies[turn](target.left, target.top, target.right - 1, target.bottom - 1);
        ShowLevel(0, {0, 0});
        for (size_t i = 0; i < inside.size(); ++i)
            ASSERT_EQ(WindowPixel(area, inside[i].x, inside[i].y), shown[i])
                << inside[i].x << "," << inside[i].y;
        SendMessage(parent, UM_UNDO, 0, 0);
    }
    g_CopyBlendPercent = 0;
}

} // namespace

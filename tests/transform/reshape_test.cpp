// Reshape: the corner helpers, the apply's mapping and frame, the outline marks, and the tool
// through the main window.
#include "../drawarea/fixture.h"
#include "../support/point_by_point_quad_map.h"
#include "../support/window_pixels.h"
#include "../tools/tools_window_fixture.h"

#include "drawarea/overlay.h"
#include "frame/frame_settings.h"
#include "shell/command_start.h"
#include "shell/normal_command_set.h"
#include "transform/reshape_state.h"
#include "transform/reshape_tool.h"

#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/paint.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Corners 1 and 2 lie 40 apart, so (40, 20) is as near to both.
constexpr Rect kFrame = {20, 20, 61, 50};

struct Reshape : ToolWindowTest {
    std::vector<uint8_t> start;
    void SetUp() override {
        ToolWindowTest::SetUp();
        std::memset(g_FramePlane, 0, ImagePixelCount());
        SetFrameRect(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
        MarkFrameBorder(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
        start = ImageCopy();
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        g_FrameRect = {-1, 0, 0, 0};
    }
    // Through its record on the second card, as its button starts it.
    static void StartReshape() {
        StartCommandRecord(g_hCommandArea, &NormalCard2[16]);
        DispatchPendingMessages(1000);
    }
    static void Drag(Point from, Point to) {
        Click(from);
        Mouse(WM_MOUSEMOVE, to);
        Click(to);
        DispatchPendingMessages(1000);
    }
    static int Marked(uint8_t bits) {
        int n = 0;
        for (size_t i = 0; i < size_t(g_ImageWidth) * g_ImageHeight; ++i)
            n += (g_FramePlane[i] & bits) != 0;
        return n;
    }
    static bool FrameIs(Rect r) {
        return g_FrameRect.left == r.left && g_FrameRect.top == r.top &&
               g_FrameRect.right == r.right && g_FrameRect.bottom == r.bottom;
    }
    // The traced frame lies between the two: pixels at a sharp corner may find no source.
    static bool FrameBetween(Rect inner, Rect outer) {
        const Rect& f = g_FrameRect;
        return f.left <= inner.left && f.top <= inner.top && f.right >= inner.right &&
               f.bottom >= inner.bottom && f.left >= outer.left && f.top >= outer.top &&
               f.right <= outer.right && f.bottom <= outer.bottom;
    }
    // The pixels inside the frame equal those of `image`.
    static bool RegionPixelsAre(const std::vector<uint8_t>& image) {
        std::vector<uint8_t> now = ImageCopy();
        for (size_t i = 0; i < size_t(g_ImageWidth) * g_ImageHeight; ++i)
            if ((g_FramePlane[i] & kFrameInside) && std::memcmp(&now[i * 3], &image[i * 3], 3))
                return false;
        return true;
    }
    // Every pixel of the rectangle inside the frame, none outside it.
    static bool RegionIs(Rect r) {
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                if (bool(g_FramePlane[ImagePixelIndex(x, y)] & kFrameInside) !=
                    (x >= r.left && x < r.right && y >= r.top && y < r.bottom))
                    return false;
        return true;
    }
};

TEST_F(Reshape, StartShowsTheFrameAsFourMarkedEdges) {
    StartReshape();
    ASSERT_EQ(g_ToolProc, ReshapeProc);
    EXPECT_EQ(g_OverlayMode, 2);
    EXPECT_EQ(ReshapeSubCommands[kNormalReshapeRecord].state, 1);
    EXPECT_EQ(ReshapeSubCommands[kReshapeHorizontalRecord].state, 1);
    EXPECT_EQ(ReshapeOriginalQuad[0].x, kFrame.left);
    EXPECT_EQ(ReshapeOriginalQuad[0].y, kFrame.bottom - 1);
    EXPECT_EQ(ReshapeOriginalQuad[2].x, kFrame.right - 1);
    EXPECT_EQ(ReshapeOriginalQuad[2].y, kFrame.top);
    EXPECT_EQ(Marked(0x20), 2 * 41 + 2 * 30 - 4);
    Colour c = g_FrameColour;
    EXPECT_EQ(g_FrameRegionColour, int32_t((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF)));
}

TEST_F(Reshape, NearestCornerAndPartners) {
    StartReshape();
    // Far outside still picks; a tie keeps the lower index.
    EXPECT_EQ(NearestReshapeCorner(0, 299), 0);
    EXPECT_EQ(NearestReshapeCorner(399, 0), 2);
    EXPECT_EQ(NearestReshapeCorner(20, 34), 1); // 15 from corner 0, 14 from corner 1
    EXPECT_EQ(NearestReshapeCorner(20, 35), 0);
    EXPECT_EQ(NearestReshapeCorner(40, 20), 1);
    // Horizontal: 0 pairs with 3. Parallel keeps the offset, Trapezoidal takes the opposite.
    Point p = ParallelPartnerCorner(0, 25, 49);
    EXPECT_TRUE(Same(p, {65, 49}));
    p = TrapezoidPartnerCorner(0, 25, 49);
    EXPECT_TRUE(Same(p, {55, 49}));
    EXPECT_EQ(ParallelPartnerCorner(0, 370, 49).x, -1);
    EXPECT_EQ(TrapezoidPartnerCorner(0, 100, 49).x, -1);
    // Vertical: 0 pairs with 1.
    ReshapeVerticalCmd();
    p = ParallelPartnerCorner(0, 20, 45);
    EXPECT_TRUE(Same(p, {20, 16}));
    p = TrapezoidPartnerCorner(0, 20, 45);
    EXPECT_TRUE(Same(p, {20, 24}));
    EXPECT_EQ(ParallelPartnerCorner(0, 20, 10).y, -1);
}

TEST_F(Reshape, OutAndBackMapsTheStartRectangleOntoItself) {
    StartReshape();
    Drag({20, 49}, {5, 70});
    EXPECT_TRUE(Same(ReshapeQuad[0], {5, 70}));
    EXPECT_EQ(Marked(0xC0), 0);
    EXPECT_TRUE(FrameIs({5, 20, 61, 71}));
    Drag({6, 69}, {20, 49});
    EXPECT_TRUE(FrameIs(kFrame));
    EXPECT_TRUE(RegionIs(kFrame));
    EXPECT_TRUE(RegionPixelsAre(start));
    EXPECT_EQ(Marked(0xC0), 0);
}

TEST_F(Reshape, CornersStayInsideTheImage) {
    StartReshape();
    Drag({60, 20}, {2000, -500});
    EXPECT_TRUE(Same(ReshapeQuad[2], {399, 0}));
    EXPECT_TRUE(FrameBetween({20, 10, 380, 50}, {20, 0, 400, 50}));
    // In a pair mode a partner beyond the image refuses the position.
    ParallelReshapeCmd();
    Click({20, 49});
    Mouse(WM_MOUSEMOVE, {25, 49});
    Mouse(WM_MOUSEMOVE, {1000, 49});
    EXPECT_TRUE(Same(g_ReshapeDragPoint[0], {25, 49}));
    Click({1000, 49});
    EXPECT_TRUE(Same(ReshapeQuad[0], {25, 49}));
    EXPECT_TRUE(Same(ReshapeQuad[3], {65, 49}));
}

TEST_F(Reshape, AModeChangeDuringADragKeepsOneClosedOutline) {
    StartReshape();
    Click({20, 49});
    Mouse(WM_MOUSEMOVE, {10, 60});
    TrapezoidalReshapeCmd();
    ReshapeVerticalCmd();
    Mouse(WM_MOUSEMOVE, {20, 45});
    Click({20, 45});
    EXPECT_TRUE(Same(ReshapeQuad[0], {20, 45}));
    EXPECT_TRUE(Same(ReshapeQuad[1], {20, 24}));
    EXPECT_TRUE(FrameIs(kFrame));
    EXPECT_EQ(Marked(0xC0), 0);
    // Back to Normal before the move: the drag is corner 0's alone.
    Click({20, 45});
    NormalReshapeCmd();
    Mouse(WM_MOUSEMOVE, {15, 55});
    Click({15, 55});
    EXPECT_TRUE(Same(ReshapeQuad[1], {20, 24}));
    EXPECT_TRUE(FrameBetween({17, 20, 61, 53}, {15, 20, 61, 56}));
}

TEST_F(Reshape, ABowTieEndsAndFramesWhatWasWritten) {
    StartReshape();
    Drag({20, 49}, {100, 49});
    EXPECT_NE(g_FrameRect.left, -1);
    EXPECT_EQ(Marked(0xC0), 0);
    Drag({20, 20}, {100, 100});
    EXPECT_EQ(g_ToolState, 1);
}

TEST_F(Reshape, UndoTogglesTheLastTwoShapesAndAfterEscOneUndoTakesAllBack) {
    StartReshape();
    // Before any move Undo does nothing and still keeps the generic undo away.
    EXPECT_EQ(SendMessage(g_hDrawArea, UM_UNDO, 0, 0), 0);
    EXPECT_EQ(ImageCopy(), start);
    Drag({20, 49}, {10, 60});
    std::vector<uint8_t> first = ImageCopy();
    Drag({60, 20}, {70, 10});
    std::vector<uint8_t> second = ImageCopy();
    Rect secondFrame = g_FrameRect;
    // Each shape is mapped again from the start copy, so its pixels come back as they were.
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_TRUE(RegionPixelsAre(first));
    EXPECT_TRUE(FrameIs({10, 20, 61, 61}));
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_TRUE(RegionPixelsAre(second));
    EXPECT_TRUE(FrameIs(secondFrame));
    // Esc, then one generic Undo.
    SendMessage(main, UM_COMMAND_END, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_OverlayMode, 1);
    EXPECT_EQ(ReshapeSourceCopy, nullptr);
    EXPECT_EQ(Marked(0xE0), 0);
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(ImageCopy(), start);
    EXPECT_TRUE(RegionIs(kFrame));
}

TEST_F(Reshape, AShapeThatMapsNothingBeepsAndLeavesTheStartAsItWas) {
    // One pixel wide and kept on its line: the shape has no area to map through.
    const Rect line = {30, 20, 31, 40};
    std::memset(g_FramePlane, 0, ImagePixelCount());
    SetFrameRect(line.left, line.top, line.right, line.bottom);
    MarkFrameBorder(line.left, line.top, line.right, line.bottom);
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    StartReshape();
    int beeps = BeepCount();
    Drag({30, 39}, {30, 45});
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(ImageCopy(), start);
    EXPECT_TRUE(FrameIs(line));
    EXPECT_EQ(ReshapePreviousQuad[0].x, -1);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(std::vector<uint8_t>(g_FramePlane, g_FramePlane + ImagePixelCount()), plane);
}

// The pixels inside the frame that do not show the start pixel which the point-by-point
// construction names for them, from the start rectangle to the current shape; *mapped counts
// those it names one for.
int PixelsOffTheirSource(int* mapped) {
    PointD from[4], to[4];
    for (int i = 0; i < 4; ++i) {
        from[i] = {double(ReshapeOriginalQuad[i].x), double(ReshapeOriginalQuad[i].y)};
        to[i] = {double(ReshapeQuad[i].x), double(ReshapeQuad[i].y)};
    }
    int off = 0;
    *mapped = 0;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            size_t at = ImagePixelIndex(x, y);
            if (!(g_FramePlane[at] & kFrameInside)) continue;
            PointD p = {double(x), double(y)};
            // Some pixels of the traced outline have no source and keep what they showed.
            if (!point_by_point::MapQuadPointToRect(from, to, &p)) continue;
            double sx = std::floor(p.x + 0.5), sy = std::floor(p.y + 0.5);
            if (!(sx >= 0 && sy >= 0 && sx < g_ImageWidth && sy < g_ImageHeight)) {
                ++off;
                continue;
            }
            size_t source = ImagePixelIndex(int32_t(sx), int32_t(sy)) * kBytesPerPixel;
            ++*mapped;
            off += std::memcmp(g_ImageBits + at * kBytesPerPixel, ReshapeSourceCopy + source,
                               kBytesPerPixel) != 0;
        }
    return off;
}

// Frames with a hole, some on the image's edges, each reshaped once from its start: a corner
// dragged anywhere (beyond the image it stops on the edge) or onto the line between its
// neighbours, alone or with its partner. Every written pixel comes from where the construction
// worked out point by point says; all pixels differ, so a source one off shows.
TEST_F(Reshape, EveryWrittenPixelShowsTheSourceThePointByPointMapNames) {
    std::mt19937 random(86);
    auto any = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    for (int n = 0; n < 24; ++n) {
        Rect r = {any(0, 300), any(0, 200), 0, 0};
        r.right = n % 4 == 0 ? g_ImageWidth : any(r.left + 2, g_ImageWidth);
        r.bottom = n % 4 == 1 ? g_ImageHeight : any(r.top + 2, g_ImageHeight);
        if (n % 4 == 2) r.left = r.top = 0;
        for (size_t i = 0; i < ImagePixelCount(); ++i) {
            uint8_t* pixel = g_ImageBits + i * kBytesPerPixel;
            pixel[0] = uint8_t(i), pixel[1] = uint8_t(i >> 8), pixel[2] = uint8_t(i >> 16);
        }
        std::memset(g_FramePlane, 0, ImagePixelCount());
        SetFrameRect(r.left, r.top, r.right, r.bottom);
        MarkFrameBorder(r.left, r.top, r.right, r.bottom);
        for (int32_t y = (3 * r.top + r.bottom) / 4; y < (r.top + r.bottom) / 2; ++y)
            for (int32_t x = (3 * r.left + r.right) / 4; x < (r.left + r.right) / 2; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] &= uint8_t(~kFrameInside);
        StartReshape();
        if (n % 3 == 2) ParallelReshapeCmd();
        int k = n % 4;
        Point to = {any(-40, 440), any(-40, 340)};
        if (n % 3 == 1) {
            const Point &u = ReshapeQuad[(k + 1) % 4], &v = ReshapeQuad[(k + 3) % 4];
            to = {(u.x + v.x) / 2 + any(-1, 1), (u.y + v.y) / 2 + any(-1, 1)};
        }
        Drag(ReshapeQuad[k], to);
        ASSERT_EQ(g_ToolState, 1);
        int mapped = 0;
        EXPECT_EQ(PixelsOffTheirSource(&mapped), 0) << "case " << n;
        EXPECT_GT(mapped, 0) << "case " << n;
        SendMessage(main, UM_COMMAND_END, 0, 0);
        DispatchPendingMessages(1000);
    }
}

TEST_F(Reshape, BackStepDropsThePick) {
    StartReshape();
    int marked = Marked(0x20);
    Click({20, 49});
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_LT(Marked(0x20), marked);
    ReshapeBackStepCmd();
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(Marked(0x20), marked);
    EXPECT_EQ(ImageCopy(), start);
}

TEST_F(Reshape, WithoutAFrameTheCommandWarnsAndEnds) {
    g_FrameRect = {-1, 0, 0, 0};
    AnswerNextBox();
    StartReshape();
    EXPECT_EQ(ReshapeSourceCopy, nullptr);
    EXPECT_NE(g_ToolProc, ReshapeProc);
}

} // namespace

namespace {

Colour WindowPixel(Point p) {
    return WindowPixel(g_hDrawArea, p.x, p.y);
}

TEST_F(Reshape, TheDraggedEdgesShowInTheFrameColourAtEachZoomAndGoAgain) {
    for (int32_t cell : {1, 2}) {
        SCOPED_TRACE(cell);
        g_ZoomLevel = cell;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        StartReshape();
        auto window = [cell](Point image) { return Point{image.x * cell, image.y * cell}; };
        Mouse(WM_LBUTTONDOWN, window({20, 49}), MK_LBUTTON);
        Colour under = WindowPixel(window({10, 60}));
        Mouse(WM_MOUSEMOVE, window({10, 60}));
        EXPECT_EQ(WindowPixel(window({10, 60})), g_FrameColour);
        EXPECT_EQ(WindowPixel(window({15, 40})), g_FrameColour); // on the way to corner 1
        Mouse(WM_MOUSEMOVE, window({12, 60}));
        EXPECT_EQ(WindowPixel(window({12, 60})), g_FrameColour);
        EXPECT_EQ(WindowPixel(window({10, 60})), under);
        SendMessage(main, UM_COMMAND_END, 0, 0);
        DispatchPendingMessages(1000);
    }
}

} // namespace

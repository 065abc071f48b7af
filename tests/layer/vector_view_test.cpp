// The Vector Mode view at 1:1 as the window shows it: the objects drawn by the tools over a
// base with black (transparent) pixels scattered through it, and the frame's edges over both.
#include "vector_tool_fixture.h"

#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/vector_box_tools.h"
#include "layer/vector_line_tool.h"

#include "platform/test_grab.h"

namespace {

constexpr int kLinePosition = 10;
constexpr int kRectPosition = 12;
constexpr Colour kInk = MakeColour(200, 40, 10);
constexpr Colour kLineInk = MakeColour(20, 90, 240);

class VectorViewTest : public VectorToolTest {
  protected:
    // Base pixels in colours of their place, black in scattered pixels, in runs that end
    // anywhere in a row and in the row's last pixels.
    static Colour BaseColour(int32_t x, int32_t y) {
        if ((x * 7 + y * 3) % 11 == 0 || (y % 9 == 4 && x >= 37 && x < 121) ||
            (y % 5 == 2 && x >= 197))
            return 0;
        return MakeColour(uint8_t(x + 1), uint8_t(y * 3 + 1), uint8_t(x ^ y) | 1);
    }
    static void PaintBase() {
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
                Colour c = BaseColour(x, y);
                p[0] = ColourBlue(c), p[1] = ColourGreen(c), p[2] = ColourRed(c);
            }
    }
    static void DrawObjects() {
        SetColour(kInk);
        StartCard(kRectPosition);
        Press(VectorRectSubCommands, 5); // solid
        Click({30, 20});
        Click({90, 70});
        Esc();
        SetColour(kLineInk);
        StartCard(kLinePosition);
        Click({10, 100});
        Click({180, 130});
        Esc();
        ASSERT_EQ(Objects().objectCount, 2);
    }
    static void Redraw() {
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
    }
    // The image's pixels as the window shows them, rows from the top.
    static std::vector<Colour> Shown() {
        Rect r = {-s_viewOrigin.x, -s_viewOrigin.y, g_ImageWidth - s_viewOrigin.x,
                  g_ImageHeight - s_viewOrigin.y};
        return TestSurfaceColours(g_hDrawArea, r);
    }
};

// Every pixel: the object layer where it is not black, else the base layer, black where both
// are; an edge pixel of the frame in the frame colour.
TEST_F(VectorViewTest, TheWindowShowsTheObjectsOverTheBase) {
    ASSERT_EQ(g_LayerTable[kBaseLayerSlot].bits, g_ImageBits);
    PaintBase();
    DrawObjects();
    for (int framed : {0, 1}) {
        if (framed) {
            SetFrameRect(20, 40, 150, 110);
            MarkFrameBorder(20, 40, 150, 110);
            g_FrameHighlightOn = 1;
        }
        Redraw();
        std::vector<Colour> shown = Shown();
        ASSERT_EQ(shown.size(), size_t(g_ImageWidth) * size_t(g_ImageHeight));
        int wrong = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                Colour object = LayerPixel(x, y), base = BaseColour(x, y);
                Colour want = object ? object : base;
                if (framed && (g_FramePlane[ImagePixelIndex(x, y)] & 0x1E)) want = g_FrameColour;
                Colour got = shown[size_t(y) * size_t(g_ImageWidth) + size_t(x)];
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "framed " << framed << " at " << x << "," << y << ": "
                                  << std::hex << got << " not " << want;
            }
        EXPECT_EQ(wrong, 0) << "framed " << framed;
        // The drawing itself, so that the rule above cannot hold over empty layers.
        EXPECT_EQ(shown[size_t(50) * size_t(g_ImageWidth) + 60], kInk);
        EXPECT_EQ(shown[size_t(100) * size_t(g_ImageWidth) + 10], kLineInk);
        EXPECT_EQ(shown[size_t(10) * size_t(g_ImageWidth) + 13], 0u);
        EXPECT_EQ(shown[size_t(10) * size_t(g_ImageWidth) + 12], BaseColour(12, 10));
    }
}

} // namespace

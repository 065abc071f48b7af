// The Resize preview on the Drawing Area against the engine's plain path, which asks the shared
// row for every shown pixel on its own.
#include "../drawarea/fixture.h"
#include "../support/window_classes.h"

#include "drawarea/draw_area_window.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"
#include "transform/resize_geometry.h"
#include "transform/resize_preview.h"
#include "transform/resize_rows.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/window.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void PlainRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    ResizeRow({g_ImageBits, g_FramePlane}, left, y, count, out, own);
}

LRESULT ParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_SCROLL_VIEW || message == UM_REDRAW_VIEW)
        return SendMessage(g_hDrawArea, message, wParam, lParam);
    if (message == UM_VIEW_CHANGED) return SendMessage(g_hDrawArea, UM_REDRAW_VIEW, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

// A 160 x 120 Drawing Area over a 200 x 150 image.
class ResizePreviewWindowTest : public SmallImage {
  protected:
    const Rect frame = {30, 20, 110, 80}; // 80 x 60
    WindowHandle parent = nullptr;
    WindowHandle area = nullptr;
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(200, 150, 3);
        ASSERT_TRUE(EnsureWindowClass("ResizePreviewParent", ParentProc));
        parent = CreatePaneParent("ResizePreviewParent", 160, 120);
        ASSERT_NE(parent, nullptr);
        area = CreateDrawArea(parent, 0, 0, 160, 120);
        ASSERT_NE(area, nullptr);
        for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        UseFrame(frame, {70, 50});
    }
    // The source frame f with its lower left corner cut off and a transparent pixel inside.
    void UseFrame(const Rect& f, Point transparent) {
        std::memset(g_FramePlane, 0, ImagePixelCount());
        for (int32_t y = f.top; y < f.bottom; ++y)
            for (int32_t x = f.left; x < f.right; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] = x - f.left >= y - f.top - 30;
        uint8_t* clear =
            g_ImageBits + ImagePixelIndex(transparent.x, transparent.y) * kBytesPerPixel;
        g_TransparentColour = MakeColour(clear[2], clear[1], clear[0]);
        g_TransparencyOn = 1;
        ResizeParams& p = g_ResizeParams;
        p = {};
        p.sourceLeft = f.left, p.sourceTop = f.top;
        p.sourceWidth = f.right - f.left, p.sourceHeight = f.bottom - f.top;
    }
    void TearDown() override {
        FreeToolPreviewBuffer();
        g_TransparencyOn = 0;
        g_ResizeParams.smooth = 0;
        g_ViewPercent = 10;
        g_GridState = 0;
        DestroyWindow(parent);
        SmallImage::TearDown();
    }
    void ShowLevel(int32_t level, Point origin) {
        g_ZoomLevel = level;
        SendMessage(area, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
        DispatchPendingMessages(1000);
    }
    std::vector<Colour> Window() { return TestSurfaceColours(area); }
    // Draws target t in the view by DrawResize and by the plain path, and compares; drawn gets
    // DrawResize's window.
    void ExpectThePlainPathsPixels(int32_t level, Point origin, const Rect& t, int smooth,
                                   const std::string& what, std::vector<Colour>* drawn = nullptr) {
        ShowLevel(level, origin);
        ResizeParams& p = g_ResizeParams;
        p.target = t;
        p.targetWidth = t.right - t.left + 1, p.targetHeight = t.bottom - t.top + 1;
        p.smooth = smooth;
        DrawResize(area, t, g_ImageBits, g_FramePlane);
        const std::vector<Colour> fast = Window();
        if (drawn) *drawn = fast;
        ShowLevel(level, origin);
        ASSERT_EQ(PrepareResizeColumns(std::max(t.left, 0), std::min(t.right, g_ImageWidth - 1)),
                  1);
        DrawToolPreview(area, t, PlainRule);
        EXPECT_TRUE(fast == Window()) << what;
        ShowLevel(level, origin);
    }
};

TEST_F(ResizePreviewWindowTest, EveryShownPixelIsThePlainPathsAtEveryLevel) {
    struct View {
        int32_t level, percent;
        Point origin;
    };
    // Fit shrinks the 200 x 150 image into 160 x 120, 170 % enlarges it (repeating rows); the
    // origins (the view's top left) scroll so that the views cut the targets at their edges.
    const View views[] = {{0, 10, {0, 0}},   {-1, 60, {20, 10}}, {-1, 170, {40, 20}},
                          {1, 10, {20, 15}}, {3, 10, {50, 30}},  {3, 10, {110, 95}}};
    const Rect targets[] = {
        {120, 10, 159, 39},   // halved: whole source pixels under each target pixel
        {5, 90, 57, 127},     // shrunk by a fraction
        {20, 10, 150, 106},   // enlarged by a fraction
        {150, 100, 249, 174}, // past the image's right and bottom
        {-30, -20, 60, 50},   // past its left and top
    };
    for (const View& v : views) {
        g_ViewPercent = v.percent;
        ShowLevel(v.level, v.origin);
        const std::vector<Colour> clean = Window();
        for (const Rect& t : targets) {
            for (int smooth = 0; smooth < 2; ++smooth) {
                std::string what = "level " + std::to_string(v.level) + " % " +
                                   std::to_string(v.percent) + " target " + std::to_string(t.left) +
                                   " smooth " + std::to_string(smooth);
                std::vector<Colour> fast;
                ExpectThePlainPathsPixels(v.level, v.origin, t, smooth, what, &fast);
                const Rect& shown = g_VisibleRect;
                bool seen = t.left < shown.right && t.right >= shown.left && t.top < shown.bottom &&
                            t.bottom >= shown.top;
                EXPECT_EQ(fast != clean, seen) << what;
            }
        }
    }
}

// The halving's rows of 2 x 2 footprints have a pass of their own: it must match the plain path
// beside the other footprints, at the buffer's last byte, and with transparency off.
TEST_F(ResizePreviewWindowTest, HalvedFootprintsAreThePlainPathsInTheScaledViews) {
    struct Case {
        const char* what;
        Rect frame;
        Point transparent;
        int transparency;
        Rect target;
    };
    const Case cases[] = {
        {"halved", frame, {70, 50}, 1, {120, 10, 159, 39}},
        {"halved, transparency off", frame, {70, 50}, 0, {120, 10, 159, 39}},
        // The top right source pixel is the buffer's last.
        {"halved from the top right corner", {120, 0, 200, 60}, {150, 30}, 1, {0, 70, 39, 99}},
        {"columns halved, rows in thirds", frame, {70, 50}, 1, {120, 10, 159, 29}},
        {"columns quartered, rows halved", frame, {70, 50}, 1, {120, 10, 139, 39}},
        {"columns as they are, rows halved", frame, {70, 50}, 1, {120, 10, 199, 39}},
    };
    struct View {
        int32_t level, percent;
        Point origin;
    };
    const View views[] = {{0, 10, {0, 0}}, {-1, 60, {20, 10}}, {-1, 40, {0, 0}}};
    for (const Case& c : cases) {
        UseFrame(c.frame, c.transparent);
        g_TransparencyOn = c.transparency;
        for (const View& v : views) {
            g_ViewPercent = v.percent;
            ExpectThePlainPathsPixels(v.level, v.origin, c.target, 1,
                                      std::string(c.what) + " level " + std::to_string(v.level) +
                                          " % " + std::to_string(v.percent));
        }
    }
}

} // namespace

// The Resize preview on the Drawing Area against the engine's plain path, which asks the shared
// row for every shown pixel on its own.
#include "../drawarea/fixture.h"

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
        WindowClass existing;
        if (!GetWindowClassInfo("ResizePreviewParent", &existing)) {
            WindowClass cls;
            cls.name = "ResizePreviewParent";
            cls.proc = ParentProc;
            ASSERT_TRUE(RegisterWindowClass(cls));
        }
        WindowParams w;
        w.className = "ResizePreviewParent";
        w.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        w.width = 160, w.height = 120;
        parent = CreateWindow(w);
        ASSERT_NE(parent, nullptr);
        area = CreateDrawArea(parent, 0, 0, 160, 120);
        ASSERT_NE(area, nullptr);
        for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        // A frame with its lower left corner cut off and a transparent pixel inside.
        std::memset(g_FramePlane, 0, ImagePixelCount());
        for (int32_t y = frame.top; y < frame.bottom; ++y)
            for (int32_t x = frame.left; x < frame.right; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] = x - frame.left >= y - frame.top - 30;
        uint8_t* clear = g_ImageBits + ImagePixelIndex(70, 50) * kBytesPerPixel;
        g_TransparentColour = MakeColour(clear[2], clear[1], clear[0]);
        g_TransparencyOn = 1;
        ResizeParams& p = g_ResizeParams;
        p = {};
        p.sourceLeft = frame.left, p.sourceTop = frame.top;
        p.sourceWidth = frame.right - frame.left, p.sourceHeight = frame.bottom - frame.top;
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
    std::vector<Colour> Window() {
        Rect c;
        GetClientRect(area, &c);
        std::vector<Colour> pixels;
        DcHandle dc = GetWindowDc(area);
        for (int y = 0; y < c.bottom; ++y)
            for (int x = 0; x < c.right; ++x)
                pixels.push_back(GetPixelColour(dc, x, y));
        ReleaseWindowDc(area, dc);
        return pixels;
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
                ResizeParams& p = g_ResizeParams;
                p.target = t;
                p.targetWidth = t.right - t.left + 1, p.targetHeight = t.bottom - t.top + 1;
                p.smooth = smooth;
                DrawResize(area, t, g_ImageBits, g_FramePlane);
                const std::vector<Colour> fast = Window();
                ShowLevel(v.level, v.origin);
                ASSERT_EQ(
                    PrepareResizeColumns(std::max(t.left, 0), std::min(t.right, g_ImageWidth - 1)),
                    1);
                DrawToolPreview(area, t, PlainRule);
                EXPECT_TRUE(fast == Window()) << what;
                const Rect& shown = g_VisibleRect;
                bool seen = t.left < shown.right && t.right >= shown.left && t.top < shown.bottom &&
                            t.bottom >= shown.top;
                EXPECT_EQ(fast != clean, seen) << what;
                ShowLevel(v.level, v.origin);
            }
        }
    }
}

} // namespace

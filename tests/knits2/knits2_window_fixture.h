// A Knit S2 Drawing Area window of 480 x 320 over a knit image of our own, with helpers that
// compare the window with its back buffer.
#pragma once

#include "../support/window_classes.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "shell/private_messages.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Runs a real Drawing Area inside a small test parent and compares what the window shows with its
// back buffer. The parent passes scroll and redraw messages on to g_hDrawArea and answers a view
// change with a redraw, so the view can be driven through messages. Open builds the image, planes,
// stitch pictures and windows; ShowLevel then sets the view and records the client size. Pixels,
// DifferingPixels and Differences depend on that size, so ShowLevel has to come before them.
inline LRESULT KnitS2TestParentProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam) {
    switch (message) {
    case UM_SCROLL_VIEW:
    case UM_REDRAW_VIEW:
        return SendMessage(g_hDrawArea, message, wParam, lParam);
    case UM_VIEW_CHANGED:
        return SendMessage(g_hDrawArea, UM_REDRAW_VIEW, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The current colour of the tests; no image pixel has it.
constexpr uint8_t kS2SpanBgr[3] = {2, 1, 250};

class KnitS2WindowTest : public ::testing::Test {
  public:
    WindowHandle parent = nullptr;
    WindowHandle area = nullptr;
    // The pane; the Drawing Area inside it is laid out in whole cells of the view.
    static constexpr int32_t kPaneWidth = 480, kPaneHeight = 320;
    int32_t width = 0, height = 0;

    void SetUp() override { Open(1000, 1000); }

    // The size is set before the buffers and planes are allocated. A failed ASSERT returns from
    // this function only, leaving the later handles null, and it is also why the function must
    // return void.
    void Open(int32_t w, int32_t h) {
        g_WorkMode = kWorkModeKnitS2;
        ASSERT_EQ(SetDrawingAreaSize(w, h), 1);
        AllocImageBuffers();
        AllocFramePlane();
        AllocKnitPlanes();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
                // Blue and green wrap at 256 while red stays below 200, so the red of 250 in
                // kS2SpanBgr cannot occur. Pixel (450, 2) gets blue 1352 % 256 = 72, green 10 and
                // red 50.
                p[0] = uint8_t(x * 3 + y), p[1] = uint8_t(y * 5), p[2] = uint8_t(x % 200);
            }
        g_KnitGauge.stitchesPerInch = 8.0;
        g_KnitGauge.rowsPerInch = 11.43;
        g_KnitGauge.reverseJersey = 0;
        BuildStitchTable();
        BuildKnitS2StitchImageCache();
        std::copy(kS2SpanBgr, kS2SpanBgr + 3, g_CurrentColour);
        ASSERT_TRUE(EnsureWindowClass("KnitS2TestParent", KnitS2TestParentProc));
        parent = CreatePaneParent("KnitS2TestParent", kPaneWidth + 100, kPaneHeight + 100);
        ASSERT_NE(parent, nullptr);
        area = CreateDrawArea(parent, 0, 0, kPaneWidth, kPaneHeight);
        ASSERT_NE(area, nullptr);
        g_WorkMode = kWorkModeKnitS2; // a new Drawing Area starts in the normal mode
        DispatchPendingMessages(1000);
    }

    void TearDown() override {
        // The windows go first, so that nothing can paint from the tables and buffers released
        // below.
        DestroyWindow(parent);
        FreeKnitS2StitchImages();
        FreeStitchTable();
        FreeKnitPlanes();
        FreeImageBuffers();
        FreeZoomTables();
        FreeDisplayBuffer();
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 0;
        g_GridState = 0;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    }

    // A percent of 0 keeps the current g_ViewPercent. The redraw is sent and then the pending
    // messages are run, so the client size is measured and the pixels are read only after the view
    // has settled.
    void ShowLevel(int32_t level, Point origin, int32_t percent = 0) {
        g_ZoomLevel = level;
        if (percent) g_ViewPercent = percent;
        SendMessage(area, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
        DispatchPendingMessages(1000);
        Rect client;
        GetClientRect(area, &client);
        width = client.right, height = client.bottom;
    }

    // The window's pixels (Blue | Green << 8 | Red << 16), top row first, or the back buffer's.
    std::vector<uint32_t> Pixels(bool backBuffer = false) {
        std::vector<uint32_t> out(size_t(width) * height);
        DcHandle dc = GetWindowDc(area);
        DcHandle back = CreateMemoryDc(dc);
        // The back buffer is selected whichever source is read. The earlier object must be
        // selected again before DeleteDc, so that the bitmap is not left tied to this context.
        GdiHandle previous = SelectObject(back, g_hBackBuffer);
        PixelRows rows;
        bool open = OpenPixelRows(backBuffer ? back : dc, {0, 0, width, height}, &rows);
        EXPECT_TRUE(open);
        if (open) {
            // Rows are reached through strideWords, which need not equal the width, and the fourth
            // byte is masked off so that only colours are compared. If opening fails, the result
            // stays all zero.
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    out[size_t(y) * width + x] =
                        rows.first[int64_t(y) * rows.strideWords + x] & 0xFFFFFF;
            ClosePixelRows(backBuffer ? back : dc, {0, 0, width, height});
        }
        SelectObject(back, previous);
        DeleteDc(back);
        ReleaseWindowDc(area, dc);
        return out;
    }

    // The window pixels that differ from the back buffer, as y * width + x.
    std::vector<int32_t> DifferingPixels() {
        std::vector<uint32_t> w = Pixels(), b = Pixels(true);
        std::vector<int32_t> out;
        for (size_t i = 0; i < w.size(); ++i)
            if (w[i] != b[i]) out.push_back(int32_t(i));
        return out;
    }

    Rect Differences() {
        std::vector<int32_t> d = DifferingPixels();
        if (d.empty()) return {0, 0, 0, 0};
        // Starts inside out so that the first pixel sets all four sides; right and bottom are
        // exclusive. With a width of 480, index 965 is x 5, y 2, and alone gives {5, 2, 6, 3}.
        Rect r = {width, height, 0, 0};
        for (int32_t i : d) {
            int32_t x = i % width, y = i / width;
            r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                 std::max(r.bottom, y + 1)};
        }
        return r;
    }
};

/*
 * Runs the real Drawing Area window inside a small parent pane and checks that the screen matches
 * the image after painting, editing, zooming and panning. The parent passes view messages back to
 * the Drawing Area, as the main window would, and records redraw requests and cursor reports. A
 * test changes the image or view state, sends a message, dispatches the queue where a paint is
 * pending, and then compares pixels with a fresh RenderImageRect. That render goes to the shared
 * g_DisplayBuffer, so the comparison reads it straight afterwards.
 */
#include "../support/window_classes.h"
#include "../support/window_pixels.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/rulers.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_changes.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int kPaneWidth = 160;
constexpr int kPaneHeight = 120;

// ParentProc forwards to this handle. It is null until CreateDrawArea has returned, and again
// after TearDown.
WindowHandle s_drawArea = nullptr;
// The last point reported by UM_SHOW_CURSOR_POS, packed as x and y.
LPARAM s_cursorPos = -1;

// The redraws asked of the main window, as (wParam, lParam).
std::vector<std::pair<WPARAM, LPARAM>> s_redrawRequests;

// The main window's routes that the Drawing Area relies on.
LRESULT ParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_REDRAW_VIEW:
        // The request is recorded and then carried out, so a test can count the redraws and still
        // compare the screen afterwards.
        s_redrawRequests.push_back({wParam, lParam});
        return SendMessage(s_drawArea, message, wParam, lParam);
    case UM_SCROLL_VIEW:
        return SendMessage(s_drawArea, message, wParam, lParam);
    case UM_VIEW_CHANGED:
        // This goes straight to the Drawing Area as a redraw, so it does not appear in
        // s_redrawRequests.
        return SendMessage(s_drawArea, UM_REDRAW_VIEW, wParam, lParam);
    case UM_SHOW_CURSOR_POS:
        s_cursorPos = lParam;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Within 200 x 150 no two points share a colour: red is x itself, and y * 5 modulo 256 does not
// repeat below 256 rows. A picture shifted by a single pixel therefore fails. Point (45, 30) has
// red 45, green 150 and blue 165.
Colour PointColour(int32_t x, int32_t y) {
    return MakeColour(uint8_t(x), uint8_t(y * 5), uint8_t(x * 3 + y));
}

// Writes blue, green, red straight into the image. It neither saves undo data nor asks for a
// redraw, so a test that needs those does them itself.
void SetImagePixel(int32_t x, int32_t y, Colour c) {
    uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    p[0] = ColourBlue(c);
    p[1] = ColourGreen(c);
    p[2] = ColourRed(c);
}

class DrawAreaWindow : public ::testing::Test {
  protected:
    WindowHandle parent = nullptr;

    void SetUp() override {
        // The size comes first because the buffers allocated below depend on it, and the undo
        // count is set before the undo levels are allocated.
        ASSERT_EQ(SetDrawingAreaSize(200, 150), 1);
        SetUndoCountSetting(1);
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetImagePixel(x, y, PointColour(x, y));
        ASSERT_TRUE(EnsureWindowClass("DrawAreaTestParent", ParentProc, MakeColour(0, 0, 0)));
        parent = CreatePaneParent("DrawAreaTestParent", kPaneWidth, kPaneHeight);
        ASSERT_NE(parent, nullptr);
        s_drawArea = CreateDrawArea(parent, 0, 0, kPaneWidth, kPaneHeight);
        ASSERT_NE(s_drawArea, nullptr);
        EXPECT_EQ(g_hDrawArea, s_drawArea);
        // Lets the first paint finish, so that it cannot mix with what a test does next.
        DispatchPendingMessages(1000);
    }

    void TearDown() override {
        // Destroying the parent destroys the Drawing Area with it. That happens before the buffers
        // are freed, so no paint can still ask for them.
        DestroyWindow(parent);
        s_drawArea = nullptr;
        FreeImageBuffers();
        FreeZoomTables();
        FreeDisplayBuffer();
        g_ZoomLevel = 0;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
    }

    void ShowLevel(int32_t level, Point origin) {
        g_ZoomLevel = level;
        // The level is set before the message, because the redraw works from it. The message
        // carries the wanted image origin, which the view may limit, and dispatching then runs the
        // paint it causes.
        SendMessage(s_drawArea, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
        DispatchPendingMessages(1000);
    }

    // The window (unless `window` is false) and its back buffer both show what a fresh render of
    // the view gives.
    void ExpectShowsView(bool window = true) {
        Rect client;
        GetClientRect(s_drawArea, &client);
        Rect place;
        // Rendering overwrites g_DisplayBuffer with the expected picture, and place says where in
        // the window it belongs.
        ASSERT_EQ(RenderImageRect(g_VisibleRect, &place), 1);
        EXPECT_EQ(place.left, 0);
        EXPECT_EQ(place.top, 0);
        // The render has to cover the client area; otherwise the loops would read pixels outside
        // it.
        ASSERT_GE(place.right, client.right);
        ASSERT_GE(place.bottom, client.bottom);
        DcHandle dc = GetWindowDc(s_drawArea);
        DcHandle back = CreateMemoryDc(dc);
        // The back buffer can be read only while it is selected into a device context. The
        // previous object is selected again before that context is deleted.
        GdiHandle previous = SelectObject(back, g_hBackBuffer);
        const DisplayBuffer& d = g_DisplayBuffer;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                const uint8_t* p =
                    d.bits + (size_t(d.height - 1 - y) * size_t(d.stride) + size_t(x)) * 3;
                Colour rendered = MakeColour(p[2], p[1], p[0]);
                if (window) {
                    ASSERT_EQ(GetPixelColour(dc, x, y), rendered) << "window " << x << "," << y;
                }
                ASSERT_EQ(GetPixelColour(back, x, y), rendered) << "back buffer " << x << "," << y;
            }
        }
        SelectObject(back, previous);
        DeleteDc(back);
        ReleaseWindowDc(s_drawArea, dc);
    }

    // The window alone shows what a fresh render of the view gives (the back buffer may lag).
    void ExpectWindowShowsView() {
        Rect client;
        GetClientRect(s_drawArea, &client);
        Rect place;
        ASSERT_EQ(RenderImageRect(g_VisibleRect, &place), 1);
        DcHandle dc = GetWindowDc(s_drawArea);
        const DisplayBuffer& d = g_DisplayBuffer;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                const uint8_t* p =
                    d.bits + (size_t(d.height - 1 - (y - place.top)) * size_t(d.stride) +
                              size_t(x - place.left)) *
                                 3;
                ASSERT_EQ(GetPixelColour(dc, x, y), MakeColour(p[2], p[1], p[0])) << x << "," << y;
            }
        }
        ReleaseWindowDc(s_drawArea, dc);
    }

    void PutCursorAt(Point client) {
        // The conversion changes the parameter in place, which is harmless as the point is passed
        // by value.
        ClientToScreen(s_drawArea, &client);
        SetCursorPos(client);
    }
};

// Pane and image both have the proportions 4 to 3, so the fit size is the whole pane of 160 x 120
// and the window is 156 x 116.
TEST_F(DrawAreaWindow, PaintShowsTheImageAtEachLevel) {
    // The fit view: 4 pixels smaller than the fit size, 2 pixels in from its box.
    ShowLevel(0, {0, 0});
    Rect r;
    GetWindowRect(s_drawArea, &r);
    Point origin = {0, 0};
    ClientToScreen(parent, &origin);
    EXPECT_EQ(r.left - origin.x, 2);
    EXPECT_EQ(r.top - origin.y, 2);
    EXPECT_EQ(r.right - r.left, kPaneWidth - 4);
    EXPECT_EQ(r.bottom - r.top, kPaneHeight - 4);
    ExpectShowsView();

    ShowLevel(1, {30, 20});
    EXPECT_EQ(g_VisibleRect.left, 30);
    EXPECT_EQ(g_VisibleRect.right, 30 + kPaneWidth);
    ExpectShowsView();

    ShowLevel(2, {150, 0}); // limited at the image's right edge
    // At level 2 the window shows 80 columns, so the left edge stops at 120 although 150 was asked
    // for.
    EXPECT_EQ(g_VisibleRect.left, 200 - kPaneWidth / 2);
    ExpectShowsView();

    // A paint of part of the window renders only what was invalid, and matches too.
    Rect part = {10, 10, 37, 29};
    InvalidateRect(s_drawArea, &part, false);
    DispatchPendingMessages(1000);
    ExpectShowsView();
}

// At 1:1 with nothing over the image its rows go to the window directly; the back buffer keeps
// what the refresh showed while the window is drawn on afterwards.
TEST_F(DrawAreaWindow, TheBackBufferKeepsTheRefreshWhenTheWindowIsDrawnOnLater) {
    // Runs with the frame highlight off and on, as it may decide whether rows go to the window
    // directly.
    for (int32_t highlight : {0, 1}) {
        g_FrameHighlightOn = highlight;
        ShowLevel(1, {30, 20});
        ExpectShowsView();
        DcHandle dc = GetWindowDc(s_drawArea);
        BrushHandle brush = CreateSolidBrush(MakeColour(1, 2, 3));
        // This draws on the window alone. The back buffer must not take it over, which is why the
        // last check leaves the window out.
        FillRect(dc, {10, 10, 60, 40}, brush);
        DeleteObject(brush);
        ReleaseWindowDc(s_drawArea, dc);
        EXPECT_EQ(WindowPixel(s_drawArea, 20, 20), MakeColour(1, 2, 3));
        ExpectShowsView(false);
    }
}

// At 1:1 with the frame's edges over the image, rows holding edge pixels are painted over a copy
// on their way to the window and the rest go as they are: both as a fresh render shows them.
TEST_F(DrawAreaWindow, FrameEdgesAtOneToOneReachTheWindowAsRendered) {
    constexpr uint8_t kTop = 0x02, kLeft = 0x10, kRegionOnly = 0x01;
    for (int32_t x = 40; x < 130; ++x)
        g_FramePlane[ImagePixelIndex(x, 30)] = kTop;
    for (int32_t y = 30; y < 70; ++y)
        g_FramePlane[ImagePixelIndex(40, y)] |= kLeft;
    // This pixel has no edge bit and must keep the image's colour.
    g_FramePlane[ImagePixelIndex(60, 50)] = kRegionOnly;
    // Rows whose only edge pixel lies past the first 64 shown, or in the last bytes of the row.
    g_FramePlane[ImagePixelIndex(120, 80)] = kLeft;
    // Column 185 is shown at 155, among the last 5 of 160 columns. Column 120 above is shown at
    // 90, beyond the first 64.
    g_FramePlane[ImagePixelIndex(185, 90)] = kTop;
    // The plane was written directly, so the change has to be announced before the view is drawn.
    NoteFramePlaneChange();
    ShowLevel(1, {30, 20});
    ExpectShowsView();
    // Window positions are image positions less the origin (30, 20): image point (40, 50) is at
    // (10, 30).
    EXPECT_EQ(WindowPixel(s_drawArea, 40 - 30, 50 - 20), g_FrameColour);
    EXPECT_EQ(WindowPixel(s_drawArea, 125 - 30, 30 - 20), g_FrameColour);
    EXPECT_EQ(WindowPixel(s_drawArea, 60 - 30, 50 - 20), PointColour(60, 50));
    EXPECT_EQ(WindowPixel(s_drawArea, 120 - 30, 80 - 20), g_FrameColour);
    EXPECT_EQ(WindowPixel(s_drawArea, 185 - 30, 90 - 20), g_FrameColour);
}

TEST_F(DrawAreaWindow, EditUndoAndRedoReachTheScreen) {
    ShowLevel(2, {0, 0});
    TakeUndoSnapshot(1);
    for (int32_t y = 10; y < 13; ++y) {
        // The old columns are saved before the inner loop overwrites them, with 20 as the last
        // column included.
        SaveUndoRowSpan(&g_UndoRowSpans[y], 5, 20, y);
        for (int32_t x = 5; x <= 20; ++x)
            SetImagePixel(x, y, MakeColour(255, 255, 255));
    }
    // The refresh rectangle leaves out its right and bottom edges, so columns 5 to 20 and rows 10
    // to 12 become 21 and 13.
    RefreshImageRect(s_drawArea, {5, 10, 21, 13});
    ExpectShowsView();

    SendMessage(s_drawArea, UM_UNDO, 0, 0);
    // Offset 2 is the red byte. The original value here is the column number, 7, which cannot be
    // confused with the 255 of the edit.
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(7, 11) * 3 + 2], ColourRed(PointColour(7, 11)));
    ExpectShowsView();

    SendMessage(s_drawArea, UM_REDO, 0, 0);
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(7, 11) * 3 + 2], 255);
    ExpectShowsView();
}

// Filled in by CursorWatchProc during a redraw and read by the test after the message has
// returned.
CursorHandle s_cursorAtRedraw = nullptr;

// A window that redraws with the view, as the repeat preview does: it sees the cursor shown
// while the Drawing Area redraws.
LRESULT CursorWatchProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_REDRAW_VIEW) s_cursorAtRedraw = GetCursor();
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(DrawAreaWindow, UndoAndRedoShowTheWaitCursorAndPutThePreviousOneBack) {
    // Registered as the repeat area, so the watcher is told about view redraws while an undo or
    // redo is still running.
    g_hRepeatArea = CreateMessageWindow("CursorWatch", CursorWatchProc);
    ASSERT_NE(g_hRepeatArea, nullptr);
    const CursorHandle arrow = LoadSystemCursor(IDC_ARROW), wait = LoadSystemCursor(IDC_WAIT);
    // One level exchanges the saved and current pixels, while several levels are stepped through.
    // Both ways must show the wait cursor.
    for (int32_t levels : {1, 3}) {
        // The old levels are freed before the count changes, and the new ones are allocated after
        // it.
        FreeUndoLevels();
        SetUndoCountSetting(levels);
        AllocUndoLevels();
        TakeUndoSnapshot(1);
        SaveUndoRowSpan(&g_UndoRowSpans[4], 0, 9, 4);
        SetImagePixel(3, 4, MakeColour(255, 255, 255));
        SetCursor(arrow);
        for (uint32_t message : {UM_UNDO, UM_REDO}) {
            // Cleared for each message, so that a redraw that does not happen shows as null and
            // not as the cursor of the step before.
            s_cursorAtRedraw = nullptr;
            SendMessage(s_drawArea, message, 0, 0);
            EXPECT_EQ(s_cursorAtRedraw, wait) << levels << " levels, message " << message;
            EXPECT_EQ(GetCursor(), arrow);
        }
        EXPECT_EQ(g_ImageBits[ImagePixelIndex(3, 4) * 3 + 2], 255) << "undone and redone";
    }
    DestroyWindow(g_hRepeatArea);
    // Cleared along with the window, so that later redraws are not sent to a destroyed handle.
    g_hRepeatArea = nullptr;
}

TEST_F(DrawAreaWindow, RestoringABackedUpRectangleRedrawsThroughTheMainWindow) {
    // Makes the parent the main window, so that the redraw request passes through ParentProc and
    // is recorded.
    g_hMainWindow = parent;
    ShowLevel(1, {20, 10});
    // The rectangle leaves out its right and bottom edges: columns 30 to 59 and rows 20 to 39 are
    // backed up, the same pixels that are then overwritten.
    BackupImageRect(30, 20, 60, 40);
    for (int32_t y = 20; y < 40; ++y)
        for (int32_t x = 30; x < 60; ++x)
            SetImagePixel(x, y, MakeColour(255, 255, 255));
    // Earlier requests are dropped, so the list holds just what the restore causes.
    s_redrawRequests.clear();
    RestoreImageRect(30, 20, 60, 40);
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(45, 30) * 3 + 2], ColourRed(PointColour(45, 30)));
    using Request = std::pair<WPARAM, LPARAM>;
    // Exactly one request is expected, carrying the current origin so that the view does not move.
    EXPECT_EQ(s_redrawRequests, (std::vector<Request>{{2, MakeLParam(20, 10)}}));
    ExpectShowsView();
    g_hMainWindow = nullptr;
}

TEST_F(DrawAreaWindow, RulersOffRedrawTheViewThroughTheMainWindow) {
    ShowLevel(1, {20, 10});
    SendMessage(s_drawArea, UM_RULERS_CREATE, 0, 0);
    ASSERT_NE(g_hHorizontalRuler, nullptr);
    // The redraws caused by creating the rulers are finished before the list is cleared, so they
    // are not counted with those of removing them.
    DispatchPendingMessages(1000);
    s_redrawRequests.clear();
    SendMessage(s_drawArea, UM_RULERS_DESTROY, 0, 0);
    EXPECT_EQ(g_hHorizontalRuler, nullptr);
    using Request = std::pair<WPARAM, LPARAM>;
    EXPECT_EQ(s_redrawRequests, (std::vector<Request>{{2, MakeLParam(20, 10)}}));
    DispatchPendingMessages(1000);
    ExpectShowsView();
}

TEST_F(DrawAreaWindow, WheelZoomsAroundTheCursor) {
    ShowLevel(1, {0, 0});
    PutCursorAt({50, 40});
    // One notch of -120 zooms in, from 1:1 to level 2. There 50 window pixels cover 25 image
    // columns and 40 cover 20 rows, so the origin becomes (50 - 25, 40 - 20).
    InjectWheel(s_drawArea, {50, 40}, -120, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ZoomLevel, 2);
    // Image point (50, 40) stays under the cursor.
    EXPECT_EQ(g_VisibleRect.left, 25);
    EXPECT_EQ(g_VisibleRect.top, 20);
    EXPECT_EQ(PointX(s_cursorPos), 50);
    EXPECT_EQ(PointY(s_cursorPos), 40);
    ExpectShowsView();

    // Queued turns join into one step of two: level 2 back to 90 %.
    for (int i = 0; i < 2; ++i)
        PostMessage(s_drawArea, WM_MOUSEWHEEL, MakeWParam(0, 120), 0);
    Message m;
    // Just one of the two turns is taken from the queue and dispatched. Its handler has to collect
    // the other, which the second PeekMessage confirms by finding none left.
    ASSERT_TRUE(PeekMessage(&m, s_drawArea, WM_MOUSEWHEEL, WM_MOUSEWHEEL, true));
    DispatchMessage(&m);
    EXPECT_EQ(g_ZoomLevel, -1);
    EXPECT_EQ(g_ViewPercent, 90);
    EXPECT_FALSE(PeekMessage(&m, s_drawArea, WM_MOUSEWHEEL, WM_MOUSEWHEEL, false));
    DispatchPendingMessages(1000);
    ExpectShowsView();
}

TEST_F(DrawAreaWindow, ZoomKeyOutsideTheWindowStepsOneLevel) {
    ShowLevel(0, {0, 0});
    // With the cursor outside the client area the key moves one level, from fit to 10 %.
    PutCursorAt({-50, -50});
    SendMessage(s_drawArea, UM_ZOOM_IN, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ZoomLevel, -1);
    EXPECT_EQ(g_ViewPercent, 10);
    ExpectShowsView();
    // At the end of the scale nothing changes.
    ShowLevel(5, {0, 0});
    SendMessage(s_drawArea, UM_ZOOM_IN, 1, 0);
    EXPECT_EQ(g_ZoomLevel, 5);
}

TEST_F(DrawAreaWindow, RightButtonPansAndResyncsTheBackBuffer) {
    ShowLevel(2, {10, 10});
    // A point near the bottom right corner, so that the pan goes right and down.
    Point corner = {kPaneWidth - 5, kPaneHeight - 5};
    PutCursorAt(corner);
    SendMessage(s_drawArea, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(corner.x, corner.y));
    // Pressing the button already makes one step, of 20 image pixels at level 2, from 10 to 30.
    // While the pan runs the back buffer is not kept in step, and releasing the button turns that
    // on again.
    EXPECT_EQ(g_PanRunning, 1);
    EXPECT_EQ(g_BackBufferSync, 0);
    EXPECT_EQ(g_VisibleRect.left, 30);
    EXPECT_EQ(g_VisibleRect.top, 30);
    // The timer steps on while the button is held.
    SendMessage(s_drawArea, WM_TIMER, 100, 0);
    EXPECT_EQ(g_VisibleRect.left, 50);
    SendMessage(s_drawArea, WM_RBUTTONUP, 0, MakeLParam(corner.x, corner.y));
    EXPECT_EQ(g_PanRunning, 0);
    EXPECT_EQ(g_BackBufferSync, 1);
    DispatchPendingMessages(1000);
    ExpectShowsView();

    // The fit view does not pan.
    ShowLevel(0, {0, 0});
    SendMessage(s_drawArea, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(5, 5));
    // The fit view already shows the whole image, so no pan starts and the back buffer stays in
    // step.
    EXPECT_EQ(g_PanRunning, 0);
    EXPECT_EQ(g_BackBufferSync, 1);
}

TEST_F(DrawAreaWindow, EachPanStepLeavesTheWindowAsAFreshRenderShowsIt) {
    struct Case {
        int32_t level, percent;
        // The pointer position sets the direction: a corner pans both ways, the middle of an edge
        // along one axis.
        Point towards;
    } cases[] = {{1, 10, {kPaneWidth - 5, kPaneHeight - 5}},
                 {2, 10, {kPaneWidth - 5, kPaneHeight / 2}},
                 {4, 10, {kPaneWidth / 2, kPaneHeight - 5}},
                 {-1, 80, {kPaneWidth - 5, kPaneHeight - 5}}};
    for (const Case& c : cases) {
        // Set before ShowLevel, since the last case uses level -1, where the percentage decides
        // the size of the view.
        g_ViewPercent = c.percent;
        ShowLevel(c.level, {0, 0});
        ExpectWindowShowsView();
        PutCursorAt(c.towards);
        SendMessage(s_drawArea, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(c.towards.x, c.towards.y));
        for (int step = 0; step < 3; ++step) {
            SendMessage(s_drawArea, WM_TIMER, 100, 0);
            // While the pan runs the back buffer may be behind, so this compares the window alone.
            // Both are compared after the release.
            ExpectWindowShowsView();
        }
        // Without this the comparisons would also pass if the view had not moved at all.
        EXPECT_TRUE(g_VisibleRect.left > 0 || g_VisibleRect.top > 0) << c.level;
        SendMessage(s_drawArea, WM_RBUTTONUP, 0, MakeLParam(c.towards.x, c.towards.y));
        DispatchPendingMessages(1000);
        ExpectShowsView();
    }
}

TEST_F(DrawAreaWindow, LayoutPaintsThePaneThatTheWindowLeaves) {
    // A tall image: the fit view leaves margins to the left and right of the window.
    FreeImageBuffers();
    // An image of 100 x 150 fits the 120 rows of the pane at 80 columns, leaving about 40 on
    // either side. The old buffers are freed before the size changes, and new ones are allocated
    // for it.
    ASSERT_EQ(SetDrawingAreaSize(100, 150), 1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    ShowLevel(1, {0, 0});
    // What lies under the window at 1:1 was never shown; make it stand out.
    DcHandle dc = GetWindowDc(parent);
    // The black would show through wherever the change to the fit view did not paint the pane
    // again.
    FillRect(dc, {0, 0, kPaneWidth, kPaneHeight}, BrushHandle(GetStockObject(BLACK_BRUSH)));
    ReleaseWindowDc(parent, dc);
    ShowLevel(0, {0, 0});
    Rect r;
    GetWindowRect(s_drawArea, &r);
    Point origin = {0, 0};
    ClientToScreen(parent, &origin);
    int32_t left = r.left - origin.x, right = r.right - origin.x;
    // Makes sure there is a left margin wide enough to sample at its middle.
    ASSERT_GT(left, 10);
    const Colour grey = MakeColour(215, 216, 222);
    // Samples every ninth row and keeps 5 pixels away from the top and bottom of the pane.
    for (int y = 5; y < kPaneHeight - 5; y += 9) {
        EXPECT_EQ(WindowPixel(parent, left / 2, y), grey) << y;
        EXPECT_EQ(WindowPixel(parent, (right + kPaneWidth) / 2, y), grey) << y;
    }
    // The window is set 2 pixels inside the fit box, which leaves room for the outline just beside
    // its left edge.
    EXPECT_EQ(WindowPixel(parent, left - 1, kPaneHeight / 2), MakeColour(255, 0, 0))
        << "the fit outline";
}

} // namespace

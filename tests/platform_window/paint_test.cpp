/*
 * Checks which pixels change, and when, by reading them back from the window surfaces. Tests
 * invalidate an area or draw straight through a window DC, let Settle or UpdateWindow deliver the
 * paint, and compare single pixels inside and outside the expected area. Where WM_PAINT itself
 * matters, g_Hook answers it, pairing BeginPaint with EndPaint so that the area is validated. Fill
 * and PixelOf take care of the brush and DC lifetimes for the tests.
 */
#include "fixture.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/paint.h"

namespace {

using PaintTest = WindowTest;

constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kBlue = MakeColour(0, 0, 255);

void Fill(DcHandle dc, const Rect& r, Colour c) {
    BrushHandle brush = CreateSolidBrush(c);
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

Colour PixelOf(WindowHandle w, int x, int y) {
    DcHandle dc = GetWindowDc(w);
    Colour c = GetPixelColour(dc, x, y);
    ReleaseWindowDc(w, dc);
    return c;
}

// Paints the whole client area red in every WM_PAINT of `target`.
void PaintRedOn(WindowHandle target, Rect* painted) {
    // The hook outlives this function, so it copies `target` and the pointer; the Rect behind
    // `painted` must last as long as the hook can run.
    g_Hook = [=](WindowHandle w, uint32_t m, WPARAM, LPARAM, LRESULT*) {
        if (w != target || m != WM_PAINT) return false;
        PaintInfo info;
        DcHandle dc = BeginPaint(w, &info);
        *painted = info.paint;
        // Far larger than the window on purpose: the clip set by BeginPaint is what keeps the red
        // inside the invalid area.
        Fill(dc, Rect{0, 0, 1000, 1000}, kRed);
        EndPaint(w, &info);
        return true;
    };
}

TEST_F(PaintTest, InvalidationPaintsOnlyTheInvalidAreaOnce) {
    Rect painted;
    PaintRedOn(top, &painted);
    Rect first{10, 10, 20, 30};
    Rect second{15, 25, 40, 35};
    InvalidateRect(top, &first, false);
    InvalidateRect(top, &second, false);
    Settle();
    // The paint rectangle bounds both invalid ones: left min(10, 15) = 10, top min(10, 25) = 10,
    // right max(20, 40) = 40, bottom max(30, 35) = 35.
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 10);
    EXPECT_EQ(painted.right, 40);
    EXPECT_EQ(painted.bottom, 35);
    EXPECT_EQ(PixelOf(top, 12, 12), kRed);
    EXPECT_EQ(PixelOf(top, 30, 30), kRed);
    EXPECT_EQ(PixelOf(top, 30, 12), kTestBackground); // inside the bounds, outside the area
    Message m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, false));
}

TEST_F(PaintTest, DrawingOutsidePaintIsShownAtOnceAndReadsBack) {
    DcHandle dc = GetWindowDc(top);
    ASSERT_TRUE(dc);
    Fill(dc, Rect{50, 60, 70, 80}, kBlue);
    ReleaseWindowDc(top, dc);
    // The first release gave the DC back, so a second one has nothing to release.
    EXPECT_FALSE(ReleaseWindowDc(top, dc));
    // Copy from the window into a memory bitmap: what the window shows.
    DcHandle window = GetWindowDc(top);
    DcHandle memory = CreateMemoryDc(window);
    BitmapHandle bitmap = CreateCompatibleBitmap(window, 40, 40);
    GdiHandle old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, 40, 40, window, 40, 50, SRCCOPY));
    // The copy starts at window point (40, 50), so bitmap (15, 15) is window (55, 65), inside the
    // blue, and (5, 5) is window (45, 55), left of it.
    EXPECT_EQ(GetPixelColour(memory, 15, 15), kBlue);
    EXPECT_EQ(GetPixelColour(memory, 5, 5), kTestBackground);
    // The bitmap has to be selected out of the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDc(memory);
    ReleaseWindowDc(top, window);
    Message m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, false)); // nothing invalid
}

TEST_F(PaintTest, EraseFillsTheClassBackgroundOnlyWhenAsked) {
    DcHandle dc = GetWindowDc(top);
    Fill(dc, Rect{0, 0, 100, 100}, kBlue);
    ReleaseWindowDc(top, dc);
    bool eraseLeft = true;
    g_Hook = [&](WindowHandle w, uint32_t m, WPARAM, LPARAM, LRESULT*) {
        if (w != top || m != WM_PAINT) return false;
        PaintInfo info;
        BeginPaint(w, &info);
        // BeginPaint does the erasing, so a false flag here means the background has been filled
        // already.
        eraseLeft = info.erase;
        EndPaint(w, &info);
        return true;
    };
    Rect keep{0, 0, 10, 10};
    InvalidateRect(top, &keep, false);
    Settle();
    // The hook draws nothing, so blue survives where no erase was asked for.
    EXPECT_EQ(PixelOf(top, 5, 5), kBlue);
    Rect erase{20, 20, 30, 30};
    InvalidateRect(top, &erase, true);
    Settle();
    EXPECT_EQ(Of(WM_ERASEBKGND, top).size(), 0u); // Settle forgot the log; look at pixels
    EXPECT_FALSE(eraseLeft);
    EXPECT_EQ(PixelOf(top, 25, 25), kTestBackground);
    EXPECT_EQ(PixelOf(top, 35, 35), kBlue);
}

TEST_F(PaintTest, ChildrenHaveTheirOwnSurfaces) {
    WindowHandle child = MakeChild(top, 1, 10, 10, 30, 30);
    Settle();
    DcHandle dc = GetWindowDc(top);
    Fill(dc, Rect{0, 0, 400, 300}, kRed);
    ReleaseWindowDc(top, dc);
    // Child point (5, 5) lies at (15, 15) of the parent, the same spot as the next check, yet the
    // two surfaces hold different colours.
    EXPECT_EQ(PixelOf(child, 5, 5), kTestBackground);
    EXPECT_EQ(PixelOf(top, 15, 15), kRed);
}

TEST_F(PaintTest, ResizeKeepsPixelsAndInvalidatesTheNewParts) {
    WindowHandle child = MakeChild(top, 1, 0, 0, 40, 40);
    WindowHandle redraw = MakeChild(top, 2, 100, 0, 40, 40, kOwnDcClass);
    Settle();
    for (WindowHandle w : {child, redraw}) {
        DcHandle dc = GetWindowDc(w);
        Fill(dc, Rect{0, 0, 40, 40}, kBlue);
        ReleaseWindowDc(w, dc);
    }
    MoveWindow(child, 0, 0, 60, 50);
    MoveWindow(redraw, 100, 0, 60, 50);
    EXPECT_EQ(PixelOf(child, 39, 39), kBlue);
    EXPECT_EQ(PixelOf(child, 50, 45), kTestBackground);
    Rect bounds;
    ASSERT_TRUE(GetUpdateRect(child, &bounds));
    // Growing from 40 x 40 to 60 x 50 exposes a strip on the right and one along the bottom. The
    // bottom strip starts at x = 0, so the bounds run from 0 to 60 although the old pixels stay
    // valid.
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 60);
    Message m;
    ASSERT_TRUE(PeekMessage(&m, child, WM_PAINT, WM_PAINT, false));
    // A null rectangle validates the whole window, which gives the next steps a clean start:
    // invalidating and validating the same rectangle must leave no update area.
    ValidateRect(child, nullptr);
    Rect all{0, 0, 40, 40};
    InvalidateRect(child, &all, false);
    ValidateRect(child, &all);
    EXPECT_FALSE(GetUpdateRect(child, &bounds));
    // CS_HREDRAW: a width change repaints everything.
    ASSERT_TRUE(GetUpdateRect(redraw, &bounds));
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.bottom, 50);
}

TEST_F(PaintTest, ScrollMovesPixelsAndReportsTheExposedArea) {
    DcHandle dc = GetWindowDc(top);
    Fill(dc, Rect{0, 0, 400, 300}, kBlue);
    Fill(dc, Rect{20, 20, 30, 30}, kRed);
    ReleaseWindowDc(top, dc);
    Rect scroll{0, 0, 100, 100};
    ExposedArea exposed;
    ASSERT_TRUE(ScrollWindowSurface(top, 10, -5, &scroll, nullptr, &exposed));
    // The red square at 20..30 moves by (10, -5) to x 30..40, y 15..25, so (30, 15) is its first
    // pixel. Point (20, 24) now shows what was at (10, 29), which was blue.
    EXPECT_EQ(PixelOf(top, 30, 15), kRed);
    EXPECT_EQ(PixelOf(top, 20, 24), kBlue);
    EXPECT_EQ(exposed.bounds.left, 0);
    EXPECT_EQ(exposed.bounds.right, 100);
    EXPECT_EQ(exposed.bounds.bottom, 100);
    int area = 0;
    for (int i = 0; i < exposed.count; ++i) {
        const Rect& r = exposed.rects[i];
        area += (r.right - r.left) * (r.bottom - r.top);
    }
    // That is 10000 - 8550 = 1450: 10 x 100 on the left plus 90 x 5 at the bottom. Overlapping
    // rectangles would count the shared corner twice and fail here.
    EXPECT_EQ(area, 100 * 100 - 90 * 95); // a strip of 10 on the left, 5 at the bottom
    ASSERT_TRUE(ScrollWindowSurface(top, 0, 0, nullptr, nullptr, &exposed));
    EXPECT_EQ(exposed.count, 0);
}

TEST_F(PaintTest, OwnDcKeepsItsStateAndPaintsThroughIt) {
    WindowHandle w = MakeChild(top, 1, 0, 0, 50, 50, kOwnDcClass);
    Settle();
    DcHandle dc = GetWindowDc(w);
    // An own-DC window hands out the same handle on repeated calls, and the handle stays usable
    // after ReleaseWindowDc.
    EXPECT_EQ(GetWindowDc(w), dc);
    SetTextColour(dc, kRed);
    EXPECT_TRUE(ReleaseWindowDc(w, dc));
    DcHandle painted = nullptr;
    g_Hook = [&](WindowHandle window, uint32_t m, WPARAM, LPARAM, LRESULT*) {
        if (window != w || m != WM_PAINT) return false;
        PaintInfo info;
        painted = BeginPaint(window, &info);
        Fill(painted, Rect{0, 0, 50, 50}, kBlue);
        EndPaint(window, &info);
        return true;
    };
    Rect area{0, 0, 10, 10};
    InvalidateRect(w, &area, false);
    // Delivers the WM_PAINT at once, without going through the message loop.
    UpdateWindow(w);
    EXPECT_EQ(painted, dc);
    EXPECT_EQ(GetTextColour(dc), kRed);
    EXPECT_EQ(PixelOf(w, 5, 5), kBlue);
    EXPECT_EQ(PixelOf(w, 20, 20), MakeColour(255, 255, 255)); // the paint clip is gone again
    Fill(dc, Rect{0, 0, 50, 50}, kRed);
    EXPECT_EQ(PixelOf(w, 20, 20), kRed);
}

TEST_F(PaintTest, CaptionIsPaintedThroughNonClientMessagesAndTheWholeWindowContext) {
    WindowHandle framed = MakeTop(0, 0, 200, 100, WS_OVERLAPPED);
    int caption = GetCaptionHeight(framed);
    ASSERT_GT(caption, 0);
    g_Log.clear();
    ShowWindow(framed, SW_SHOW);
    DispatchPendingMessages(1000);
    auto nc = Of(WM_NCPAINT, framed);
    ASSERT_FALSE(nc.empty());
    // For WM_NCPAINT a wParam of 1 stands for the entire frame rather than a region handle.
    EXPECT_EQ(nc[0].wParam, 1u);
    EXPECT_FALSE(Of(WM_NCACTIVATE, framed).empty());
    DcHandle whole = GetWholeWindowDc(framed);
    Fill(whole, Rect{0, 0, 200, 100}, kRed);
    // This context counts from the window's corner, so caption - 1 is the caption's last row.
    EXPECT_EQ(GetPixelColour(whole, 100, caption - 1), kRed);
    ReleaseWindowDc(framed, whole);
    // The red rectangle spanned all 200 x 100 pixels of the window, but the client row right below
    // the caption has kept its background.
    EXPECT_EQ(PixelOf(framed, 100, 0), kTestBackground); // the client area is not the caption's
}

} // namespace

TEST_F(PaintTest, PaintedBeforeShowingIsShownWithoutPaintingAgain) {
    WindowHandle hidden = MakeTop(0, 0, 100, 80, WS_POPUP);
    WindowHandle child = MakeChild(hidden, 1, 10, 10, 30, 30);
    // Created with style 0, so without WS_VISIBLE; it must be left out when its parent is painted
    // early.
    WindowHandle closed = MakeChild(hidden, 2, 50, 10, 20, 20, kTestClass, 0);
    Settle();
    std::vector<WindowHandle> painted;
    std::vector<Rect> areas;
    g_Hook = [&](WindowHandle w, uint32_t m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_PAINT) return false;
        PaintInfo info;
        DcHandle dc = BeginPaint(w, &info);
        painted.push_back(w);
        areas.push_back(info.paint);
        Fill(dc, Rect{0, 0, 1000, 1000}, kRed);
        EndPaint(w, &info);
        return true;
    };
    ASSERT_TRUE(PaintBeforeShowing(hidden));
    EXPECT_EQ(painted, (std::vector<WindowHandle>{hidden, child})) << "the closed child waits";
    EXPECT_EQ(PixelOf(child, 5, 5), kRed);
    // What is invalidated after the paint is still painted when the window is shown.
    Rect corner{0, 0, 5, 4};
    InvalidateRect(child, &corner, false);
    painted.clear();
    areas.clear();
    ShowWindow(hidden, SW_SHOWNA);
    Settle();
    // Neither `hidden` nor the rest of the child is painted again: the one paint is for the 5 x 4
    // corner invalidated since.
    ASSERT_EQ(painted, (std::vector<WindowHandle>{child}));
    EXPECT_EQ(areas[0], corner);
    EXPECT_FALSE(PaintBeforeShowing(hidden)) << "already on the screen";
    // A window shown later paints afresh, as before.
    painted.clear();
    ShowWindow(closed, SW_SHOWNA);
    Settle();
    EXPECT_EQ(painted, (std::vector<WindowHandle>{closed}));
    // The hook refers to `painted` and `areas`, locals of this test, so it is dropped before they
    // go away.
    g_Hook = nullptr;
}

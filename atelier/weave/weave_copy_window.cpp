/*
 * Floats a popup painted with the copied bands beside the cursor and, on a click, offers a drop to
 * the band rulers under it. Creation captures the mouse, so moves and clicks made over the rulers
 * arrive here; a move either repositions the popup and redraws the insertion line or, off the
 * rulers, destroys the popup. Its size and its stripes are both worked out from the shared copy
 * buffer, repeat factor and zoom, so the buffer must exist before creation. The insertion line is
 * painted straight onto the Drawing Area and its rectangle remembered, so that it can later be
 * erased from the back buffer.
 */
#include "weave/weave_copy_window.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_painters.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_band_geometry.h"
#include "weave/weave_band_list.h"
#include "weave/weave_document.h"
#include "weave/weave_template_strip.h"
#include "weave/weave_windows.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

WindowHandle g_hWeaveCopyDrag = nullptr;
int32_t g_WeaveCopyDragAfter = 1;
Rect g_WeaveInsertionLine = {-1, 0, 0, 0};

namespace {

constexpr char kCopyDragClass[] = "WveCpyDrag";
constexpr int kDashLength = 8, kDashPeriod = 18, kLineWidth = 2;

// Pixels of one repetition's band k along the window.
int32_t BandPixels(int32_t k) {
    // The fraction of a yarn is dropped before zooming, so a band covers whole yarns: 7.9
    // converted yarns at x 4 give 28 pixels, not 31.
    return YarnsToZoomPixels(std::trunc(ConvertedCopyYarns(g_WeaveCopyBuffer[k])));
}

// The depth of the target side's drag ruler: its client height for the warp list, its width
// otherwise. Without a ruler the rectangle stays empty and the result is 1.
int32_t AcrossLength() {
    WindowHandle ruler = WeaveDragRulerOf(WeaveCopyTargetSide());
    Rect r = {0, 0, 0, 0};
    if (ruler) GetClientRect(ruler, &r);
    int32_t across = WeaveCopyTargetSide() == kWarpList ? r.bottom - r.top : r.right - r.left;
    return std::max(across, 1);
}

// Bands run along x for the warp list and along y otherwise. Bands that truncate to nothing still
// give a window one pixel long.
Size WindowSize() {
    int32_t along = std::max(WveCpyDragLength(), 1), across = AcrossLength();
    return WeaveCopyTargetSide() == kWarpList ? Size{along, across} : Size{across, along};
}

// The band ruler under the screen point, in the order a drop tries them; null for none.
WindowHandle RulerUnder(Point screen, int from) {
    WindowHandle rulers[] = {g_hHorizontalWeavePourRuler, g_hHorizontalWeaveDragRuler,
                             g_hVerticalWeaveDragRuler, g_hVerticalWeavePourRuler};
    // Starting at `from` lets Drop go on past a ruler that refused; from 4 upwards the loop does
    // not run and the answer is null.
    for (int i = from; i < 4; ++i) {
        Rect r;
        if (rulers[i] && IsWindowVisible(rulers[i]) && GetWindowRect(rulers[i], &r) &&
            PointInRect(r, screen))
            return rulers[i];
    }
    return nullptr;
}

// A handle not in the table gives 4, so the search Drop makes from the next index ends at once.
int RulerIndex(WindowHandle ruler) {
    WindowHandle rulers[] = {g_hHorizontalWeavePourRuler, g_hHorizontalWeaveDragRuler,
                             g_hVerticalWeaveDragRuler, g_hVerticalWeavePourRuler};
    for (int i = 0; i < 4; ++i)
        if (rulers[i] == ruler) return i;
    return 4;
}

// Centred on the cursor across the bands; along them the window starts or ends at the cursor. With
// the cursor at x 300 and a width of 80, the left edge is 300 when it lies after and 220 when
// before.
Point TopLeftFor(Point cursor, Size size) {
    if (WeaveCopyTargetSide() == kWarpList)
        return {g_WeaveCopyDragAfter ? cursor.x : cursor.x - size.cx, cursor.y - size.cy / 2};
    return {cursor.x - size.cx / 2, g_WeaveCopyDragAfter ? cursor.y : cursor.y - size.cy};
}

void PlaceAt(WindowHandle window, Point cursor) {
    Size size = WindowSize();
    Point at = TopLeftFor(cursor, size);
    MoveWindow(window, at.x, at.y, size.cx, size.cy);
}

void FollowCursor(WindowHandle window, Point screen) {
    if (!RulerUnder(screen, 0)) {
        // WM_DESTROY erases the line and frees the capture; the handle is dead afterwards, so
        // nothing below may run.
        DestroyWindow(window);
        return;
    }
    PlaceAt(window, screen);
    TrackInsertionLine(screen);
}

// Offers the point to each visible ruler under it in table order until one answers 1. The point is
// converted afresh for each ruler because UM_WEAVE_DROP carries client coordinates. If none
// accepts, the window stays for another try.
void Drop(WindowHandle window, Point screen) {
    int carryOn = WeaveCarryOnOn();
    int pasted = 0;
    for (WindowHandle ruler = RulerUnder(screen, 0); ruler && !pasted;
         ruler = RulerUnder(screen, RulerIndex(ruler) + 1)) {
        Point p = screen;
        ScreenToClient(ruler, &p);
        pasted = SendMessage(ruler, UM_WEAVE_DROP, WPARAM(carryOn), MakeLParam(p.x, p.y)) == 1;
    }
    // Ending the command may already have taken the window away.
    if (pasted && !carryOn && g_hWeaveCopyDrag == window) DestroyWindow(window);
    // Carrying on keeps the window for the next paste, so it is only repainted.
    if (pasted && g_hWeaveCopyDrag == window) InvalidateRect(window, nullptr, false);
}

void PaintCopiedBands(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    int warp = WeaveCopyTargetSide() == kWarpList;
    int32_t at = 0, d = g_WeaveCopyCount;
    for (int32_t i = 0; g_WeaveCopyBuffer && i < d * g_WeaveRepeatFactor; ++i) {
        // Mirroring reverses the order inside each repetition: with 3 bands and factor 2 the order
        // is 2, 1, 0, 2, 1, 0. An empty buffer never reaches the modulo, as the loop limit is then
        // 0.
        int32_t k = WeaveMirrorOn() ? d - 1 - i % d : i % d;
        int32_t length = BandPixels(k);
        Rect cell = warp ? Rect{at, client.top, at + length, client.bottom}
                         : Rect{client.left, at, client.right, at + length};
        BrushHandle brush = CreateSolidBrush(Colour(g_WeaveCopyBuffer[k].colour & 0xFFFFFF));
        FillRect(dc, cell, brush);
        DeleteObject(brush);
        at += length;
    }
    EndPaint(window, &info);
}

// Runs however the window ends, so the line, the mouse capture and the global handle are given up
// here and not by the callers. The handle is cleared only if it still names this window.
void OnDestroy(WindowHandle window) {
    EraseInsertionLine();
    InvalidateWeaveBandRulers();
    ReleaseCapture();
    if (g_hWeaveCopyDrag == window) g_hWeaveCopyDrag = nullptr;
}

Point ScreenPointOf(WindowHandle window, LPARAM lParam) {
    Point p = {PointX(lParam), PointY(lParam)};
    ClientToScreen(window, &p);
    return p;
}

// Paints dashes of 8 pixels with gaps of 10 directly on the window, the last one cut at the end.
// The rectangle is stored only after drawing, so a failed device context leaves no line to erase.
void DrawInsertionLine(const Rect& line) {
    DcHandle dc = GetWindowDc(g_hDrawArea);
    if (!dc) return;
    BrushHandle white = CreateSolidBrush(MakeColour(255, 255, 255));
    int vertical = line.right - line.left <= kLineWidth;
    int32_t from = vertical ? line.top : line.left, to = vertical ? line.bottom : line.right;
    for (int32_t a = from; a < to; a += kDashPeriod) {
        int32_t b = std::min(a + kDashLength, to);
        FillRect(dc,
                 vertical ? Rect{line.left, a, line.right, b} : Rect{a, line.top, b, line.bottom},
                 white);
    }
    DeleteObject(white);
    ReleaseWindowDc(g_hDrawArea, dc);
    g_WeaveInsertionLine = line;
}

// The line's window rectangle at image column (side 0) or row `index`, over the image's
// visible part.
Rect InsertionLineRect(int side, int32_t index) {
    Rect view = g_ViewClient;
    int32_t length = side == kWarpList ? view.right - view.left : view.bottom - view.top;
    int32_t at = int32_t(ImageIndexToRulerPixel(side, index, length));
    int32_t otherSide = side == kWarpList ? kWeftList : kWarpList;
    // A view wider than a small image starts before it.
    int32_t shownStart = std::max(side == kWarpList ? g_VisibleRect.top : g_VisibleRect.left, 0);
    int32_t shownEnd = side == kWarpList ? std::min(g_VisibleRect.bottom, g_ImageHeight)
                                         : std::min(g_VisibleRect.right, g_ImageWidth);
    int32_t otherLength = side == kWarpList ? view.bottom - view.top : view.right - view.left;
    // Clamped to the view before narrowing to 32 bits, so an end scrolled out of sight stops at
    // the view's edge.
    auto pixel = [&](int32_t i) {
        return int32_t(
            std::clamp<int64_t>(ImageIndexToRulerPixel(otherSide, i, otherLength), 0, otherLength));
    };
    int32_t start = pixel(shownStart), end = pixel(shownEnd);
    // The line straddles the boundary: at pixel 100 it covers pixels 99 and 100.
    if (side == kWarpList) return {at - kLineWidth / 2, start, at + kLineWidth / 2, end};
    return {start, at - kLineWidth / 2, end, at + kLineWidth / 2};
}

} // namespace

int32_t YarnsToZoomPixels(double yarns) {
    return int32_t(yarns * StripZoomFactor(g_ZoomLevel));
}

// Bands are truncated one by one, then summed and multiplied, which matches the stripes
// PaintCopiedBands lays down. Without a buffer the length is 0.
int32_t WveCpyDragLength() {
    int32_t sum = 0;
    for (int32_t k = 0; g_WeaveCopyBuffer && k < g_WeaveCopyCount; ++k)
        sum += BandPixels(k);
    return sum * g_WeaveRepeatFactor;
}

void EraseInsertionLine() {
    Rect line = g_WeaveInsertionLine;
    // Marked as gone before the checks, so a line that cannot be restored is forgotten and not
    // tried again.
    g_WeaveInsertionLine.left = -1;
    if (line.left == -1 || !g_hDrawArea || !g_hBackBuffer) return;
    DcHandle dc = GetWindowDc(g_hDrawArea);
    if (!dc) return;
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, g_hBackBuffer);
    // One pixel more on each side is copied back, at the same coordinates in the back buffer as in
    // the window.
    Rect r = {line.left - 1, line.top - 1, line.right + 1, line.bottom + 1};
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(g_hDrawArea, dc);
}

void TrackInsertionLine(Point screen) {
    if (!g_hDrawArea) return;
    int side = WeaveCopyTargetSide();
    Point p = screen;
    ScreenToClient(g_hDrawArea, &p);
    Rect view = g_ViewClient;
    int32_t along = side == kWarpList ? p.x : p.y;
    int32_t length = side == kWarpList ? view.right - view.left : view.bottom - view.top;
    // Beyond the view's extent the line already drawn stays as it is.
    if (along < 0 || along >= length) return;
    WeaveBandList list = WeaveListOf(side);
    double before = 0;
    GetBoundaryAtImageIndex(list.bands, *list.count, RulerPixelToImageIndex(side, along), &before);
    // Must come before drawing, which overwrites the only record of the old line.
    EraseInsertionLine();
    // The boundary may fall inside an image pixel; it is rounded to the nearest, so 12.5 becomes
    // 13.
    int32_t index = int32_t(std::floor(before + 0.5));
    int32_t imageEnd = side == kWarpList ? g_ImageWidth : g_ImageHeight;
    if (index < 0 || index > imageEnd) return;
    DrawInsertionLine(InsertionLineRect(side, index));
}

WindowHandle CreateWveCpyDragWindow() {
    // Only one copy window exists at a time: a second call returns the first, and without a buffer
    // the result is null.
    if (g_hWeaveCopyDrag || !g_WeaveCopyBuffer) return g_hWeaveCopyDrag;
    WindowClass cls;
    cls.name = kCopyDragClass;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = WveCpyDragWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    WindowClass existing;
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    Point cursor;
    GetCursorPos(&cursor);
    Size size = WindowSize();
    WindowParams p;
    p.className = kCopyDragClass;
    p.style = WS_POPUP | WS_VISIBLE;
    // Only the first position is offset on both axes; from the first mouse move on, PlaceAt
    // centres the window across the bands.
    p.x = g_WeaveCopyDragAfter ? cursor.x : cursor.x - size.cx;
    p.y = g_WeaveCopyDragAfter ? cursor.y : cursor.y - size.cy;
    p.width = size.cx, p.height = size.cy;
    p.parent = g_hMainWindow;
    g_hWeaveCopyDrag = CreateWindow(p);
    return g_hWeaveCopyDrag;
}

void DestroyWveCpyDragWindow() {
    if (g_hWeaveCopyDrag) DestroyWindow(g_hWeaveCopyDrag);
    g_hWeaveCopyDrag = nullptr;
}

LRESULT WveCpyDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetCursor(LoadSystemCursor(IDC_ARROW));
        // Forgets any earlier rectangle, so the first mouse move does not copy back an area this
        // window never drew on.
        g_WeaveInsertionLine.left = -1;
        SetCapture(window);
        return 0;
    case WM_PAINT:
        PaintCopiedBands(window);
        return 0;
    case WM_MOUSEMOVE:
        FollowCursor(window, ScreenPointOf(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        Drop(window, ScreenPointOf(window, lParam));
        return 0;
    case UM_TOOL_NEXT_POINT: {
        // Flips the window to the other side of the cursor and moves it there at once, without
        // waiting for a mouse move.
        g_WeaveCopyDragAfter = !g_WeaveCopyDragAfter;
        Point cursor;
        GetCursorPos(&cursor);
        PlaceAt(window, cursor);
        return -1;
    }
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A Drawing Area over the open image (1280 x 1024 unless asked otherwise), for previews measured
// against one full refresh of it at the same zoom.
#pragma once

#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdint>

constexpr int32_t kBenchViewWidth = 1280, kBenchViewHeight = 1024;

inline LRESULT BenchViewParentProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

inline WindowHandle OpenDrawAreaInPopup(const char* className, WindowProc proc, int32_t width,
                                        int32_t height) {
    WindowClass cls;
    cls.name = className;
    cls.proc = proc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = cls.name;
    p.style = WS_POPUP | WS_VISIBLE;
    p.width = width, p.height = height;
    WindowHandle parent = CreateWindow(p);
    return CreateDrawArea(parent, 0, 0, width, height);
}

// The Drawing Area in a popup of its size; the image must be open.
inline WindowHandle OpenBenchDrawArea() {
    SetUiMetrics(1024, 768);
    return OpenDrawAreaInPopup("BenchDrawingAreaParent", BenchViewParentProc, kBenchViewWidth,
                               kBenchViewHeight);
}

inline WindowHandle g_BenchRoutedView = nullptr;

// Tools ask the main window to redraw or scroll the view and to show their state; it passes
// those requests on to the Drawing Area.
inline LRESULT BenchRoutingParentProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    switch (message) {
    case UM_TOOL_STATE:
    case UM_REDRAW_VIEW:
    case UM_SCROLL_VIEW:
        return SendMessage(g_BenchRoutedView, message, wParam, lParam);
    case UM_VIEW_CHANGED:
        return SendMessage(g_BenchRoutedView, UM_REDRAW_VIEW, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The Drawing Area in a popup of the given size that routes view requests as the main window
// does, in the work mode; the image must be open. `origin` is the image point shown at the top
// left at `level`.
inline WindowHandle OpenRoutedDrawArea(int32_t level, Point origin, int32_t mode = kWorkModeNormal,
                                       Size size = {kBenchViewWidth, kBenchViewHeight}) {
    g_BenchRoutedView =
        OpenDrawAreaInPopup("BenchRoutingParent", BenchRoutingParentProc, size.cx, size.cy);
    g_WorkMode = mode; // a new Drawing Area starts in the normal mode
    g_ZoomLevel = level;
    SendMessage(g_BenchRoutedView, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
    DispatchPendingMessages(1000);
    return g_BenchRoutedView;
}

inline void CloseBenchDrawArea(WindowHandle view) {
    DestroyWindow(GetParent(view));
    if (view == g_BenchRoutedView) g_BenchRoutedView = nullptr;
}

// The zoom level's view (0 fit, 1 for 1:1); answers the image rectangle it shows, inclusive.
inline Rect SetBenchZoom(WindowHandle view, int32_t level) {
    g_WorkMode = kWorkModeNormal;
    g_GridState = 0;
    g_ZoomLevel = level;
    g_VisibleRect = GetVisibleImageRect(view, 0, 0);
    const Rect& v = g_VisibleRect;
    return {v.left, v.top, v.right - 1, v.bottom - 1};
}

// Image rectangle r rendered from the drawing alone and put on the window in one transfer.
inline void RenderAndShowRect(WindowHandle view, Rect r) {
    Rect place;
    if (!RenderImageRect(r, &place)) return;
    DcHandle dc = GetWindowDc(view);
    const DisplayBuffer& d = g_DisplayBuffer;
    BlitBgrBuffer(dc, place.left, place.top, {d.bits, d.width, d.height, d.stride * 3}, nullptr);
    ReleaseWindowDc(view, dc);
}

// The reference: the whole view rendered and put on the window, as after any change.
inline void RefreshFullView(benchmark::State& state, WindowHandle view) {
    for (auto _ : state)
        RefreshImageRect(view, g_VisibleRect);
}

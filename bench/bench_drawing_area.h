// A 1280 x 1024 Drawing Area over the open image, for previews measured against one full refresh
// of it at the same zoom.
#pragma once

#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "shell/ui_metrics.h"

#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdint>

constexpr int32_t kBenchViewWidth = 1280, kBenchViewHeight = 1024;

inline LRESULT BenchViewParentProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// The Drawing Area in a popup of its size; the image must be open.
inline WindowHandle OpenBenchDrawArea() {
    SetUiMetrics(1024, 768);
    WindowClass cls;
    cls.name = "BenchDrawingAreaParent";
    cls.proc = BenchViewParentProc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = cls.name;
    p.style = WS_POPUP | WS_VISIBLE;
    p.width = kBenchViewWidth, p.height = kBenchViewHeight;
    WindowHandle parent = CreateWindow(p);
    return CreateDrawArea(parent, 0, 0, kBenchViewWidth, kBenchViewHeight);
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

// The reference: the whole view rendered and put on the window, as after any change.
inline void RefreshFullView(benchmark::State& state, WindowHandle view) {
    for (auto _ : state)
        RefreshImageRect(view, g_VisibleRect);
}

// The drawing tools' hot paths against same-run references: a Pencil segment per mouse move
// against a plain loop saving and filling the same spans, an ellipse rubber band per move
// against one refresh of its box, an Alignment Lines move at fit against the plain redraw, and
// a long wide line committed with smoothing against it without.
#include "bench_ratio.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/guide_mask.h"
#include "shell/alloc.h"
#include "shell/line_grid_mask.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"
#include "tools/ellipse_spans.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/thick_line.h"
#include "tools/tool_settings.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 1024;

WindowHandle g_Parent = nullptr;
WindowHandle g_Area = nullptr;

LRESULT ParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_REDRAW_VIEW || message == UM_SCROLL_VIEW || message == UM_VIEW_CHANGED)
        return SendMessage(g_Area, message == UM_VIEW_CHANGED ? UM_REDRAW_VIEW : message, wParam,
                           lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

void OpenDrawArea(int32_t level) {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    AllocAlignFlags();
    for (int32_t y = 0; y < g_ImageHeight; y += 3) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth * 3; x += 7)
            row[x] = uint8_t(x ^ y);
    }
    WindowClass cls;
    cls.name = "BenchToolsParent";
    cls.proc = ParentProc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = "BenchToolsParent";
    p.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    p.width = kClientWidth;
    p.height = kClientHeight;
    g_Parent = CreateWindow(p);
    g_Area = CreateDrawArea(g_Parent, 0, 0, kClientWidth, kClientHeight);
    g_ZoomLevel = level;
    SendMessage(g_Area, UM_REDRAW_VIEW, 2, MakeLParam(1000, 800));
    DispatchPendingMessages(1000);
    g_CurrentColour[0] = 20, g_CurrentColour[1] = 200, g_CurrentColour[2] = 240;
    AllocShapeSpans();
}

void CloseDrawArea() {
    FreeShapeSpans();
    DestroyWindow(g_Parent);
    FreeAlignFlags();
    FreeUndoLevels();
    FreeImageBuffers();
    FreeZoomTables();
    FreeDisplayBuffer();
    g_ZoomLevel = 0;
}

// The mouse moves three pixels right and two down, back and forth over 600 pixels.
Point MovePoint(int step) {
    int k = step % 200;
    return {1000 + 3 * k, 1000 + 2 * (k % 20)};
}

void EmptyRows(const Rect& r) {
    RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    std::fill(g_ShapeSpans + std::max(r.top, 0), g_ShapeSpans + std::min(r.bottom, g_ImageHeight),
              empty);
}

void BM_PencilSegment(benchmark::State& state) {
    OpenDrawArea(0);
    g_PenWidth = int32_t(state.range(0));
    TakeUndoSnapshot(1);
    int step = 0;
    for (auto _ : state) {
        Point a = MovePoint(step), b = MovePoint(step + 1);
        ++step;
        Rect r;
        RasterisePenSegment(&r, g_ShapeSpans, a.x, a.y, b.x, b.y, 0, 0, g_ImageWidth - 1,
                            g_ImageHeight - 1);
        FillShapeSpansWithCurrentColour(g_Area, r.left, r.top, r.right, r.bottom, g_ShapeSpans,
                                        g_UndoRowSpans);
        EmptyRows(r);
        benchmark::ClobberMemory();
    }
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_PencilSegment)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

// The same row spans, found before the timing, copied into an undo buffer and filled.
void BM_SaveAndFillSpansReference(benchmark::State& state) {
    OpenDrawArea(0);
    g_PenWidth = int32_t(state.range(0));
    struct Span {
        int32_t y, left, right;
    };
    std::vector<std::vector<Span>> moves;
    for (int step = 0; step < 200; ++step) {
        Point a = MovePoint(step), b = MovePoint(step + 1);
        Rect r;
        RasterisePenSegment(&r, g_ShapeSpans, a.x, a.y, b.x, b.y, 0, 0, g_ImageWidth - 1,
                            g_ImageHeight - 1);
        std::vector<Span> spans;
        for (int32_t y = r.top; y < r.bottom; ++y)
            if (g_ShapeSpans[y].right1 >= g_ShapeSpans[y].left1)
                spans.push_back({y, g_ShapeSpans[y].left1, g_ShapeSpans[y].right1});
        moves.push_back(spans);
        EmptyRows(r);
    }
    std::vector<uint8_t> undo(ImagePixelCount() * kBytesPerPixel);
    int step = 0;
    for (auto _ : state) {
        for (const Span& s : moves[size_t(step++ % 200)]) {
            size_t at = ImagePixelIndex(s.left, s.y) * kBytesPerPixel;
            size_t bytes = size_t(s.right - s.left + 1) * kBytesPerPixel;
            std::memcpy(undo.data() + at, g_ImageBits + at, bytes);
            for (uint8_t* p = g_ImageBits + at; p < g_ImageBits + at + bytes; p += 3)
                p[0] = 20, p[1] = 200, p[2] = 240;
        }
        benchmark::ClobberMemory();
    }
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_SaveAndFillSpansReference)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

constexpr int32_t kEllipseRadius = 1500;
constexpr Point kEllipseCentre = {2550, 1650};

void BM_EllipseRubberBand(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    g_PenWidth = 20;
    int step = 0;
    for (auto _ : state) {
        int32_t grow = step++ & 3;
        PreviewEllipseOutline(g_Area, kEllipseCentre.x, kEllipseCentre.y,
                              kEllipseCentre.x + kEllipseRadius + grow,
                              kEllipseCentre.y + kEllipseRadius - grow, g_ShapeSpans);
    }
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_EllipseRubberBand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EllipseBoxRefreshReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    int32_t reach = kEllipseRadius + 10 + 4;
    Rect box = {kEllipseCentre.x - reach, kEllipseCentre.y - reach, kEllipseCentre.x + reach + 1,
                kEllipseCentre.y + reach + 1};
    for (auto _ : state)
        RefreshImageRect(g_Area, box);
    CloseDrawArea();
}
BENCHMARK(BM_EllipseBoxRefreshReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// mode 9: the guide moved in the mask and the view redrawn with it; mode 1: the redraw alone.
void BM_AlignmentLinesMove(benchmark::State& state) {
    OpenDrawArea(0);
    int32_t mode = int32_t(state.range(0));
    for (int32_t i = 1; i <= 8; ++i)
        g_AlignColumnFlags[i * 567] = g_AlignRowFlags[i * 367] = 1;
    g_GuideMask =
        static_cast<uint8_t*>(AllocOrWarn(size_t(g_ImageWidth) * size_t(g_ImageHeight + 1), 1));
    ClearGuideMaskBoxes();
    g_OverlayMask = g_GuideMask;
    g_OverlayColour = MakeColour(0, 255, 0);
    g_OverlayMode = mode;
    int32_t x = 100;
    for (auto _ : state) {
        if (mode == 9) {
            EraseDashedGuideLine(x, 0, x, g_ImageHeight - 1);
            ClearGuideMaskBoxes();
            x = 100 + (x + 7) % 4900;
            DrawDashedGuideLine(x, 0, x, g_ImageHeight - 1);
        }
        SendMessage(g_Area, UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
    }
    g_OverlayMode = 1;
    g_OverlayMask = nullptr;
    FreeBlock(g_GuideMask);
    g_GuideMask = nullptr;
    CloseDrawArea();
}
BENCHMARK(BM_AlignmentLinesMove)->Arg(9)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CommitWideLine(benchmark::State& state) {
    OpenDrawArea(0);
    g_SmoothLinesOn = int32_t(state.range(0));
    g_PenWidth = 99;
    g_LineType = 0;
    for (auto _ : state) {
        TakeUndoSnapshot(1);
        CommitLineSegment(g_Area, 500, 1000, 4500, 1300, 1, 1, g_ShapeSpans);
    }
    g_SmoothLinesOn = 0;
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_CommitWideLine)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_PencilSegment/30", "BM_SaveAndFillSpansReference/30"},
                   {"BM_PencilSegment/99", "BM_SaveAndFillSpansReference/99"},
                   {"BM_EllipseRubberBand/0", "BM_EllipseBoxRefreshReference/0"},
                   {"BM_EllipseRubberBand/1", "BM_EllipseBoxRefreshReference/1"},
                   {"BM_AlignmentLinesMove/9", "BM_AlignmentLinesMove/1"},
                   {"BM_CommitWideLine/1", "BM_CommitWideLine/0"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

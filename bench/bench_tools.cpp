// The drawing tools' hot paths against same-run references: a Pencil segment per mouse move
// against a plain loop saving and filling the same spans, an ellipse rubber band per move
// against one refresh of its box, an Alignment Lines move at fit against the plain redraw, and
// a long wide line committed with smoothing against it without; a Clone move against a plain
// loop saving and copying the same spans, and a Watercolour stroke against a plain in-place
// 3 x 3 mean over the same pixels, both with the same redraw; a Shade over a one-colour image
// against a plain loop doing the same projection, draw and write per pixel, untraced; a Spray
// move against a plain loop saving and drawing the same spans with the same redraw, and the
// Linear and Circular Brush over a one-colour image against the same plain loop as the Shade's.
// The Pencil, Clone, Watercolour and Spray moves at fit and 1:1; the rubber band and each move
// are also compared with one full refresh of the 1280 x 1024 Drawing Area at the same zoom.
#include "bench_drawing_area.h"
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
#include "tools/air_brush.h"
#include "tools/clone.h"
#include "tools/ellipse_spans.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/random.h"
#include "tools/shade.h"
#include "tools/span_stroke.h"
#include "tools/thick_line.h"
#include "tools/tool_settings.h"
#include "tools/watercolour.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The window of the benchmark now running, set by OpenDrawArea and closed by CloseDrawArea. The
// tools and refreshes below draw into it.
WindowHandle g_Area = nullptr;

// Builds the whole drawing state afresh for one benchmark: image, frame plane, undo, alignment
// flags, window at the given zoom level and span table. These are globals, so each call is paired
// with a CloseDrawArea at the end of the same benchmark.
void OpenDrawArea(int32_t level) {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    AllocAlignFlags();
    // Gives the image some varied content. The loop steps 7 bytes along a row of 3-byte pixels, so
    // the writes fall on each of the three channels in turn: byte 0 is channel 0, byte 7 is
    // channel 1 of pixel 2, byte 14 is channel 2 of pixel 4. At y = 3, byte 7 gets 7 ^ 3 = 4.
    for (int32_t y = 0; y < g_ImageHeight; y += 3) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth * 3; x += 7)
            row[x] = uint8_t(x ^ y);
    }
    g_Area = OpenRoutedDrawArea(level, {1000, 800});
    // BM_SaveAndFillSpansReference writes these same three bytes as literals, so a change here has
    // to be made there too.
    g_CurrentColour[0] = 20, g_CurrentColour[1] = 200, g_CurrentColour[2] = 240;
    AllocShapeSpans();
}

// Undoes OpenDrawArea. The zoom level goes back to 0 because it is a global that outlives the
// benchmark.
void CloseDrawArea() {
    FreeShapeSpans();
    CloseBenchDrawArea(g_Area);
    FreeAlignFlags();
    FreeUndoLevels();
    FreeImageBuffers();
    FreeZoomTables();
    FreeDisplayBuffer();
    g_ZoomLevel = 0;
}

// The mouse moves three pixels right and two down, back and forth over 600 pixels.
Point MovePoint(int step) {
    // The path repeats after 200 steps, and y drops back every 20. Step 19 gives (1057, 1038) and
    // step 20 gives (1060, 1000); step 199 gives (1597, 1038) and step 200 is (1000, 1000) again.
    // Most segments are under 4 pixels long, but the one from step 199 to 200 is about 598.
    int k = step % 200;
    return {1000 + 3 * k, 1000 + 2 * (k % 20)};
}

// Marks the rows of r as holding nothing by putting left past right in both span pairs, so that a
// test such as right1 >= left1 fails. The rows are clamped to the image and r.bottom is exclusive;
// r must overlap the image's rows.
void EmptyRows(const Rect& r) {
    RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    std::fill(g_ShapeSpans + std::max(r.top, 0), g_ShapeSpans + std::min(r.bottom, g_ImageHeight),
              empty);
}

// Times one whole Pencil move: the segment is rasterised into g_ShapeSpans, the spans are filled,
// and the touched rows are emptied again.
void BM_PencilSegment(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(1)));
    g_PenWidth = int32_t(state.range(0));
    // Taken once, ahead of the loop, so its cost stays out of the time per move.
    TakeUndoSnapshot(1);
    int step = 0;
    for (auto _ : state) {
        Point a = MovePoint(step), b = MovePoint(step + 1);
        ++step;
        Rect r;
        // The clip limits are the last valid column and row, hence the - 1. The call fills in r,
        // which bounds both the fill and the clearing that follow.
        RasterisePenSegment(&r, g_ShapeSpans, a.x, a.y, b.x, b.y, 0, 0, g_ImageWidth - 1,
                            g_ImageHeight - 1);
        FillShapeSpansWithCurrentColour(g_Area, r.left, r.top, r.right, r.bottom, g_ShapeSpans,
                                        g_UndoRowSpans);
        // Hands the next move a span table with no rows left from this one. This clearing is part
        // of the measured time here, whereas the reference does it before its loop starts.
        EmptyRows(r);
        benchmark::ClobberMemory();
    }
    // The pen width is a global, so it is put back for the benchmarks that run later in the same
    // process.
    g_PenWidth = 1;
    CloseDrawArea();
}
// range(0): the pen width; range(1): the zoom level (0 fit, 1 for 1:1).
BENCHMARK(BM_PencilSegment)
    ->Args({30, 0})
    ->Args({99, 0})
    ->Args({30, 1})
    ->Args({99, 1})
    ->Unit(benchmark::kMicrosecond);

// The same row spans, found before the timing, copied into an undo buffer and filled.
void BM_SaveAndFillSpansReference(benchmark::State& state) {
    // The timed loop touches memory only and draws nothing in the window, so one zoom level is
    // enough and the pen width is the only argument.
    OpenDrawArea(0);
    g_PenWidth = int32_t(state.range(0));
    struct Span {
        int32_t y, left, right;
    };
    // Entry n holds the spans of the segment from MovePoint(n) to MovePoint(n + 1).
    std::vector<std::vector<Span>> moves;
    for (int step = 0; step < 200; ++step) {
        Point a = MovePoint(step), b = MovePoint(step + 1);
        Rect r;
        RasterisePenSegment(&r, g_ShapeSpans, a.x, a.y, b.x, b.y, 0, 0, g_ImageWidth - 1,
                            g_ImageHeight - 1);
        std::vector<Span> spans;
        // Rows whose right end lies before the left are empty and are skipped. Only the first span
        // pair of a row is collected.
        for (int32_t y = r.top; y < r.bottom; ++y)
            if (g_ShapeSpans[y].right1 >= g_ShapeSpans[y].left1)
                spans.push_back({y, g_ShapeSpans[y].left1, g_ShapeSpans[y].right1});
        moves.push_back(spans);
        EmptyRows(r);
    }
    // As large as the image, so one byte offset serves both the source and the saved copy.
    std::vector<uint8_t> undo(ImagePixelCount() * kBytesPerPixel);
    int step = 0;
    for (auto _ : state) {
        // Wrapping at 200 matches the period of MovePoint, so this visits the same spans in the
        // same order as the Pencil.
        for (const Span& s : moves[size_t(step++ % 200)]) {
            size_t at = ImagePixelIndex(s.left, s.y) * kBytesPerPixel;
            // The right end is inclusive: left 10 and right 12 make 3 pixels, or 9 bytes.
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
// The argument becomes part of the benchmark's name, as in BM_SaveAndFillSpansReference/30, and
// main looks the pairs up by those names. A width changed here must be changed there.
BENCHMARK(BM_SaveAndFillSpansReference)->Arg(30)->Arg(99)->Unit(benchmark::kMicrosecond);

constexpr int32_t kEllipseRadius = 1500;
constexpr Point kEllipseCentre = {2550, 1650};

void BM_EllipseRubberBand(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    g_PenWidth = 20;
    int step = 0;
    for (auto _ : state) {
        // Runs 0, 1, 2, 3 and round again, so no two successive outlines are the same. The second
        // point moves outwards in x, from 1500 to 1503, while it moves inwards in y, from 1500 to
        // 1497.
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
    // The radius, half of the 20-pixel pen and 4 more, which covers the largest growth of 3 in the
    // rubber band. The reach is 1514, so the box runs from 1036 to 4065 in x and from 136 to 3165
    // in y; the + 1 takes in the last column and row.
    int32_t reach = kEllipseRadius + 10 + 4;
    Rect box = {kEllipseCentre.x - reach, kEllipseCentre.y - reach, kEllipseCentre.x + reach + 1,
                kEllipseCentre.y + reach + 1};
    for (auto _ : state)
        RefreshImageRect(g_Area, box);
    CloseDrawArea();
}
BENCHMARK(BM_EllipseBoxRefreshReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The budget's reference: one full refresh of the Drawing Area at the zoom.
void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    // There is no loop here because the state is handed on: RefreshFullView does the timed
    // iterations itself.
    RefreshFullView(state, g_Area);
    CloseDrawArea();
}
BENCHMARK(BM_RefreshFullViewReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// mode 9: the guide moved in the mask and the view redrawn with it; mode 1: the redraw alone.
void BM_AlignmentLinesMove(benchmark::State& state) {
    OpenDrawArea(0);
    int32_t mode = int32_t(state.range(0));
    // Sets eight column flags, 567 to 4536, and eight row flags, 367 to 2936, in both modes, so
    // the two runs start from the same flags.
    for (int32_t i = 1; i <= 8; ++i)
        g_AlignColumnFlags[i * 567] = g_AlignRowFlags[i * 367] = 1;
    // The mask has one byte per pixel and one row more than the image.
    g_GuideMask =
        static_cast<uint8_t*>(AllocOrWarn(size_t(g_ImageWidth) * size_t(g_ImageHeight + 1), 1));
    ClearGuideMaskBoxes();
    // The overlay borrows the guide mask rather than owning a copy, so there is a single block to
    // free at the end.
    g_OverlayMask = g_GuideMask;
    g_OverlayColour = MakeColour(0, 255, 0);
    g_OverlayMode = mode;
    int32_t x = 100;
    for (auto _ : state) {
        if (mode == 9) {
            // The old guide is erased at the x it was drawn at, so this has to come before x
            // changes. On the first pass nothing has been drawn at 100 yet.
            EraseDashedGuideLine(x, 0, x, g_ImageHeight - 1);
            ClearGuideMaskBoxes();
            // Moves the guide 107 pixels per pass, 100, 207, 314 and so on, and wraps so that x
            // stays between 100 and 4999.
            x = 100 + (x + 7) % 4900;
            DrawDashedGuideLine(x, 0, x, g_ImageHeight - 1);
        }
        // Sent in both modes. SendMessage returns only when the message has been handled, so the
        // redraw it causes counts in this pass.
        SendMessage(g_Area, UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
    }
    // The overlay lets go of the mask before the block is freed, so that no later redraw reads
    // freed memory through g_OverlayMask.
    g_OverlayMode = 1;
    g_OverlayMask = nullptr;
    FreeBlock(g_GuideMask);
    g_GuideMask = nullptr;
    CloseDrawArea();
}
BENCHMARK(BM_AlignmentLinesMove)->Arg(9)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CommitWideLine(benchmark::State& state) {
    OpenDrawArea(0);
    // The argument is the smoothing switch itself, 1 or 0; main compares the two runs with each
    // other.
    g_SmoothLinesOn = int32_t(state.range(0));
    g_PenWidth = 99;
    g_LineType = 0;
    for (auto _ : state) {
        // Inside the timing, unlike in the per-move benchmarks. Both runs of the pair bear the
        // same cost.
        TakeUndoSnapshot(1);
        CommitLineSegment(g_Area, 500, 1000, 4500, 1300, 1, 1, g_ShapeSpans);
    }
    g_SmoothLinesOn = 0;
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_CommitWideLine)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One run of pixels in image row y; left and right are both inclusive.
struct BenchSpan {
    int32_t y, left, right;
};

// The spans of the 200 moves of MovePoint at the current pen width, found before the timing.
std::vector<std::vector<BenchSpan>> MoveSpans() {
    // Needs an open drawing area and g_PenWidth set beforehand, since the rasteriser is not passed
    // a width here. It uses g_ShapeSpans as scratch and leaves the rows it touched empty.
    std::vector<std::vector<BenchSpan>> moves;
    for (int step = 0; step < 200; ++step) {
        Point a = MovePoint(step), b = MovePoint(step + 1);
        Rect r;
        RasterisePenSegment(&r, g_ShapeSpans, a.x, a.y, b.x, b.y, 0, 0, g_ImageWidth - 1,
                            g_ImageHeight - 1);
        std::vector<BenchSpan> spans;
        for (int32_t y = r.top; y < r.bottom; ++y)
            if (g_ShapeSpans[y].right1 >= g_ShapeSpans[y].left1)
                spans.push_back({y, g_ShapeSpans[y].left1, g_ShapeSpans[y].right1});
        moves.push_back(spans);
        EmptyRows(r);
    }
    return moves;
}

// The box to redraw for one move. The margin of 16 covers half of a 30-pixel pen and one more, and
// 17 on the far sides makes them exclusive. Step 0, from (1000, 1000) to (1003, 1002), gives {984,
// 984, 1020, 1019}. A wider pen needs a larger margin.
Rect MoveRect(int step) {
    Point a = MovePoint(step), b = MovePoint(step + 1);
    return {std::min(a.x, b.x) - 16, std::min(a.y, b.y) - 16, std::max(a.x, b.x) + 17,
            std::max(a.y, b.y) + 17};
}

// Source minus destination: the pixel at (1000, 1000) is copied from (300, 400). With a 30-pixel
// pen the source columns end near 912 and the destination starts near 985, so a move never reads
// pixels that the strokes have changed.
constexpr Point kCloneOffset = {-700, -600};

void BM_CloneMove(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    g_PenWidth = 30;
    // With the anchor at the origin, the source point is itself the offset that the reference
    // adds.
    g_CloneAnchor = {0, 0};
    g_CloneSource = kCloneOffset;
    TakeUndoSnapshot(1);
    int step = 0;
    for (auto _ : state) {
        ApplyPenStrokePiece(g_Area, g_ShapeSpans, MovePoint(step), MovePoint(step + 1),
                            CloneRowSpan);
        ++step;
        benchmark::ClobberMemory();
    }
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_CloneMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CloneMoveReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    g_PenWidth = 30;
    // Comes after the pen width is set, because the spans depend on it.
    std::vector<std::vector<BenchSpan>> moves = MoveSpans();
    std::vector<uint8_t> undo(ImagePixelCount() * kBytesPerPixel);
    int step = 0;
    for (auto _ : state) {
        for (const BenchSpan& s : moves[size_t(step % 200)]) {
            size_t at = ImagePixelIndex(s.left, s.y) * kBytesPerPixel;
            size_t bytes = size_t(s.right - s.left + 1) * kBytesPerPixel;
            std::memcpy(undo.data() + at, g_ImageBits + at, bytes);
            // Walks the source in step with the destination, pixel by pixel along the row.
            const uint8_t* from =
                g_ImageBits +
                ImagePixelIndex(s.left + kCloneOffset.x, s.y + kCloneOffset.y) * kBytesPerPixel;
            for (uint8_t* p = g_ImageBits + at; p < g_ImageBits + at + bytes; p += 3, from += 3)
                p[0] = from[0], p[1] = from[1], p[2] = from[2];
        }
        // The step is advanced here, after the spans and the box have both used the same value.
        // MoveRect needs no % 200, as MovePoint wraps by itself.
        RefreshImageRect(g_Area, MoveRect(step++));
        benchmark::ClobberMemory();
    }
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_CloneMoveReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr Point kWaterFrom = {1000, 1000}, kWaterTo = {1500, 1000};

// Repeats one horizontal stroke of 500 pixels over its own result. The snapshot is taken once,
// before the timing.
void BM_WatercolourStroke(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    g_PenWidth = 30;
    TakeUndoSnapshot(1);
    for (auto _ : state) {
        WatercolourStroke(g_Area, kWaterFrom.x, kWaterFrom.y, kWaterTo.x, kWaterTo.y);
        benchmark::ClobberMemory();
    }
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_WatercolourStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The pixels within the reach of the stroke's axis, visited in the same order.
void BM_WatercolourMeanReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    // The 30 stands for the pen width set in BM_WatercolourStroke and must follow it. The reach is
    // 29 / 2 = 14.
    int32_t reach = (30 - 1) / 2;
    std::vector<Point> pixels;
    for (int32_t y = kWaterFrom.y - reach; y <= kWaterFrom.y + reach; ++y)
        for (int32_t x = kWaterFrom.x - reach; x <= kWaterTo.x + reach; ++x) {
            // The nearest point of the axis to this pixel. Between the ends, that leaves the plain
            // distance in y; beyond them it rounds the caps. For (990, 1010) it is (1000, 1000),
            // at a distance of 14.1, so that pixel is left out.
            int32_t ax = std::clamp(x, kWaterFrom.x, kWaterTo.x);
            if (std::hypot(x - ax, y - kWaterFrom.y) <= reach) pixels.push_back({x, y});
        }
    std::vector<uint8_t> undo(ImagePixelCount() * kBytesPerPixel);
    size_t stride = size_t(g_ImageWidth) * kBytesPerPixel;
    for (auto _ : state) {
        for (Point p : pixels) {
            uint8_t* at = g_ImageBits + ImagePixelIndex(p.x, p.y) * kBytesPerPixel;
            // Saved before the mean overwrites the pixel.
            std::memcpy(undo.data() + (at - g_ImageBits), at, 3);
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                // The rows on either side are summed alike, so it makes no difference which of
                // them is above. The stroke lies well inside the image, so all nine neighbours
                // exist. As the work is done in place, neighbours already visited count with their
                // new values.
                for (const uint8_t* row : {at - stride, at, at + stride})
                    sum += row[c - 3] + row[c] + row[c + 3];
                at[c] = uint8_t(sum / 9);
            }
        }
        // One redraw for the whole stroke, with the same margins as MoveRect: {984, 984, 1517,
        // 1017}.
        RefreshImageRect(g_Area,
                         {kWaterFrom.x - 16, kWaterFrom.y - 16, kWaterTo.x + 17, kWaterTo.y + 17});
        benchmark::ClobberMemory();
    }
    CloseDrawArea();
}
BENCHMARK(BM_WatercolourMeanReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every byte is 77, so the three channels are equal and the whole image is a single connected
// colour.
void FillImageOneColour() {
    std::memset(g_ImageBits, 77, ImagePixelCount() * kBytesPerPixel);
}

using LinearFill = int (*)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rect* region);
using CircularFill = int (*)(int32_t x, int32_t y, Rect* region);

// range 0: the linear fill, 1: the circular one, over a one-colour image each time.
void TimeRegionFills(benchmark::State& state, LinearFill linear, CircularFill circular) {
    for (auto _ : state) {
        // A fill leaves many colours behind, so the image is made uniform again before each pass.
        // That and the new snapshot stay outside the measured time.
        state.PauseTiming();
        FillImageOneColour();
        TakeUndoSnapshot(1);
        state.ResumeTiming();
        Rect region;
        if (state.range(0)) {
            circular(2550, 1650, &region);
        } else {
            // The ramp runs across the full width along row 1650.
            linear(0, 1650, g_ImageWidth - 1, 1650, &region);
        }
        benchmark::ClobberMemory();
    }
}

// The same ramps laid over the whole image, and paint(pixel, t) for every pixel, untraced.
template <typename Paint>
void TimeReferenceFills(benchmark::State& state, BrushRamp* ramp, Paint paint) {
    // Inclusive bounds, unlike the exclusive right and bottom of MoveRect.
    Rect region = {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
    int circular = int(state.range(0));
    // Both ramps are prepared whichever one is timed; the line's ends are computed only after the
    // line itself is set.
    SetupRampLine(ramp, 0, 1650, g_ImageWidth - 1, 1650);
    ComputeRampLineEnds(ramp, region);
    // The centre's row is counted from the opposite edge here, while the line above takes 1650 as
    // it is.
    SetupRampCircle(ramp, region, 2550, g_ImageHeight - 1 - 1650);
    std::vector<uint8_t> undo(ImagePixelCount() * kBytesPerPixel);
    size_t rowBytes = size_t(g_ImageWidth) * kBytesPerPixel;
    for (auto _ : state) {
        for (int32_t row = 0; row < g_ImageHeight; ++row) {
            uint8_t* pixels = g_ImageBits + size_t(row) * rowBytes;
            // The row is saved whole before any of its pixels is painted.
            std::memcpy(undo.data() + size_t(row) * rowBytes, pixels, rowBytes);
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                double t =
                    circular ? CircularRampPlace(*ramp, x, row) : LinearRampPlace(*ramp, x, row);
                paint(pixels + size_t(x) * kBytesPerPixel, t);
            }
        }
        benchmark::ClobberMemory();
    }
}

void BM_ShadeFill(benchmark::State& state) {
    OpenDrawArea(0);
    g_ShadeFirstColour = 0x000000;
    g_ShadeSecondColour = 0xFFFFFF;
    TimeRegionFills(state, ApplyLinearShade, ApplyCircularShade);
    CloseDrawArea();
}
BENCHMARK(BM_ShadeFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ShadeFillReference(benchmark::State& state) {
    OpenDrawArea(0);
    g_ShadeFirstColour = 0x000000;
    g_ShadeSecondColour = 0xFFFFFF;
    // The timed loop calls ShadeColourAtPlace directly instead of going through the Shade's own
    // fills, so the gradient is built here, once and untimed.
    BuildShadeGradient();
    TimeReferenceFills(state, &g_ShadeRamp, [](uint8_t* p, double t) {
        const uint8_t* c = ShadeColourAtPlace(t);
        p[0] = c[0], p[1] = c[1], p[2] = c[2];
    });
    CloseDrawArea();
}
BENCHMARK(BM_ShadeFillReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Called by the Spray and Brush benchmarks and by their references alike, so both sides start with
// the same three colours at the first position and the same random seed.
void SetUpBrushColours() {
    const int32_t colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    std::copy(colours, colours + 3, g_BrushColours);
    g_BrushColourCount = 3;
    g_BrushColourPos = 0;
    SeedRandom(1);
}

void BM_SprayMove(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    // The Spray has a width of its own. Its reference sets g_PenWidth to the same 30, because
    // MoveSpans uses the pen's rasteriser.
    g_AirBrushWidth = 30;
    g_SprayIntensity = 50;
    SetUpBrushColours();
    TakeUndoSnapshot(1);
    int step = 0;
    for (auto _ : state) {
        ApplyPenStrokePiece(g_Area, g_ShapeSpans, MovePoint(step), MovePoint(step + 1),
                            SprayRowSpan, RasteriseBrushSegment);
        ++step;
        benchmark::ClobberMemory();
    }
    g_AirBrushWidth = 1;
    g_SprayIntensity = 1;
    CloseDrawArea();
}
BENCHMARK(BM_SprayMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SprayMoveReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    g_PenWidth = 30;
    std::vector<std::vector<BenchSpan>> moves = MoveSpans();
    SetUpBrushColours();
    std::vector<uint8_t> undo(ImagePixelCount() * kBytesPerPixel);
    int step = 0;
    for (auto _ : state) {
        for (const BenchSpan& s : moves[size_t(step % 200)]) {
            size_t at = ImagePixelIndex(s.left, s.y) * kBytesPerPixel;
            size_t bytes = size_t(s.right - s.left + 1) * kBytesPerPixel;
            std::memcpy(undo.data() + at, g_ImageBits + at, bytes);
            // The draw is scaled to 0 to 100, so about half the pixels take a colour, matching the
            // intensity of 50 in BM_SprayMove. Each pixel costs one draw for the test, and a
            // colour is fetched only on a hit.
            for (uint8_t* p = g_ImageBits + at; p < g_ImageBits + at + bytes; p += 3)
                if (NextRandom() * 100.0 / kRandomMax <= 50.0) PutBrushColour(p, NextSprayColour());
        }
        RefreshImageRect(g_Area, MoveRect(step++));
        benchmark::ClobberMemory();
    }
    g_PenWidth = 1;
    CloseDrawArea();
}
BENCHMARK(BM_SprayMoveReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BrushFill(benchmark::State& state) {
    OpenDrawArea(0);
    // Seeded once for the benchmark, not per pass, so later passes carry on with the random
    // sequence.
    SetUpBrushColours();
    TimeRegionFills(state, ApplyLinearBrush, ApplyCircularBrush);
    CloseDrawArea();
}
BENCHMARK(BM_BrushFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BrushFillReference(benchmark::State& state) {
    OpenDrawArea(0);
    SetUpBrushColours();
    TimeReferenceFills(state, &g_BrushRamp, [](uint8_t* p, double t) {
        // The chance of colouring a pixel rises along the ramp: 1 per cent at t = 0, 18 at t = 0.5
        // and 35 at t = 1.
        if (NextRandom() * 100.0 / kRandomMax < 1.0 + 34.0 * t)
            PutBrushColour(p, NextSprayColour());
    });
    CloseDrawArea();
}
BENCHMARK(BM_BrushFillReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Runs first so that the benchmark library takes its own flags out of argc and argv before the
    // platform sees them.
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // In each pair the measured benchmark comes first and its reference second. The names must
    // match the registered ones, arguments included. A benchmark may appear in several pairs, and
    // two serve as references for another argument of themselves: BM_AlignmentLinesMove/1 and
    // BM_CommitWideLine/0.
    RunWithRatios({{"BM_PencilSegment/30/0", "BM_SaveAndFillSpansReference/30"},
                   {"BM_PencilSegment/99/0", "BM_SaveAndFillSpansReference/99"},
                   {"BM_EllipseRubberBand/0", "BM_EllipseBoxRefreshReference/0"},
                   {"BM_EllipseRubberBand/1", "BM_EllipseBoxRefreshReference/1"},
                   {"BM_EllipseRubberBand/0", "BM_RefreshFullViewReference/0"},
                   {"BM_EllipseRubberBand/1", "BM_RefreshFullViewReference/1"},
                   {"BM_PencilSegment/30/0", "BM_RefreshFullViewReference/0"},
                   {"BM_PencilSegment/99/0", "BM_RefreshFullViewReference/0"},
                   {"BM_PencilSegment/30/1", "BM_RefreshFullViewReference/1"},
                   {"BM_PencilSegment/99/1", "BM_RefreshFullViewReference/1"},
                   {"BM_AlignmentLinesMove/9", "BM_RefreshFullViewReference/0"},
                   {"BM_CloneMove/0", "BM_RefreshFullViewReference/0"},
                   {"BM_CloneMove/1", "BM_RefreshFullViewReference/1"},
                   {"BM_WatercolourStroke/0", "BM_RefreshFullViewReference/0"},
                   {"BM_WatercolourStroke/1", "BM_RefreshFullViewReference/1"},
                   {"BM_SprayMove/0", "BM_RefreshFullViewReference/0"},
                   {"BM_SprayMove/1", "BM_RefreshFullViewReference/1"},
                   {"BM_AlignmentLinesMove/9", "BM_AlignmentLinesMove/1"},
                   {"BM_CommitWideLine/1", "BM_CommitWideLine/0"},
                   {"BM_CloneMove/0", "BM_CloneMoveReference/0"},
                   {"BM_CloneMove/1", "BM_CloneMoveReference/1"},
                   {"BM_WatercolourStroke/0", "BM_WatercolourMeanReference/0"},
                   {"BM_WatercolourStroke/1", "BM_WatercolourMeanReference/1"},
                   {"BM_ShadeFill/0", "BM_ShadeFillReference/0"},
                   {"BM_ShadeFill/1", "BM_ShadeFillReference/1"},
                   {"BM_SprayMove/0", "BM_SprayMoveReference/0"},
                   {"BM_SprayMove/1", "BM_SprayMoveReference/1"},
                   {"BM_BrushFill/0", "BM_BrushFillReference/0"},
                   {"BM_BrushFill/1", "BM_BrushFillReference/1"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}

// The line tools' hot paths against same-run references: a long Dotted stitch line on five
// tracks erased and drawn again per mouse move against one refresh of its box, and committed
// against a memcpy of the row spans it writes, and the same for Overlock 5A and Flatlock lines
// (the spans, not the box: on these slanting lines the box holds 10 to 30 times the pixels the
// commits write); a whole-image Fancy Lines frame previewed per move against one refresh of its
// box, and committed against a plain loop copying the same band pixels; a 3000-sample five-track
// Stitch Curve erased and drawn again per move against one refresh of its box, and Re-Define Last
// Point after 200 curves against a memcpy of the rows they cover. Every preview is also compared
// with one full refresh of the 1280 x 1024 Drawing Area at the same zoom.
#include "bench_drawing_area.h"
#include "bench_ratio.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "lines/fancy_commit.h"
#include "lines/fancy_geometry.h"
#include "lines/fancy_preview.h"
#include "lines/fancy_state.h"
#include "lines/line_settings.h"
#include "lines/stitch_curve_passes.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_styles.h"
#include "lines/stitch_tracks.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "tools/curve_geometry.h"
#include "tools/pen_state.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

WindowHandle g_Area = nullptr;

// Level 0 is fit, level 1 is 1:1 with the view near the stitch line's middle.
void OpenDrawArea(int32_t level) {
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocUndoLevels();
    for (int32_t y = 0; y < g_ImageHeight; y += 3) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth * 3; x += 7)
            row[x] = uint8_t(x ^ y);
    }
    g_Area = OpenRoutedDrawArea(level, {2000, 800});
    g_CurrentColour[0] = 20, g_CurrentColour[1] = 200, g_CurrentColour[2] = 240;
    AllocShapeSpans();
}

void CloseDrawArea() {
    FreeShapeSpans();
    CloseBenchDrawArea(g_Area);
    FreeUndoLevels();
    FreeImageBuffers();
    FreeZoomTables();
    FreeDisplayBuffer();
    g_ZoomLevel = 0;
}

// A 5000-pixel line, stitch 1 / skip 1, on five tracks; its far end moves a pixel per move.
constexpr Point kStitchFrom = {50, 1500};
constexpr int32_t kStitchToX = 5050, kStitchToY = 1700;

Point StitchEnd(int step) {
    return {kStitchToX, kStitchToY + step % 4};
}

void SetUpStitch() {
    g_StitchTracks = 5;
    g_StitchLength = 1;
    g_SkipLength = 1;
    g_PenWidth = 3;
}

void RestoreStitch() {
    g_StitchTracks = 1;
    g_StitchLength = 6;
    g_SkipLength = 4;
    g_PenWidth = 1;
}

// The box of all five tracks with the pen's reach, right and bottom exclusive.
Rect StitchBox(Point to) {
    ComputeStitchTracks(5, kStitchFrom.x, kStitchFrom.y, to.x, to.y);
    Rect box = {g_ImageWidth, g_ImageHeight, -1, -1};
    for (int i = 0; i < 5; ++i) {
        const StitchTrackSegment& s = g_StitchTrackSegments[i];
        box.left = std::min({box.left, s.first.x, s.second.x});
        box.top = std::min({box.top, s.first.y, s.second.y});
        box.right = std::max({box.right, s.first.x, s.second.x});
        box.bottom = std::max({box.bottom, s.first.y, s.second.y});
    }
    int32_t reach = g_PenWidth;
    return {std::max(box.left - reach, 0), std::max(box.top - reach, 0),
            std::min(box.right + reach + 1, g_ImageWidth),
            std::min(box.bottom + reach + 1, g_ImageHeight)};
}

void BM_DottedStitchMove(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    SetUpStitch();
    Point shown = StitchEnd(0);
    PreviewDottedLine(g_Area, kStitchFrom.x, kStitchFrom.y, shown.x, shown.y, g_ShapeSpans);
    int step = 1;
    for (auto _ : state) {
        Point next = StitchEnd(step++);
        EraseDottedLinePreview(g_Area, kStitchFrom.x, kStitchFrom.y, shown.x, shown.y,
                               g_ShapeSpans);
        PreviewDottedLine(g_Area, kStitchFrom.x, kStitchFrom.y, next.x, next.y, g_ShapeSpans);
        shown = next;
    }
    RestoreStitch();
    CloseDrawArea();
}
BENCHMARK(BM_DottedStitchMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DottedBoxRefreshReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    SetUpStitch();
    Rect box = StitchBox(StitchEnd(0));
    for (auto _ : state)
        RefreshImageRect(g_Area, box);
    RestoreStitch();
    CloseDrawArea();
}
BENCHMARK(BM_DottedBoxRefreshReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DottedStitchCommit(benchmark::State& state) {
    OpenDrawArea(0);
    SetUpStitch();
    Point to = StitchEnd(0);
    for (auto _ : state) {
        // A fresh undo level each time, so that every commit saves its rows as the first does.
        state.PauseTiming();
        TakeUndoSnapshot(1);
        state.ResumeTiming();
        CommitDottedLine(g_Area, kStitchFrom.x, kStitchFrom.y, to.x, to.y, g_ShapeSpans);
        benchmark::ClobberMemory();
    }
    RestoreStitch();
    CloseDrawArea();
}
BENCHMARK(BM_DottedStitchCommit)->Unit(benchmark::kMillisecond);

struct RowSpan {
    int32_t y, left, right;
};

// The row spans of the current undo record: right after one commit on a fresh level, every
// pixel the commit wrote, and the few columns between two of them that the record joined.
std::vector<RowSpan> RecordedSpans() {
    std::vector<RowSpan> spans;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& e = g_UndoRowSpans[y];
        if (e.right1 != -1) spans.push_back({y, e.left1, e.right1});
        if (e.right2 != -1) spans.push_back({y, e.left2, e.right2});
    }
    return spans;
}

// A memcpy of the spans' pixels out of the image.
void CopySpans(benchmark::State& state, const std::vector<RowSpan>& spans) {
    std::vector<uint8_t> copy(ImagePixelCount() * kBytesPerPixel);
    int64_t pixels = 0;
    for (const RowSpan& s : spans)
        pixels += s.right - s.left + 1;
    for (auto _ : state) {
        for (const RowSpan& s : spans) {
            size_t at = ImagePixelIndex(s.left, s.y) * kBytesPerPixel;
            std::memcpy(copy.data() + at, g_ImageBits + at,
                        size_t(s.right - s.left + 1) * kBytesPerPixel);
        }
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(pixels);
}

void BM_DottedWrittenCopyReference(benchmark::State& state) {
    OpenDrawArea(0);
    SetUpStitch();
    Point to = StitchEnd(0);
    TakeUndoSnapshot(1);
    CommitDottedLine(g_Area, kStitchFrom.x, kStitchFrom.y, to.x, to.y, g_ShapeSpans);
    CopySpans(state, RecordedSpans());
    RestoreStitch();
    CloseDrawArea();
}
BENCHMARK(BM_DottedWrittenCopyReference)->Unit(benchmark::kMillisecond);

// A 5000-pixel Overlock 5A (style 7) or Flatlock (style 9) line, segment width and height 5,
// pen 3; its far end moves a pixel per move.
constexpr Point kFigureFrom = {50, 1500};

Point FigureEnd(int step) {
    return {5050, 1700 + step % 4};
}

void SetUpFigure(int32_t style) {
    g_StitchStyle = style;
    g_ZigZagSegmentWidth = 5;
    g_ZigZagSegmentHeight = 5;
    g_PenWidth = 3;
}

void RestoreFigure() {
    g_StitchStyle = 0;
    g_PenWidth = 1;
}

// The line's box with the band and the pen's reach on every side.
Rect FigureBox(Point to) {
    int32_t reach = g_ZigZagSegmentHeight + g_PenWidth + 1;
    return {std::max(std::min(kFigureFrom.x, to.x) - reach, 0),
            std::max(std::min(kFigureFrom.y, to.y) - reach, 0),
            std::min(std::max(kFigureFrom.x, to.x) + reach + 1, g_ImageWidth),
            std::min(std::max(kFigureFrom.y, to.y) + reach + 1, g_ImageHeight)};
}

// range(0): the style; range(1): the zoom level (0 fit, 1 1:1).
void BM_StitchFigureMove(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(1)));
    SetUpFigure(int32_t(state.range(0)));
    Point shown = FigureEnd(0);
    PreviewStitchLine(g_Area, kFigureFrom.x, kFigureFrom.y, shown.x, shown.y, g_ShapeSpans);
    int step = 1;
    for (auto _ : state) {
        Point next = FigureEnd(step++);
        EraseStitchLinePreview(g_Area, kFigureFrom.x, kFigureFrom.y, shown.x, shown.y,
                               g_ShapeSpans);
        PreviewStitchLine(g_Area, kFigureFrom.x, kFigureFrom.y, next.x, next.y, g_ShapeSpans);
        shown = next;
    }
    RestoreFigure();
    CloseDrawArea();
}
BENCHMARK(BM_StitchFigureMove)
    ->Args({7, 0})
    ->Args({7, 1})
    ->Args({9, 0})
    ->Args({9, 1})
    ->Unit(benchmark::kMillisecond);

// Magnified (level 3, the line in view), the pointer moving within one cell: each move erases
// and previews the same line.
void BM_StitchFigureMoveInCell(benchmark::State& state) {
    OpenDrawArea(3);
    SendMessage(g_Area, UM_REDRAW_VIEW, 2, MakeLParam(2500, 1560));
    DispatchPendingMessages(1000);
    SetUpFigure(int32_t(state.range(0)));
    Point to = FigureEnd(0);
    PreviewStitchLine(g_Area, kFigureFrom.x, kFigureFrom.y, to.x, to.y, g_ShapeSpans);
    for (auto _ : state) {
        EraseStitchLinePreview(g_Area, kFigureFrom.x, kFigureFrom.y, to.x, to.y, g_ShapeSpans);
        PreviewStitchLine(g_Area, kFigureFrom.x, kFigureFrom.y, to.x, to.y, g_ShapeSpans);
    }
    RestoreFigure();
    CloseDrawArea();
}
BENCHMARK(BM_StitchFigureMoveInCell)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_StitchFigureBoxRefreshReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    SetUpFigure(7);
    Rect box = FigureBox(FigureEnd(0));
    for (auto _ : state)
        RefreshImageRect(g_Area, box);
    RestoreFigure();
    CloseDrawArea();
}
BENCHMARK(BM_StitchFigureBoxRefreshReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StitchFigureCommit(benchmark::State& state) {
    OpenDrawArea(0);
    SetUpFigure(int32_t(state.range(0)));
    Point to = FigureEnd(0);
    for (auto _ : state) {
        state.PauseTiming();
        TakeUndoSnapshot(1);
        state.ResumeTiming();
        CommitStitchLine(g_Area, kFigureFrom.x, kFigureFrom.y, to.x, to.y, g_ShapeSpans);
        benchmark::ClobberMemory();
    }
    RestoreFigure();
    CloseDrawArea();
}
BENCHMARK(BM_StitchFigureCommit)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// range(0): the style.
void BM_StitchFigureWrittenCopyReference(benchmark::State& state) {
    OpenDrawArea(0);
    SetUpFigure(int32_t(state.range(0)));
    Point to = FigureEnd(0);
    TakeUndoSnapshot(1);
    CommitStitchLine(g_Area, kFigureFrom.x, kFigureFrom.y, to.x, to.y, g_ShapeSpans);
    CopySpans(state, RecordedSpans());
    RestoreFigure();
    CloseDrawArea();
}
BENCHMARK(BM_StitchFigureWrittenCopyReference)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// A 3000-sample arch, stitch 1 / skip 1, on five tracks 5 apart; its middle moves per move.
constexpr Point kCurveStart = {500, 1500}, kCurveEnd = {3500, 1500};

Point CurveMiddle(int step) {
    return {2000, 1300 + step % 4};
}

Rect CurveBox() {
    int32_t reach = 2 * 5 + g_PenWidth + 1;
    return {kCurveStart.x - reach, CurveMiddle(0).y - reach, kCurveEnd.x + reach + 1,
            kCurveStart.y + reach + 1};
}

void OpenCurveArea(int32_t level) {
    OpenDrawArea(level);
    SetUpStitch();
    g_StitchSpacing = 5;
    g_CurveStrokeSpans = g_ShapeSpans;
}

void CloseCurveArea() {
    g_CurveStrokeSpans = nullptr;
    RestoreStitch();
    CloseDrawArea();
}

void BM_StitchCurveMove(benchmark::State& state) {
    OpenCurveArea(int32_t(state.range(0)));
    Point shown = CurveMiddle(0);
    PreviewDottedCurve(g_Area, kCurveStart, kCurveEnd, shown);
    int step = 1;
    for (auto _ : state) {
        Point next = CurveMiddle(step++);
        EraseDottedCurvePreview(g_Area, kCurveStart, kCurveEnd, shown);
        PreviewDottedCurve(g_Area, kCurveStart, kCurveEnd, next);
        shown = next;
    }
    CloseCurveArea();
}
BENCHMARK(BM_StitchCurveMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StitchCurveBoxRefreshReference(benchmark::State& state) {
    OpenCurveArea(int32_t(state.range(0)));
    Rect box = CurveBox();
    for (auto _ : state)
        RefreshImageRect(g_Area, box);
    CloseCurveArea();
}
BENCHMARK(BM_StitchCurveBoxRefreshReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 200 chained one-track arches of 24 pixels across the image, rows 900 to 1000.
constexpr int kHistory = 200;
constexpr int32_t kArchTop = 900, kArchBase = 1000;

std::vector<DotCurveRecord> CommitHistory() {
    std::vector<DotCurveRecord> records;
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4;
    TakeUndoSnapshot(1);
    for (int i = 0; i < kHistory; ++i) {
        int32_t x = 100 + 24 * i;
        DotCurveRecord r = {x,          kArchBase, x + 24, kArchBase, x + 12, kArchTop, g_PenWidth,
                            0x00F0C814, 1,         6,      4,         1,      5};
        records.push_back(r);
        CommitDottedCurve(g_Area, {x, kArchBase}, {x + 24, kArchBase}, {x + 12, kArchTop});
    }
    return records;
}

void BM_StitchCurveRedefine(benchmark::State& state) {
    OpenCurveArea(0);
    std::vector<DotCurveRecord> records = CommitHistory();
    for (auto _ : state) {
        Rect taken = RestoreDottedCurve(g_Area, records.back());
        for (int i = 0; i + 1 < kHistory; ++i)
            RepaintDottedCurve(g_Area, records[size_t(i)]);
        RefreshImageRect(g_Area, taken);
        // The next round takes the same curve back again.
        state.PauseTiming();
        RepaintDottedCurve(g_Area, records.back());
        state.ResumeTiming();
    }
    CloseCurveArea();
}
BENCHMARK(BM_StitchCurveRedefine)->Unit(benchmark::kMillisecond);

void BM_StitchCurveRowsCopyReference(benchmark::State& state) {
    OpenCurveArea(0);
    std::vector<uint8_t> copy(ImagePixelCount() * kBytesPerPixel);
    int32_t reach = g_PenWidth;
    // Rows may lie bottom-up: the block starts at whichever end comes first in memory.
    size_t at =
        std::min(ImagePixelIndex(0, kArchTop - reach), ImagePixelIndex(0, kArchBase + reach)) *
        kBytesPerPixel;
    size_t bytes =
        size_t(kArchBase - kArchTop + 2 * reach + 1) * size_t(g_ImageWidth) * kBytesPerPixel;
    for (auto _ : state) {
        std::memcpy(copy.data() + at, g_ImageBits + at, bytes);
        benchmark::ClobberMemory();
    }
    CloseCurveArea();
}
BENCHMARK(BM_StitchCurveRowsCopyReference)->Unit(benchmark::kMillisecond);

constexpr int32_t kBand = 40, kRepeat = 60;

// A band 40 pixels across with a 60-pixel repeat, in no particular pattern.
void LoadFramePicture() {
    PatternLinePicture& p = g_FancyLinePicture;
    FreePatternPicture(&p);
    p.width = kBand;
    p.height = kRepeat;
    p.pixels = static_cast<uint8_t*>(AllocOrWarn(size_t(kBand) * kRepeat * 3, 0));
    for (int32_t i = 0; i < kBand * kRepeat * 3; ++i)
        p.pixels[i] = uint8_t(i * 7 + i / 3);
    PatternLineTool& t = *g_FancyLineCommand.tool;
    t.cornerMode = 1;
    t.repeatMode = 1;
    t.mirror = 1;
    t.flip = 1;
    t.anchor = {-1, 0};
}

Rect WholeImageFrame() {
    return ComputeFancyFrameRect({0, 0}, {g_ImageWidth - 1, g_ImageHeight - 1});
}

void BM_FancyFramePreview(benchmark::State& state) {
    OpenDrawArea(0);
    LoadFramePicture();
    Rect frame = WholeImageFrame();
    for (auto _ : state)
        PreviewPatternFrame(g_FancyLineCommand, g_Area, frame);
    FreePatternPicture(&g_FancyLinePicture);
    CloseDrawArea();
}
BENCHMARK(BM_FancyFramePreview)->Unit(benchmark::kMillisecond);

void BM_FancyFrameRefreshReference(benchmark::State& state) {
    OpenDrawArea(0);
    LoadFramePicture();
    Rect frame = WholeImageFrame();
    Rect box = {frame.left, frame.top, frame.right + 1, frame.bottom + 1};
    for (auto _ : state)
        RefreshImageRect(g_Area, box);
    FreePatternPicture(&g_FancyLinePicture);
    CloseDrawArea();
}
BENCHMARK(BM_FancyFrameRefreshReference)->Unit(benchmark::kMillisecond);

// The budget's reference: one full refresh of the Drawing Area at the zoom.
void BM_RefreshFullViewReference(benchmark::State& state) {
    OpenDrawArea(int32_t(state.range(0)));
    RefreshFullView(state, g_Area);
    CloseDrawArea();
}
BENCHMARK(BM_RefreshFullViewReference)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FancyFrameCommit(benchmark::State& state) {
    OpenDrawArea(0);
    LoadFramePicture();
    Rect frame = WholeImageFrame();
    for (auto _ : state) {
        state.PauseTiming();
        TakeUndoSnapshot(1);
        state.ResumeTiming();
        CommitPatternFrame(g_FancyLineCommand, frame);
        benchmark::ClobberMemory();
    }
    FreePatternPicture(&g_FancyLinePicture);
    CloseDrawArea();
}
BENCHMARK(BM_FancyFrameCommit)->Unit(benchmark::kMillisecond);

// Copies count pixels of picture row pictureRow into image row y from x, repeating across.
void CopyBandRow(int32_t pictureRow, int32_t x, int32_t y, int32_t count) {
    const uint8_t* source = g_FancyLinePicture.pixels + size_t(pictureRow) * kBand * 3;
    uint8_t* out = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    for (int32_t done = 0; done < count; done += kBand) {
        int32_t n = std::min(kBand, count - done);
        std::memcpy(out + size_t(done) * 3, source, size_t(n) * 3);
    }
}

// The frame's band pixels: whole rows in the top and bottom bands, the side bands between.
void BM_FancyFrameCopyReference(benchmark::State& state) {
    OpenDrawArea(0);
    LoadFramePicture();
    Rect f = WholeImageFrame();
    int32_t width = f.right - f.left + 1;
    for (auto _ : state) {
        for (int32_t y = f.bottom; y >= f.top; --y) {
            int32_t row = (y - f.top) % kRepeat;
            if (y < f.top + kBand || y > f.bottom - kBand) {
                CopyBandRow(row, f.left, y, width);
            } else {
                CopyBandRow(row, f.left, y, kBand);
                CopyBandRow(row, f.right - kBand + 1, y, kBand);
            }
        }
        benchmark::ClobberMemory();
    }
    FreePatternPicture(&g_FancyLinePicture);
    CloseDrawArea();
}
BENCHMARK(BM_FancyFrameCopyReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"BM_DottedStitchMove/0", "BM_DottedBoxRefreshReference/0"},
                   {"BM_DottedStitchMove/1", "BM_DottedBoxRefreshReference/1"},
                   {"BM_DottedStitchCommit", "BM_DottedWrittenCopyReference"},
                   {"BM_StitchFigureMove/7/0", "BM_StitchFigureBoxRefreshReference/0"},
                   {"BM_StitchFigureMove/7/1", "BM_StitchFigureBoxRefreshReference/1"},
                   {"BM_StitchFigureMove/9/0", "BM_StitchFigureBoxRefreshReference/0"},
                   {"BM_StitchFigureMove/9/1", "BM_StitchFigureBoxRefreshReference/1"},
                   {"BM_StitchFigureCommit/7", "BM_StitchFigureWrittenCopyReference/7"},
                   {"BM_StitchFigureCommit/9", "BM_StitchFigureWrittenCopyReference/9"},
                   {"BM_StitchCurveMove/0", "BM_StitchCurveBoxRefreshReference/0"},
                   {"BM_StitchCurveMove/1", "BM_StitchCurveBoxRefreshReference/1"},
                   {"BM_StitchCurveRedefine", "BM_StitchCurveRowsCopyReference"},
                   {"BM_FancyFramePreview", "BM_FancyFrameRefreshReference"},
                   {"BM_DottedStitchMove/0", "BM_RefreshFullViewReference/0"},
                   {"BM_DottedStitchMove/1", "BM_RefreshFullViewReference/1"},
                   {"BM_StitchFigureMove/7/0", "BM_RefreshFullViewReference/0"},
                   {"BM_StitchFigureMove/7/1", "BM_RefreshFullViewReference/1"},
                   {"BM_StitchFigureMove/9/0", "BM_RefreshFullViewReference/0"},
                   {"BM_StitchFigureMove/9/1", "BM_RefreshFullViewReference/1"},
                   {"BM_StitchFigureMoveInCell/7", "BM_RefreshFullViewReference/3"},
                   {"BM_StitchFigureMoveInCell/9", "BM_RefreshFullViewReference/3"},
                   {"BM_StitchCurveMove/0", "BM_RefreshFullViewReference/0"},
                   {"BM_StitchCurveMove/1", "BM_RefreshFullViewReference/1"},
                   {"BM_FancyFramePreview", "BM_RefreshFullViewReference/0"},
                   {"BM_FancyFrameCommit", "BM_FancyFrameCopyReference"}});
    return 0;
}

#include "tools/air_brush.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "tools/random.h"

BrushRamp g_BrushRamp = {};

namespace {

int DotAtPercent(double percent) {
    return NextRandom() * 100.0 / kRandomMax < percent;
}

// The runs of the marked region, one dot test per pixel; an empty set paints nothing and
// answers 0, so that the fill is taken back as a stopped one.
template <typename DotTest> int PaintBrushRuns(const Rect& fill, DotTest test) {
    if (g_BrushColourCount == 0) return 0;
    // Work modes 2 and 3: KnitLinearBrush or KnitCircularBrush (knit editing engine) takes the
    // painting.
    return PaintRampRuns(fill, [test](uint8_t* pixel, int32_t x, int32_t row) {
        if (test(x, row)) PutBrushColour(pixel, NextSprayColour());
    });
}

} // namespace

int LinearBrushDotTest(double x, double y) {
    double t = LinearRampPlace(g_BrushRamp, x, y);
    return DotAtPercent(g_LinearBrushStart + (g_LinearBrushEnd - g_LinearBrushStart) * t);
}

int CircularBrushDotTest(double x, double y) {
    double t = CircularRampPlace(g_BrushRamp, x, y);
    return DotAtPercent(g_CircularBrushStart + (g_CircularBrushEnd - g_CircularBrushStart) * t);
}

int ApplyLinearBrush(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rect* region) {
    region->left = -1;
    if (!SetupRampLine(&g_BrushRamp, x0, y0, x1, y1)) return 1;
    CursorHandle previous = ShowWaitCursor();
    Rect fill = {-1, 0, 0, 0};
    int done = MarkRampRegion(x0, y0, &fill);
    if (done && fill.left != -1) {
        ComputeRampLineEnds(&g_BrushRamp, fill);
        done = PaintBrushRuns(fill, LinearBrushDotTest);
    }
    return FinishRampFill(done, fill, region, previous);
}

int ApplyCircularBrush(int32_t x, int32_t y, Rect* region) {
    CursorHandle previous = ShowWaitCursor();
    Rect fill = {-1, 0, 0, 0};
    int done = MarkRampRegion(x, y, &fill);
    if (done && fill.left != -1) {
        SetupRampCircle(&g_BrushRamp, fill, x, g_ImageHeight - 1 - y);
        done = PaintBrushRuns(fill, CircularBrushDotTest);
    }
    return FinishRampFill(done, fill, region, previous);
}

/*
 * Fills a region with brush dots whose density follows a ramp. Both entry points hand
 * FillRampRegion two steps, one that fits g_BrushRamp to the fill rectangle and one that paints
 * the runs. The dot tests read that shared ramp, so it has to be set up before a pixel is tested.
 */
#include "tools/air_brush.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "knitedit/knit_painters.h"
#include "tools/random.h"

BrushRamp g_BrushRamp = {};

namespace {

int DotAtPercent(double percent) {
    return NextRandom() * 100.0 / kRandomMax < percent;
}

// The runs of the marked region, one dot test per pixel; an empty set paints nothing and
// answers 0, so that the fill is taken back as a stopped one.
template <typename DotTest>
int PaintBrushRuns(const Rect& fill, DotTest test, KnitRunPainter knitTwin) {
    if (g_BrushColourCount == 0) return 0;
    if (KnitWorkMode())
        return knitTwin(g_ImageBits, g_FramePlane, fill.left, fill.top, fill.right, fill.bottom,
                        g_UndoRowSpans);
    return PaintRampRuns(fill, [test](uint8_t* pixel, int32_t x, int32_t row) {
        if (test(x, row)) PutBrushColour(pixel, NextSprayColour());
    });
}

} // namespace

// With the ends at 1 and 35, a pixel at t = 0.5 is tested against 1 + 34 * 0.5 = 18 percent.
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
    // A line that gives no ramp counts as done, and region->left stays -1.
    if (!SetupRampLine(&g_BrushRamp, x0, y0, x1, y1)) return 1;
    return FillRampRegion(
        x0, y0, region, [](const Rect& fill) { ComputeRampLineEnds(&g_BrushRamp, fill); },
        [](const Rect& fill) { return PaintBrushRuns(fill, LinearBrushDotTest, KnitLinearBrush); });
}

// The clicked y counts from the top, the ramp from the bottom: in an image 100 high, y = 10
// becomes row 89.
int ApplyCircularBrush(int32_t x, int32_t y, Rect* region) {
    return FillRampRegion(
        x, y, region,
        [x, y](const Rect& fill) { SetupRampCircle(&g_BrushRamp, fill, x, g_ImageHeight - 1 - y); },
        [](const Rect& fill) {
            return PaintBrushRuns(fill, CircularBrushDotTest, KnitCircularBrush);
        });
}

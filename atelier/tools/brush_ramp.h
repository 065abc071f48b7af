// The ramp laid over a one-colour region by the Linear and Circular Brush and the Shade: a
// line from a start to an end point over the region, or a circle round a centre, giving each
// pixel its place t from 0 to 1. Coordinates are bottom-up (Y = image height - 1 - y) and
// region rectangles inclusive, top the lowest storage row, as the fill engine keeps them.
#pragma once

#include "fill/fill_engine.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "platform/types.h"

#include <cstdint>

struct RampPoint {
    double x, y;
};

struct BrushRamp {
    double slope, intercept;  // the line Y = slope x + intercept
    RampPoint first, second;  // the two points the line was drawn through
    RampPoint start, end;     // the region's extreme projections, start towards `first`
    double length;            // |end - start|, or the circle's radius
    int32_t centreX, centreY; // the circle's centre
};

// From two image points (y from the top); 0 when they are equal.
int SetupRampLine(BrushRamp* ramp, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
RampPoint ProjectOntoRampLine(const BrushRamp& ramp, double x, double y);
void ComputeRampLineEnds(BrushRamp* ramp, const Rect& region);
void SetupRampCircle(BrushRamp* ramp, const Rect& region, int32_t cx, int32_t cY);
double LinearRampPlace(const BrushRamp& ramp, double x, double y);
double CircularRampPlace(const BrushRamp& ramp, double x, double y);

// Marks the region of the colour under image point (x, y), y from the top, as the fills do:
// its runs and the outlines of its islands. `region` gets the rectangle of every trace (left
// -1 for a point outside the image, which marks nothing). 0 when Esc stopped it.
int MarkRampRegion(int32_t x, int32_t y, Rect* region);

// The end of a region fill: the previous cursor back and the image rectangle of every trace
// (`fill` in the fill engine's rows) in `region`, also after an Esc; answers `done`.
int FinishRampFill(int done, const Rect& fill, Rect* region, CursorHandle previous);
// A region fill from image point (x, y), y from the top, under the wait cursor: the region is
// marked, lay(fill rectangle) sets the ramp over it and paint(fill rectangle) paints its runs,
// answering 0 when stopped. `region` gets the image rectangle of every trace.
template <typename Lay, typename Paint>
int FillRampRegion(int32_t x, int32_t y, Rect* region, Lay lay, Paint paint) {
    CursorHandle previous = ShowWaitCursor();
    Rect fill = {-1, 0, 0, 0};
    int done = MarkRampRegion(x, y, &fill);
    if (done && fill.left != -1) {
        lay(fill);
        done = paint(fill);
    }
    return FinishRampFill(done, fill, region, previous);
}
// After a region fill with its undo level: the region redrawn; after an Esc (done 0) the image
// first put back from the undo level, the marks of every trace cleared over `region` (an image
// rectangle, left -1 for none) and a fresh undo level opened.
void ShowRampFillOutcome(WindowHandle window, int done, const Rect& region);

// Saves each row of the region for undo, then hands every pixel of every marked run to
// paint(pixel, x, row) and clears its marks. 0 when Esc stopped it.
template <typename Paint> int PaintRampRuns(const Rect& region, Paint paint) {
    return PaintMarkedRuns(
        g_FramePlane, region, g_UndoRowSpans, [&paint](int32_t row, int32_t left, int32_t right) {
            uint8_t* pixel =
                g_ImageBits + (size_t(row) * size_t(g_ImageWidth) + size_t(left)) * kBytesPerPixel;
            for (int32_t x = left; x <= right; ++x, pixel += kBytesPerPixel)
                paint(pixel, x, row);
        });
}

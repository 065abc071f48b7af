/*
 * Paints the pictograms and numbers of the size panels from four global points. On UM_PANEL_OPEN a
 * panel procedure sends its painter to the parent window, and on UM_PANEL_UPDATE it just
 * invalidates itself, so the points are read when the painter runs. A painter turns two points
 * into pixel sizes, then draws outlines, captions and each size twice, as a pixel count and as a
 * unit value. Excluding the panel from the clip region comes last, as nothing drawn there
 * afterwards would show.
 */
#include "tools/size_readouts.h"

#include "drawarea/image_buffers.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "tools/measure_units.h"
#include "tools/readout_captions.h"
#include "tools/readout_values.h"

#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdlib>
#include <initializer_list>

// The circle pair also serves the ellipse read-outs and both Vector Mode painters, which read the
// same two points as corners of a box.
Point g_CircleCentre = {0, 0};
Point g_CircleRadiusPoint = {0, 0};
Point g_RectFirstCorner = {0, 0};
Point g_RectSecondCorner = {0, 0};

namespace {

constexpr Colour kPictogramGrey = MakeColour(128, 128, 128);

// Pixel values come first and unit values after them: a circle uses 0 and 1, the four-slot arrays
// hold width and height in pixels, then width and height in units.
ReadoutSlot g_CircleSlots[2], g_VectorCircleSlots[2];
ReadoutSlot g_EllipseSlots[4], g_VectorEllipseSlots[4];
ReadoutSlot g_RectangleSlots[4];

// A measure mark: end ticks across the shaft at a and b, arrow heads pointing at them.
void DrawMeasureMark(DcHandle dc, int left, int top, int a, int b, int shaft, int from, int to,
                     int horizontal) {
    // u runs along the shaft and v across it, so one set of calls draws both directions. With
    // horizontal 0 the pairs are swapped: a = 40, b = 86, shaft = 63 gives a vertical shaft at x =
    // 63 from y = 40 to 86.
    auto line = [&](int u1, int v1, int u2, int v2) {
        if (horizontal) {
            ReadoutLine(dc, left, top, u1, v1, u2, v2);
        } else {
            ReadoutLine(dc, left, top, v1, u1, v2, u2);
        }
    };
    line(a, from, a, to);
    line(b, from, b, to);
    line(a, shaft, b, shaft);
    // Each head is two strokes from the tip, 3 units inward and 3 to either side. The tips point
    // outward only if a is less than b: for a = 66 and shaft = 89 they run to (69, 86) and (69,
    // 92).
    line(a, shaft, a + 3, shaft - 3);
    line(a, shaft, a + 3, shaft + 3);
    line(b, shaft, b - 3, shaft - 3);
    line(b, shaft, b - 3, shaft + 3);
}

void DrawEllipseBox(DcHandle dc, int left, int top, int x1, int y1, int x2, int y2) {
    Point a = ReadoutPoint(left, top, x1, y1), b = ReadoutPoint(left, top, x2, y2);
    Ellipse(dc, a.x, a.y, b.x, b.y);
}

// The offset is scaled by itself and added to the finished point, so a value in the second group
// moves by the same ScaleX(offset) as its pictogram's left edge.
void Value(DcHandle dc, ReadoutSlot slot, const char* text, int left, int top, int x, int y,
           int offset, uint32_t anchor) {
    Point p = ReadoutPoint(left, top, x, y);
    DrawReadoutValue(dc, slot, text, p.x + ScaleX(offset), p.y, anchor);
}

// The drawing tools measure from the centre; Vector Mode's tools span a box between the points.
int64_t CentreSpan(int32_t a, int32_t b) {
    // The distance counts on both sides of the centre pixel: 10 and 14 give 2 * 4 + 1 = 9, and
    // equal points give 1. Widening before the subtraction keeps distant int32_t values from
    // overflowing.
    return 2 * std::llabs(int64_t(a) - b) + 1;
}

// Both end pixels count, in either order: 10 and 14 give 5, and equal points give 1.
int64_t BoxSpan(int32_t a, int32_t b) {
    return std::llabs(int64_t(a) - b) + 1;
}

void PaintCircle(DcHandle dc, int left, int top, int right, int bottom, ReadoutSlot* slots,
                 int64_t d) {
    WithOutlinePen(dc, kPictogramGrey, 1, [&] {
        // The left copy belongs to the pixel count, the one shifted by 75 to the unit value; the
        // offsets must match those passed to Value below.
        for (int offset : {0, 75}) {
            int l = left + ScaleX(offset);
            DrawEllipseBox(dc, l, top, 66, 45, 103, 83);
            DrawMeasureMark(dc, l, top, 66, 102, 89, 86, 92, 1);
        }
    });
    DrawReadoutUnitCaptions(dc, left, top, right, bottom, 83, 36, 158, 36);
    char text[kReadoutTextSize];
    FormatPixelCount(text, d);
    Value(dc, slots[0], text, left, top, 84, 93, 0, kAnchorCentre);
    FormatUnitValue(text, sizeof text, double(d), double(g_Resolution));
    Value(dc, slots[1], text, left, top, 84, 93, 75, kAnchorCentre);
    ExcludeClipRect(dc, left, top, right, bottom);
}

// The width mark lies under the ellipse and the height mark to its left. Each axis has its own
// count per inch, so equal pixel sizes can give different unit values.
void PaintEllipse(DcHandle dc, int left, int top, int right, int bottom, ReadoutSlot* slots,
                  double perInchX, double perInchY, int64_t w, int64_t h) {
    WithOutlinePen(dc, kPictogramGrey, 1, [&] {
        for (int offset : {0, 91}) {
            int l = left + ScaleX(offset);
            DrawEllipseBox(dc, l, top, 70, 40, 103, 86);
            DrawMeasureMark(dc, l, top, 69, 103, 94, 91, 97, 1);
            DrawMeasureMark(dc, l, top, 40, 86, 63, 60, 66, 0);
        }
    });
    DrawReadoutUnitCaptions(dc, left, top, right, bottom, 86, 30, 177, 30);
    char text[kReadoutTextSize];
    FormatPixelCount(text, w);
    Value(dc, slots[0], text, left, top, 86, 99, 0, kAnchorCentre);
    FormatPixelCount(text, h);
    Value(dc, slots[1], text, left, top, 64, 66, 0, kAnchorBottomRight);
    FormatUnitValue(text, sizeof text, double(w), perInchX);
    Value(dc, slots[2], text, left, top, 86, 99, 91, kAnchorCentre);
    FormatUnitValue(text, sizeof text, double(h), perInchY);
    Value(dc, slots[3], text, left, top, 64, 66, 91, kAnchorBottomRight);
    ExcludeClipRect(dc, left, top, right, bottom);
}

} // namespace

LRESULT ReadoutPanel(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     PanelPainter painter) {
    if (message == UM_PANEL_OPEN) {
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(painter));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        // The whole client area is marked for repainting without erasing the background first.
        InvalidateRect(window, nullptr, false);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Only the x distance is measured, so the radius point must lie a full radius from the centre
// along x; a difference in y does not show.
void PaintCircleReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintCircle(dc, left, top, right, bottom, g_CircleSlots,
                CentreSpan(g_CircleCentre.x, g_CircleRadiusPoint.x));
}

void PaintVectorCircleReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintCircle(dc, left, top, right, bottom, g_VectorCircleSlots,
                BoxSpan(g_CircleCentre.x, g_CircleRadiusPoint.x));
}

// A centre of (100, 50) and a radius point of (110, 55) read as 21 by 11 pixels.
void PaintEllipseReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintEllipse(dc, left, top, right, bottom, g_EllipseSlots, CountPerInchX(), CountPerInchY(),
                 CentreSpan(g_CircleCentre.x, g_CircleRadiusPoint.x),
                 CentreSpan(g_CircleCentre.y, g_CircleRadiusPoint.y));
}

// The points that the centre-based read-out shows as 21 by 11 give 11 by 6 here, and g_Resolution
// serves both axes.
void PaintVectorEllipseReadout(WindowHandle, DcHandle dc, int left, int top, int right,
                               int bottom) {
    PaintEllipse(dc, left, top, right, bottom, g_VectorEllipseSlots, double(g_Resolution),
                 double(g_Resolution), BoxSpan(g_CircleCentre.x, g_CircleRadiusPoint.x),
                 BoxSpan(g_CircleCentre.y, g_CircleRadiusPoint.y));
}

// Corners may come in any order and both count: (10, 20) and (14, 22) give 5 by 3. The second
// group's positions are written out in full, so its values pass offset 0, and moving that group
// means changing each coordinate.
void PaintRectangleReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    WithOutlinePen(dc, kPictogramGrey, 2, [&] {
        for (int x : {60, 152}) {
            Point a = ReadoutPoint(left, top, x, 43), b = ReadoutPoint(left, top, x + 37, 82);
            Rectangle(dc, a.x, a.y, b.x, b.y);
        }
    });
    DrawReadoutUnitCaptions(dc, left, top, right, bottom, 77, 36, 169, 36);
    int64_t w = std::llabs(int64_t(g_RectFirstCorner.x) - g_RectSecondCorner.x) + 1;
    int64_t h = std::llabs(int64_t(g_RectFirstCorner.y) - g_RectSecondCorner.y) + 1;
    char text[kReadoutTextSize];
    FormatPixelCount(text, w);
    Value(dc, g_RectangleSlots[0], text, left, top, 77, 87, 0, kAnchorCentre);
    FormatPixelCount(text, h);
    Value(dc, g_RectangleSlots[1], text, left, top, 53, 66, 0, kAnchorBottomRight);
    FormatUnitValue(text, sizeof text, double(w), CountPerInchX());
    Value(dc, g_RectangleSlots[2], text, left, top, 169, 87, 0, kAnchorCentre);
    FormatUnitValue(text, sizeof text, double(h), CountPerInchY());
    Value(dc, g_RectangleSlots[3], text, left, top, 144, 66, 0, kAnchorBottomRight);
    ExcludeClipRect(dc, left, top, right, bottom);
}

LRESULT CircleReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    return ReadoutPanel(window, message, wParam, lParam, PaintCircleReadout);
}

LRESULT EllipseReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    return ReadoutPanel(window, message, wParam, lParam, PaintEllipseReadout);
}

LRESULT RectangleReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    return ReadoutPanel(window, message, wParam, lParam, PaintRectangleReadout);
}

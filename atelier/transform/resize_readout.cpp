/*
 * Paints the Resize panel: arrows, two nested boxes, captions and six numbers taken from
 * g_ResizeParams. ResizePanelProc registers DrawResizeReadout as the painter with its parent when
 * the panel opens, and later updates merely invalidate the window so that it is painted again.
 * Positions are given in design units and converted by the read-out helpers relative to one
 * origin.
 */
#include "transform/resize_readout.h"

#include "repeat/repeat_readout.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "tools/measure_units.h"
#include "tools/readout_captions.h"
#include "tools/readout_values.h"
#include "transform/resize_geometry.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdio>

namespace {

// Slots 0 and 1 belong to the width and height percentages, 2 and 3 to the source size, 4 and 5 to
// the target size; ResizeReadoutText uses the same numbering.
ReadoutSlot g_Slots[6] = {};

// A horizontal and a vertical double-headed arrow, each a shaft with a three-point head at both
// ends; they sit beside the width and height percentages.
void DrawArrows(DcHandle dc, int x0, int y0) {
    WithOutlinePen(dc, MakeColour(0, 0, 255), 1, [&] {
        auto polyline = [&](int ax, int ay, int bx, int by, int cx, int cy) {
            ReadoutLine(dc, x0, y0, ax, ay, bx, by);
            ReadoutLine(dc, x0, y0, bx, by, cx, cy);
        };
        ReadoutLine(dc, x0, y0, 63, 58, 92, 58);
        polyline(65, 55, 62, 58, 66, 62);
        polyline(89, 55, 92, 58, 88, 62);
        ReadoutLine(dc, x0, y0, 57, 62, 57, 88);
        polyline(54, 64, 57, 61, 61, 65);
        polyline(54, 85, 57, 88, 61, 84);
    });
}

void DrawSizeBoxes(DcHandle dc, int x0, int y0) {
    auto box = [&](Colour c, int l, int t, int r, int b) {
        WithOutlinePen(dc, c, 1, [&] {
            Point a = ReadoutPoint(x0, y0, l, t), z = ReadoutPoint(x0, y0, r, b);
            Rectangle(dc, a.x, a.y, z.x, z.y);
        });
    };
    // The yellow box stands for the target and the grey one for the source, as the numbers placed
    // around them show. Grey comes second because it lies inside the yellow box. Both are fixed
    // drawings and do not scale with the actual sizes.
    box(MakeColour(255, 255, 0), 138, 33, 186, 100);
    box(MakeColour(128, 128, 128), 139, 68, 162, 99);
}

void DrawCaptions(DcHandle dc, int x0, int y0, int left, int top) {
    Point t = ReadoutPoint(x0, y0, 73, 32);
    DrawReadoutTitle(dc, t.x, t.y, "% of Original");
    if (g_MeasureUnit == 3) {
        Point p = ReadoutPoint(x0, y0, 161, 14);
        DrawReadoutTitle(dc, p.x, p.y, PixelCaption());
    } else {
        // This helper takes the panel's own left and top, not the shifted origin used for the
        // pixel caption.
        DrawUnitLabel(dc, left, top, 0, 0, 161, 14);
    }
}

// Inches and centimetres keep two decimals, while millimetres are cut to a whole number: 100
// pixels at 96 per inch show as 1.04, 2.65 or 26.
void FormatSize(char* out, int32_t count, double perInch) {
    double inches = double(count) / perInch;
    switch (g_MeasureUnit) {
    case 0:
        std::snprintf(out, kReadoutTextSize, "%.2lf", inches);
        return;
    case 1:
        std::snprintf(out, kReadoutTextSize, "%.2lf", inches * 2.54);
        return;
    case 2:
        std::snprintf(out, kReadoutTextSize, "%d", int(inches * 25.4));
        return;
    }
    std::snprintf(out, kReadoutTextSize, "%d", count);
}

// Truncated, not rounded: 2 of 3 pixels shows 66 %. original must not be 0.
void FormatPercent(char* out, int32_t size, int32_t original) {
    std::snprintf(out, kReadoutTextSize, "%d %%", int(double(size) / original * 100));
}

void DrawValues(DcHandle dc, int x0, int y0) {
    const ResizeParams& p = g_ResizeParams;
    // Horizontal and vertical densities are read separately, so widths must be formatted with
    // across and heights with down.
    double across = CountPerInchX(), down = CountPerInchY();
    char text[kReadoutTextSize];
    // Every value shares the one text buffer, so each put has to follow its own format call before
    // the next overwrites it.
    auto put = [&](int slot, int x, int y, uint32_t anchor) {
        Point at = ReadoutPoint(x0, y0, x, y);
        DrawReadoutValue(dc, g_Slots[slot], text, at.x, at.y, anchor);
    };
    FormatPercent(text, p.targetWidth, p.sourceWidth);
    put(0, 77, 53, TA_BOTTOM | TA_CENTER);
    FormatPercent(text, p.targetHeight, p.sourceHeight);
    put(1, 50, 80, TA_BOTTOM | TA_RIGHT);
    FormatSize(text, p.sourceWidth, across);
    put(2, 150, 104, TA_TOP | TA_CENTER);
    FormatSize(text, p.sourceHeight, down);
    put(3, 131, 90, TA_BOTTOM | TA_RIGHT);
    FormatSize(text, p.targetWidth, across);
    put(4, 161, 30, TA_BOTTOM | TA_CENTER);
    FormatSize(text, p.targetHeight, down);
    // A pixel count is centred on this point; in the other units the text starts there and runs
    // right.
    put(5, 192, 68, TA_BOTTOM | (g_MeasureUnit == 3 ? TA_CENTER : TA_LEFT));
}

} // namespace

void DrawResizeReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    // The read-out's origin lies 12 design units left of the painted area.
    int x0 = left - ScaleX(12), y0 = top;
    DrawArrows(dc, x0, y0);
    DrawSizeBoxes(dc, x0, y0);
    DrawCaptions(dc, x0, y0, left, top);
    DrawValues(dc, x0, y0);
    // Takes the finished area out of the clip region, so later painting through the same device
    // context does not cover it.
    ExcludeClipRect(dc, left, top, right, bottom);
}

LRESULT ResizePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_PANEL_OPEN) {
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(DrawResizeReadout));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        // wParam decides whether the background is erased before the repaint.
        InvalidateRect(window, nullptr, wParam != 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// index must be 0 to 5; it is not checked here.
const char* ResizeReadoutText(int index) {
    return g_Slots[index];
}

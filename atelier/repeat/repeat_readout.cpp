/*
 * Paints the repeat panel's read-out: a small diagram, the repeat factors across and down, and the
 * sizes of frame and repeat in the chosen unit. On opening, a panel procedure hands its painter to
 * the parent window, and on an update it invalidates the panel. The regular and the drop painter
 * share DrawFactors and differ in the layout and the value slots they pass; RepeatFactorText reads
 * those slots. The drop panel also creates its percent box and keeps it in step with the computed
 * shift value.
 */
#include "repeat/repeat_readout.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/rulers.h"
#include "frame/frame_state.h"
#include "knit/knit_tension.h"
#include "repeat/repeat_percent_box.h"
#include "repeat/repeat_tool.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/measure_units.h"
#include "tools/readout_captions.h"
#include "tools/readout_values.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kValueSize = 36;

// Where the two read-outs differ: the drop one sits lower and is not moved left.
struct FactorsLayout {
    int shiftLeft; // the origin lies 20 design units left of the panel
    int arrowY;
    int titleY;
    int unitX;
    int acrossY;
    int downY;
};

constexpr FactorsLayout kRegularLayout = {1, 78, 33, 141, 86, 70};
constexpr FactorsLayout kDropLayout = {0, 93, 53, 161, 101, 85};

// Slots in order: factor across, factor down, frame width, frame height, repeat width, repeat
// height. Each panel has its own set, so neither overwrites the other's values.
ReadoutSlot g_RegularSlots[6] = {};
ReadoutSlot g_DropSlots[6] = {};

// Example: 300 pixels at 150 per inch are 2.00 inches, 5.08 centimetres or 50 millimetres, the
// last cut from 50.8. Unit 3 prints the pixel count itself. Another unit leaves out unwritten, so
// DrawValues returns before calling this.
void FormatLength(char* out, int32_t pixels, double perInch) {
    double inches = double(pixels) / perInch;
    if (g_MeasureUnit == 0) std::snprintf(out, kValueSize, "%.2lf", inches);
    if (g_MeasureUnit == 1) std::snprintf(out, kValueSize, "%.2lf", inches * 2.54);
    if (g_MeasureUnit == 2) std::snprintf(out, kValueSize, "%d", int(inches * 25.4));
    if (g_MeasureUnit == 3) std::snprintf(out, kValueSize, "%d", pixels);
}

// Coordinates are design units. Both arrows start at (49, arrowY), one to the right and one
// upwards, so arrowY alone moves the pair: at 78 the upright shaft ends at 52.
void DrawDiagram(DcHandle dc, int x0, int y0, int arrowY) {
    WithOutlinePen(dc, MakeColour(0, 0, 255), 1, [&] {
        ReadoutLine(dc, x0, y0, 49, arrowY, 79, arrowY);
        ReadoutLine(dc, x0, y0, 77, arrowY - 3, 80, arrowY);
        ReadoutLine(dc, x0, y0, 80, arrowY, 77, arrowY + 3);
        ReadoutLine(dc, x0, y0, 49, arrowY, 49, arrowY - 26);
        ReadoutLine(dc, x0, y0, 46, arrowY - 24, 49, arrowY - 27);
        ReadoutLine(dc, x0, y0, 49, arrowY - 27, 52, arrowY - 24);
    });
    auto box = [&](Colour c, int l, int t, int r, int b) {
        WithOutlinePen(dc, c, 1, [&] {
            Point a = ReadoutPoint(x0, y0, l, t), z = ReadoutPoint(x0, y0, r, b);
            Rectangle(dc, a.x, a.y, z.x, z.y);
        });
    };
    // The yellow box stands for the repeat and the grey one for the frame; DrawValues places their
    // sizes beside them.
    box(MakeColour(255, 255, 0), 138, 33, 186, 100);
    box(MakeColour(128, 128, 128), 139, 68, 162, 99);
}

void DrawUnitName(DcHandle dc, int x0, int y0, int left, int top, const FactorsLayout& l) {
    int unitX = l.unitX - (l.shiftLeft ? ScaleX(20) : 0);
    if (g_MeasureUnit == 3) {
        Point p = ReadoutPoint(x0, y0, unitX, 14);
        DrawReadoutTitle(dc, p.x, p.y, "P i x e l s");
    } else {
        DrawUnitLabel(dc, left, top, 0, 0, unitX, 14);
    }
}

// Before the first move the repeat is the frame itself.
Rect ShownRepeat() {
    const Rect& f = g_FrameRect;
    // The frame's right and bottom are exclusive and the repeat's inclusive, hence the -1. A frame
    // from 0 to 50 becomes 0 to 49, which DrawValues counts as 50 again, a factor of 1.00.
    if (g_RepeatRect.left == -1) return {f.left, f.top, f.right - 1, f.bottom - 1};
    return g_RepeatRect;
}

// Values and title are kept inside the panel: at 1280 x 1024 the design's places put the
// factors past its left edge and the repeat's height under the sub-command strip.
void DrawValues(DcHandle dc, int x0, int y0, const Rect& panel, const FactorsLayout& l,
                ReadoutSlot* slots) {
    const Rect& f = g_FrameRect;
    Rect r = ShownRepeat();
    int32_t W = f.right - f.left, H = f.bottom - f.top;
    // The corners may come in either order, so the distance is taken without sign; the +1 counts
    // both end pixels. Left 59 and right 10 give 50.
    int32_t w = std::abs(r.right - r.left) + 1, h = std::abs(r.bottom - r.top) + 1;
    double across = g_Resolution, down = g_Resolution;
    // Stitches and rows have separate gauges, so in knit mode the same count can give different
    // lengths across and down.
    if (KnitWorkMode()) across = g_KnitGauge.stitchesPerInch, down = g_KnitGauge.rowsPerInch;
    char text[kValueSize];
    // Takes text by reference, so each value must be formatted just before its put.
    auto put = [&](int slot, int x, int y, uint32_t anchor) {
        Point p = ReadoutPoint(x0, y0, x, y);
        DrawReadoutValueWithin(dc, slots[slot], text, p.x, p.y, anchor, panel.left + 1,
                               panel.right - 1);
    };
    // A repeat 125 wide on a frame 50 wide shows 2.50.
    std::snprintf(text, kValueSize, "%.2lf", double(w) / W);
    put(0, 64, l.acrossY, TA_TOP | TA_CENTER);
    std::snprintf(text, kValueSize, "%.2lf", double(h) / H);
    put(1, 40, l.downY, TA_BOTTOM | TA_RIGHT);
    // The factors have no unit and are already drawn; an unknown unit leaves out only the four
    // sizes.
    if (g_MeasureUnit < 0 || g_MeasureUnit > 3) return;
    FormatLength(text, W, across);
    put(2, 150, 104, TA_TOP | TA_CENTER);
    FormatLength(text, H, down);
    put(3, 131, 90, TA_BOTTOM | TA_RIGHT);
    FormatLength(text, w, across);
    put(4, 161, 30, TA_BOTTOM | TA_CENTER);
    FormatLength(text, h, down);
    put(5, g_MeasureUnit == 3 ? 192 : 190, g_MeasureUnit == 3 ? 68 : 75, TA_BOTTOM | TA_LEFT);
}

void DrawFactors(DcHandle dc, int left, int top, int right, int bottom, const FactorsLayout& l,
                 ReadoutSlot* slots) {
    // Without a frame there are no sizes to divide by. The panel's area then also stays in the
    // clip region.
    if (g_FrameRect.left == -1) return;
    int x0 = left - (l.shiftLeft ? ScaleX(20) : 0), y0 = top;
    DrawDiagram(dc, x0, y0, l.arrowY);
    char title[64];
    GetUiString(167, title, sizeof title);
    Point t = ReadoutPoint(x0, y0, 57, l.titleY);
    DrawReadoutTitleWithin(dc, t.x, t.y, title, left + 1, right - 1);
    DrawUnitName(dc, x0, y0, left, top, l);
    DrawValues(dc, x0, y0, {left, top, right, bottom}, l, slots);
    // Comes last: later painting in this device context spares the panel, while excluding it
    // earlier would cut off the read-out itself.
    ExcludeClipRect(dc, left, top, right, bottom);
}

LRESULT FactorsPanel(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     PanelPainter painter) {
    if (message == UM_PANEL_OPEN) {
        // The panel does not paint the read-out itself; the parent is given the function for it.
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(painter));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        // false leaves the background unerased when the panel is invalidated.
        InvalidateRect(window, nullptr, false);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void DrawUnitLabel(DcHandle dc, int left, int top, int, int, int x, int y) {
    // Unit 3, pixels, gets no caption here; DrawUnitName writes that one itself.
    if (g_MeasureUnit < 0 || g_MeasureUnit > 2) return;
    DrawReadoutTitle(dc, left + ScaleX(x), top + ScaleY(y), UnitCaption());
}

void DrawRepeatFactors(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    DrawFactors(dc, left, top, right, bottom, kRegularLayout, g_RegularSlots);
}

void DrawDropRepeatFactors(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom) {
    // Recomputed before drawing, so that the percent box filled in below shows the current value.
    UpdateDropShiftValue();
    DrawFactors(dc, left, top, right, bottom, kDropLayout, g_DropSlots);
    ShowRepeatPercent(window);
}

// The index is not checked and must be 0 to 5, in the order of the slots.
const char* RepeatFactorText(int drop, int index) {
    return (drop ? g_DropSlots : g_RegularSlots)[index];
}

LRESULT RepeatPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return FactorsPanel(window, message, wParam, lParam, DrawRepeatFactors);
}

LRESULT DropRepeatPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Open and update break out of the switch to reach FactorsPanel, which still has to register
    // the painter or invalidate the panel.
    switch (message) {
    case UM_PANEL_OPEN:
        CreateRepeatPercentBox(window);
        break;
    case UM_PANEL_UPDATE:
        UpdateDropShiftValue();
        ShowRepeatPercent(window);
        break;
    case WM_COMMAND:
        // Enter and Esc arrive as IDOK and IDCANCEL; other commands are taken as handled without
        // effect.
        if (LowWord(wParam) == IDOK) EnterRepeatPercent(window);
        if (LowWord(wParam) == IDCANCEL) CancelRepeatPercent(window);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourRepeatPercentBox(window, wParam, lParam);
    }
    return FactorsPanel(window, message, wParam, lParam, DrawDropRepeatFactors);
}

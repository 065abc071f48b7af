/*
 * Runs the Line tool's panel: a drop-down of four line types and a readout of the current
 * segment's size and its angles to the previous one. LineTypePanelProc creates the drop-down when
 * the panel opens and hands PaintLineReadout to the parent window as painter. The readout is
 * worked out afresh at each paint from the Line tool's globals, so an update only has to
 * invalidate the panel. A new line type goes into g_LineType, with the rubber band erased before
 * and shown again after.
 */
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "tools/line_tool.h"
#include "tools/measure_units.h"
#include "tools/readout_captions.h"
#include "tools/readout_values.h"
#include "tools/thick_line.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kLineTypeCombo = 104;
constexpr Colour kLegGreen = MakeColour(0, 128, 0);
constexpr Colour kGrey = MakeColour(128, 128, 128);
constexpr Colour kBlue = MakeColour(0, 0, 255);
constexpr Colour kRed = MakeColour(255, 0, 0);

// One slot per number on the panel: 0 to 2 for sizes in pixels, 3 to 5 for sizes in the chosen
// unit, 6 and 7 for the angles.
ReadoutSlot g_LineSlots[8];

void OpenPanel(WindowHandle panel) {
    // Without a running tool the parent gets a null painter instead of the readout.
    PanelPainter painter = g_ToolState > 0 ? PaintLineReadout : nullptr;
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(painter));
    Rect client;
    GetClientRect(panel, &client);
    WindowParams p;
    p.className = kComboBoxClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST;
    p.x = client.left + 5, p.y = client.top + ScaleY(13);
    // For a drop-down list the height includes the opened list: a field of 20 and four items of 20
    // make 100.
    p.width = ScaleX(180), p.height = ScaleY(100);
    p.parent = panel;
    p.id = kLineTypeCombo;
    WindowHandle combo = CreateWindow(p);
    if (!combo) return;
    SendMessage(combo, WM_SETFONT, WPARAM(g_hUiFont), 0);
    // Index -1 addresses the closed field and 0 the list items; both heights have to be set.
    SendMessage(combo, CB_SETITEMHEIGHT, WPARAM(-1), ScaleY(20));
    SendMessage(combo, CB_SETITEMHEIGHT, 0, ScaleY(20));
    // The strings only provide four entries. DrawLineTypeItem paints a picture chosen by index,
    // and that index is the value of g_LineType.
    for (const char* item : {"1", "2", "3", "4"})
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(item));
    SendMessage(combo, CB_SETCURSEL, WPARAM(g_LineType), 0);
}

void DrawLineTypeItem(const DrawItemInfo& item) {
    BrushHandle white = CreateSolidBrush(MakeColour(255, 255, 255));
    FillRect(item.dc, item.rect, white);
    DeleteObject(white);
    // An id outside 0 to 3, such as -1 for an empty field, leaves the item plain white. The check
    // also keeps the name within its 16 characters.
    if (item.itemId < 0 || item.itemId > 3) return;
    char name[16];
    std::snprintf(name, sizeof name, "lineType%d", item.itemId);
    BitmapHandle picture = LoadBitmapResource(g_hInstance, name);
    BitmapInfo info;
    if (picture && GetBitmapInfo(picture, &info)) {
        DcHandle memory = CreateMemoryDc(item.dc);
        GdiHandle previous = SelectObject(memory, picture);
        const Rect& r = item.rect;
        StretchBlt(item.dc, r.left, r.top + 3, r.right - r.left, r.bottom - r.top - 6, memory, 0, 0,
                   info.width, info.height, SRCCOPY);
        // The picture must be out of the memory context before it can be deleted.
        SelectObject(memory, previous);
        DeleteDc(memory);
    }
    if (picture) DeleteObject(picture);
    if (item.itemState & ODS_SELECTED) {
        BrushHandle red = CreateSolidBrush(kRed);
        const Rect& r = item.rect;
        FrameRect(item.dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, red);
        DeleteObject(red);
    }
}

// The band is erased while g_LineType still holds the type it was painted with; storing the new
// type first would erase a different shape. With nothing selected the index is negative and the
// type stays as it is.
void OnLineTypeChange(WindowHandle panel) {
    WindowHandle combo = FindChildById(panel, kLineTypeCombo);
    auto chosen = int32_t(SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (chosen < 0 || chosen > 3) return;
    if (g_hDrawArea) EraseLineToolRubberBand(g_hDrawArea);
    g_LineType = chosen;
    if (g_hDrawArea) ShowLineToolRubberBand(g_hDrawArea);
}

// Two equal triangles, 70 apart: the left one carries the sizes in pixels, the right one those in
// the chosen unit. The values in DrawSizes keep the same distance, for example 41 and 111.
void DrawPictograms(DcHandle dc, int left, int top) {
    for (int x : {28, 98}) {
        WithOutlinePen(dc, kLegGreen, 1, [&] {
            ReadoutLine(dc, left, top, x, 55, x, 82);
            ReadoutLine(dc, left, top, x, 82, x + 27, 82);
        });
        WithOutlinePen(dc, kGrey, 1, [&] {
            ReadoutLine(dc, left, top, x + 1, 81, x + 26, 56);
            ReadoutLine(dc, left, top, x + 2, 81, x + 26, 57);
        });
    }
}

void Value(DcHandle dc, int slot, const char* text, int left, int top, int x, int y,
           uint32_t anchor) {
    Point p = ReadoutPoint(left, top, x, y);
    DrawReadoutValue(dc, g_LineSlots[slot], text, p.x, p.y, anchor);
}

void DrawSizes(DcHandle dc, int left, int top) {
    // Both end pixels count, hence the + 1: from (10, 20) to (13, 22) the width is 4, the height 3
    // and the length 5. The length is cut to a whole number.
    int64_t w = std::llabs(int64_t(g_LineStart.x) - g_LineEnd.x) + 1;
    int64_t h = std::llabs(int64_t(g_LineStart.y) - g_LineEnd.y) + 1;
    auto length = int64_t(std::sqrt(double(w * w + h * h)));
    double rh = CountPerInchX(), rv = CountPerInchY();
    char text[kReadoutTextSize];
    FormatPixelCount(text, w);
    Value(dc, 0, text, left, top, 41, 88, kAnchorCentre);
    FormatPixelCount(text, h);
    Value(dc, 1, text, left, top, 27, 63, kAnchorTopRight);
    FormatPixelCount(text, length);
    Value(dc, 2, text, left, top, 50, 63, kAnchorLeft);
    FormatUnitValue(text, sizeof text, double(w), rh);
    Value(dc, 3, text, left, top, 111, 88, kAnchorCentre);
    FormatUnitValue(text, sizeof text, double(h), rv);
    Value(dc, 4, text, left, top, 97, 63, kAnchorTopRight);
    // Horizontal and vertical resolution may differ, so each leg is converted on its own before
    // the length is taken. At 100 and 200 pixels per inch, 300 across and 800 down are 3 and 4
    // inches, so 5 inches in length. Unit 3 shows the pixel length instead.
    double inUnit = g_MeasureUnit == 3
                        ? double(length)
                        : std::hypot(InchesInUnit(double(h) / rv), InchesInUnit(double(w) / rh));
    FormatUnitNumber(text, sizeof text, inUnit);
    Value(dc, 5, text, left, top, 120, 63, kAnchorLeft);
}

// Fills the pie slice that runs counterclockwise from one point to the other. ArcTo uses the two
// points just as directions from the centre, so they may lie outside the radius; the detour out to
// the first point goes back along the same ray and adds no area. The path is filled before the
// brush and arc direction are put back.
void FillSector(DcHandle dc, Point c, int radius, Point from, Point to, Colour colour) {
    BrushHandle brush = CreateSolidBrush(colour);
    GdiHandle oldBrush = SelectObject(dc, brush);
    int direction = SetArcDirection(dc, AD_COUNTERCLOCKWISE);
    BeginPath(dc);
    MoveTo(dc, c.x, c.y, nullptr);
    LineTo(dc, from.x, from.y);
    ArcTo(dc, c.x - radius, c.y - radius, c.x + radius, c.y + radius, from.x, from.y, to.x, to.y);
    CloseFigure(dc);
    EndPath(dc);
    FillPath(dc);
    SetArcDirection(dc, direction);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void FillTriangle(DcHandle dc, int left, int top, const int (&xy)[6], Colour colour) {
    Point points[3];
    for (int i = 0; i < 3; ++i)
        points[i] = ReadoutPoint(left, top, xy[2 * i], xy[2 * i + 1]);
    BrushHandle brush = CreateSolidBrush(colour);
    PenHandle pen = CreatePen(PS_SOLID, 1, colour);
    GdiHandle oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Needs at least one committed segment. The end that isn't the current start is the far one; for a
// segment of no length both coincide, and ComputeLineJointAngles then refuses.
Point PreviousFarEnd() {
    const LineSegmentRecord& last = g_LineSegments[g_LineSegmentCount - 1];
    if (last.x0 == g_LineStart.x && last.y0 == g_LineStart.y) return {last.x1, last.y1};
    return {last.x0, last.y0};
}

void DrawAngles(DcHandle dc, int left, int top) {
    if (g_LineSegmentCount < 1 || !g_LineSegments) return;
    Point c = ReadoutPoint(left, top, 164, 49);
    JointAngles j;
    if (!ComputeLineJointAngles(g_LineStart, PreviousFarEnd(), g_LineEnd, c, 10 * g_UiScaleY,
                                21 * g_UiScaleY, &j))
        return;
    int radius = ScaleY(8);
    // Swapping the end points gives the complementary slice, so blue and red together fill the
    // disc. Counterclockwise from the current line to the previous one is angle a, which is why
    // the blue triangle marks a and the red one b.
    FillSector(dc, c, radius, j.current1, j.previous1, kBlue);
    FillSector(dc, c, radius, j.previous1, j.current1, kRed);
    WithOutlinePen(dc, kGrey, 1, [&] {
        for (Point p : {j.previous2, j.current2}) {
            MoveTo(dc, c.x, c.y, nullptr);
            LineTo(dc, p.x, p.y);
        }
    });
    FillTriangle(dc, left, top, {153, 88, 163, 78, 163, 88}, kBlue);
    FillTriangle(dc, left, top, {152, 103, 162, 93, 162, 103}, kRed);
    char text[kReadoutTextSize];
    std::snprintf(text, sizeof text, "%d", j.a);
    Value(dc, 6, text, left, top, 179, 88, kAnchorBottomRight);
    std::snprintf(text, sizeof text, "%d", j.b);
    Value(dc, 7, text, left, top, 179, 103, kAnchorBottomRight);
    // Two small circles behind the numbers serve as degree signs.
    WithOutlinePen(dc, MakeColour(0, 0, 0), 1, [&] {
        for (int y : {76, 91}) {
            Point a = ReadoutPoint(left, top, 181, y), b = ReadoutPoint(left, top, 184, y + 3);
            Ellipse(dc, a.x, a.y, b.x, b.y);
        }
    });
}

// The length must not be zero. The position is truncated to whole pixels.
Point OnCircle(Point c, double vx, double vy, double length, double r) {
    return {int32_t(c.x + vx * r / length), int32_t(c.y + vy * r / length)};
}

} // namespace

// Gives the directions from joint o to the previous far end p and the current end e as points
// around c, and the two angles between them. Returns 0 without touching *out when either line has
// no length.
int ComputeLineJointAngles(Point o, Point p, Point e, Point c, double r1, double r2,
                           JointAngles* out) {
    double px = p.x - o.x, py = p.y - o.y, cx = e.x - o.x, cy = e.y - o.y;
    double lp = std::hypot(px, py), lc = std::hypot(cx, cy);
    if (lp == 0 || lc == 0) return 0;
    out->previous1 = OnCircle(c, px, py, lp, r1);
    out->previous2 = OnCircle(c, px, py, lp, r2);
    out->current1 = OnCircle(c, cx, cy, lc, r1);
    out->current2 = OnCircle(c, cx, cy, lc, r2);
    constexpr double kDegrees = 180 / 3.1415926535;
    // Swapping the arguments and negating y measures clockwise from straight up on a screen whose
    // y grows downwards: up is 0, right is 90.
    double f = std::atan2(px / lp, -py / lp) * kDegrees;
    double g = std::atan2(cx / lc, -cy / lc) * kDegrees;
    if (f < 0) f += 360;
    if (g < 0) g += 360;
    auto d = int32_t(std::floor(std::fabs(g - f) + 0.5));
    // a runs clockwise from the previous line to the current one, and a + b is 360. Previous 0 and
    // current 90 give 90 and 270; previous 270 and current 90 give 180 for both.
    out->a = f <= g ? d : 360 - d;
    out->b = f <= g ? 360 - d : d;
    return 1;
}

void PaintLineReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    FillRect(dc, {left, top, right, bottom}, g_hBackgroundBrush);
    int originTop = top + ScaleY(15);
    DrawPictograms(dc, left, originTop);
    DrawReadoutUnitCaptions(dc, left, originTop, right, bottom, 42, 40, 110, 40);
    DrawSizes(dc, left, originTop);
    DrawAngles(dc, left, originTop);
    // Keeps later painting in this context off the readout. It has to come last, or it would clip
    // the readout itself.
    ExcludeClipRect(dc, left, top, right, bottom);
}

LRESULT LineTypePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(window);
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MeasureItemInfo*>(lParam)->itemHeight = ScaleY(20);
        return 1;
    case WM_DRAWITEM:
        if (wParam == kLineTypeCombo) DrawLineTypeItem(*reinterpret_cast<DrawItemInfo*>(lParam));
        return 1;
    case WM_COMMAND:
        if (LowWord(wParam) == kLineTypeCombo && HighWord(wParam) == CBN_SELCHANGE)
            OnLineTypeChange(window);
        return 0;
    case UM_PANEL_UPDATE:
        // No background erase is requested, because the painter fills its whole rectangle first.
        if (g_ToolState > 0) InvalidateRect(window, nullptr, false);
        if (g_hDrawArea) SetFocus(g_hDrawArea);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

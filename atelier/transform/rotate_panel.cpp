/*
 * Runs the panel that shows the rotation angle and takes a typed one. UM_PANEL_OPEN creates two
 * edit fields and registers the painter; each repaint then copies g_RotationParams.angleDegrees
 * into both, the anticlockwise one as its complement to 360. IDOK goes the other way: the chosen
 * field's text is parsed to a clockwise angle and handed to ApplyTypedRotationAngle, which moves
 * the tool on to placing. Field creation and painter repeat the same scaled offsets, so these must
 * change together.
 */
#include "transform/rotate_tool.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "transform/rotate_geometry.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kAnticlockwiseField = 101, kClockwiseField = 102;
constexpr int kFieldTextLimit = 8;

// Loads the picture just to measure it. A missing one counts as width 0, so the layout closes up
// by that much instead of failing.
int BitmapWidth(const char* base) {
    char name[40];
    std::snprintf(name, sizeof name, "%sM%d", base, int(g_ScreenSizeClass));
    BitmapHandle picture = LoadBitmapResource(g_hLanguageModule, name);
    if (!picture) return 0;
    BitmapInfo info;
    GetBitmapInfo(picture, &info);
    DeleteObject(picture);
    return info.width;
}

void DrawBitmapAt(DcHandle dc, const char* base, int x, int y) {
    char name[40];
    std::snprintf(name, sizeof name, "%sM%d", base, int(g_ScreenSizeClass));
    BitmapHandle picture = LoadBitmapResource(g_hLanguageModule, name);
    if (!picture) return;
    BitmapInfo info;
    GetBitmapInfo(picture, &info);
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, picture);
    BitBlt(dc, x, y, info.width, info.height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDc(memory);
    DeleteObject(picture);
}

// Where the clockwise field sits: right of both arrows.
int ClockwiseFieldX(int left) {
    // The painter starts the clockwise arrow at left + ScaleX(90) + wa, and it is wc wide; the
    // field starts ScaleX(53) back from that arrow's right edge.
    int wa = BitmapWidth("RotateAnticlockwise"), wc = BitmapWidth("RotateClockwise");
    return left + ScaleX(90) + wa + wc - ScaleX(53);
}

// Wide enough for the widest angle the painter writes, "360.00", in the UI font: the design's
// 25 units cut it with the wider substitute font. The edit's frame and inner margins take 8.
int FieldWidth(WindowHandle panel) {
    Size extent = {0, 0};
    if (DcHandle dc = GetWindowDc(panel)) {
        GdiHandle previous = SelectObject(dc, g_hUiFont);
        GetTextExtent(dc, "360.00", 6, &extent);
        SelectObject(dc, previous);
        ReleaseWindowDc(panel, dc);
    }
    return std::max(ScaleX(25), int(extent.cx) + 8);
}

// Plain edit fields: the panels' subclass gives the focus straight back, so nothing could be
// typed into it.
void CreateField(WindowHandle panel, int id, int x, int y) {
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    p.x = x, p.y = y, p.width = FieldWidth(panel), p.height = ScaleY(15);
    p.parent = panel;
    p.id = id;
    WindowHandle field = CreateWindow(p);
    if (!field) return;
    SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 1);
    SendMessage(field, EM_LIMITTEXT, kFieldTextLimit, 0);
}

// The fields sit in the panel's part of the area, where the painter draws.
void OpenPanel(WindowHandle panel) {
    Rect area = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&area));
    int y = area.top + ScaleY(46);
    CreateField(panel, kAnticlockwiseField, area.left + ScaleX(48), y);
    CreateField(panel, kClockwiseField, ClockwiseFieldX(area.left), y);
    // Registered after the fields are created, because the painter finds them by id to place the
    // signs and write the angles.
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintRotateAnglePanel));
}

void WriteAngle(WindowHandle panel, int id, double angle) {
    char text[32];
    std::snprintf(text, sizeof text, "%-.2f", angle);
    SetWindowText(FindChildById(panel, id), text);
}

// Right-aligns the sign, ending 5 pixels left of the field. It is measured in the font selected in
// dc, so the painter must select its font first.
void DrawSign(DcHandle dc, WindowHandle panel, int id, const char* sign, int y) {
    WindowHandle field = FindChildById(panel, id);
    if (!field) return;
    Rect r;
    GetWindowRect(field, &r);
    Point p = {r.left, r.top};
    ScreenToClient(panel, &p);
    Size extent = {0, 0};
    GetTextExtent(dc, sign, 1, &extent);
    TextOut(dc, p.x - 5 - extent.cx, y, sign, 1);
}

void OnEnter(WindowHandle panel) {
    WindowHandle anticlockwise = FindChildById(panel, kAnticlockwiseField);
    // The focus tells which field was meant, so it must be read before SetFocus moves it to the
    // Drawing Area. Anything but the anticlockwise field counts as clockwise.
    int fromAnticlockwise = anticlockwise && GetFocus() == anticlockwise;
    char text[kFieldTextLimit + 2] = {};
    WindowHandle field = fromAnticlockwise ? anticlockwise : FindChildById(panel, kClockwiseField);
    if (field) GetWindowText(field, text, sizeof text);
    if (g_hDrawArea) SetFocus(g_hDrawArea);
    ApplyTypedRotationAngle(TypedRotationAngle(text, fromAnticlockwise));
}

} // namespace

// Reads up to the first character that does not fit and folds the value into one clockwise turn. A
// sign is skipped, since the field gives the direction. "450" becomes 450 - 360 * 1 = 90, or 270
// when anticlockwise; 0 typed anticlockwise gives 360, the same turn. Text without digits reads as
// 0.
double TypedRotationAngle(const char* text, int anticlockwise) {
    const char* s = text;
    while (*s == ' ' || *s == '\t')
        ++s;
    if (*s == '+' || *s == '-') ++s;
    double value = 0, scale = 1;
    int fraction = 0;
    for (; std::isdigit(uint8_t(*s)) || (*s == '.' && !fraction); ++s) {
        if (*s == '.') {
            fraction = 1;
            continue;
        }
        // scale is the place value of the current decimal: "12.5" runs 1, 12, then 12 + 5 * 0.1 =
        // 12.5. A second point ends the loop.
        if (fraction) scale /= 10;
        value = fraction ? value + (*s - '0') * scale : value * 10 + (*s - '0');
    }
    double a = value - 360 * std::floor(value / 360);
    return anticlockwise ? 360 - a : a;
}

LRESULT RotateAnglePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(window);
        return 0;
    case UM_PANEL_UPDATE:
        // UpdateWindow paints at once, so the figures keep up with the pointer when ShowTurning
        // asks for an update.
        InvalidateRect(window, nullptr, false);
        UpdateWindow(window);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) {
            OnEnter(window);
            return 0;
        }
        if (LowWord(wParam) == IDCANCEL) {
            SetWindowText(FindChildById(window, kAnticlockwiseField), "");
            if (g_hDrawArea) SetFocus(g_hDrawArea);
            return 0;
        }
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintRotateAnglePanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom) {
    int wa = BitmapWidth("RotateAnticlockwise");
    DrawBitmapAt(dc, "RotateAnticlockwise", left + ScaleX(20), top + ScaleY(30));
    DrawBitmapAt(dc, "RotateClockwise", left + ScaleX(90) + wa, top + ScaleY(30));
    FontSpec spec;
    GetFontSpec(g_hUiFont, &spec);
    spec.height = ScaleY(12);
    spec.charSet = g_UiCharSet;
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    DrawSign(dc, window, kAnticlockwiseField, "-", top + ScaleY(46));
    DrawSign(dc, window, kClockwiseField, "+", top + ScaleY(46));
    SelectObject(dc, previous);
    DeleteObject(font);
    // Takes the painted area out of the DC's clip region, so later drawing through this DC leaves
    // it intact. It must follow the drawing above, which it would otherwise suppress.
    ExcludeClipRect(dc, left, top, right, bottom);
    RotationParams& p = g_RotationParams;
    p.panelAngle = p.angleDegrees;
    // The two texts are complements: a pointer angle of 90 shows 270.00 and 90.00, and 0 shows
    // 360.00 and 0.00.
    WriteAngle(window, kAnticlockwiseField, 360 - p.angleDegrees);
    WriteAngle(window, kClockwiseField, p.angleDegrees);
}

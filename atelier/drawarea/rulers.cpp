/*
 * Computes and paints the rulers along the drawing area and the print area, together with the
 * small boxes that show and switch their units. For the drawing area, RulerMeasure turns the zoom
 * level into a length and an offset, RulerScale turns those and the unit into tick spacing and
 * numbering, and RulerMarks lists the ticks that PaintRuler draws. The print-area rulers use a
 * simpler path of their own, with a separate unit and no scrolling. Nothing is cached: marks are
 * worked out anew at each paint, so after a change of unit or view it is enough to invalidate the
 * windows.
 */
#include "drawarea/rulers.h"

#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "drawarea/view_layout.h"
#include "knit/knit_tension.h"
#include "knits2/knits2_geometry.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "weave/weave_document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// While this is nonzero ShowRulerSettings may open its dialog; closing the dialog with the check
// box ticked sets it to 0.
int32_t g_RulerAskHandKnit = 1;

// 1 for centimetres, 2 for inches; a click on the print-area unit box swaps them.
int32_t g_PrintAreaRulerUnit = 1;
// The real size that the full length of each print-area ruler stands for. At zero or below the
// ruler gets no marks.
double g_PrintAreaWidthInches = 0;
double g_PrintAreaHeightInches = 0;

// Null while the window does not exist; DestroyRulers and RefreshRulers both rely on that.
WindowHandle g_hHorizontalRuler = nullptr;
WindowHandle g_hVerticalRuler = nullptr;
WindowHandle g_hRulerUnit = nullptr;

namespace {

constexpr Colour kRulerBackground = MakeColour(215, 216, 222);
constexpr int kHandKnitCheck = 1040;
constexpr int kRulerSettingsTemplate = 122;

// A ruler whose unit is shorter draws nothing, so no tiny density makes the tick loop endless.
constexpr double kMinStep = 1.0 / 1024.0;

// A label is drawn this far outside the part of the ruler that shows.
constexpr int32_t kLabelReach = 40;

struct Measure {
    int32_t length; // L: the whole image along the axis, in window pixels
    int32_t offset; // c: the window position of the view origin
};

// The ruler's rules of one unit kind.
struct Scale {
    // Window pixels to one unit, which is a millimetre, a sixteenth of an inch, or one stitch or
    // row.
    double step;      // s
    int32_t group;    // 10 or 16 units to a major position
    // A major position gets a number when its n is a multiple of this.
    int32_t interval; // N
    int32_t first;    // n of the first major position
    // 1 or -1: whether n grows or falls along the ruler, starting from `first`.
    int32_t direction;
    // Labels drop their sign, for a scale that counts outwards from the middle.
    bool absolute;
    bool inches;
    bool numbersUnits; // stitches and rows number each unit, lengths each group
};

// In the percentage view the scale need not be a whole number, so the offset is read from the same
// kind of table that places the pixels, not multiplied out. The clamps keep the lookups inside the
// tables.
Measure PercentMeasure(bool vertical) {
    Size shown = ShownImageSize();
    const ZoomTables& t = GetZoomTables(shown.cx, shown.cy, 2);
    if (!vertical) {
        int32_t vx = std::clamp(g_VisibleRect.left, 0, g_ImageWidth - 1);
        return {shown.cx, int32_t(t.reverseColumns[vx] & kWindowIndexMask)};
    }
    int32_t vy = std::clamp(g_VisibleRect.top, 0, g_ImageHeight - 1);
    uint32_t row = t.reverseRows[g_ImageHeight - 1 - vy] & kWindowIndexMask;
    // The table counts rows from the bottom and the ruler from the top. With shown.cy 200 and a
    // row of 180, the offset is 19.
    return {shown.cy, shown.cy - 1 - int32_t(row)};
}

// Whether the zoom level has a measure; fills it.
bool RulerMeasure(bool vertical, int32_t rulerLength, Measure* m) {
    // RulerScale later divides by the image size, so an empty image has to stop here.
    if (g_ImageWidth <= 0 || g_ImageHeight <= 0) return false;
    int32_t level = EffectiveZoomLevel();
    int32_t cw, ch;
    // Knit S2's ticks lie on the edges of its step's cells, its 50 to 90 % included.
    if (g_WorkMode == kWorkModeKnitS2 && KnitS2CellView(&cw, &ch)) {
        *m = vertical ? Measure{ch * g_ImageHeight, ch * g_VisibleRect.top}
                      : Measure{cw * g_ImageWidth, cw * g_VisibleRect.left};
        return true;
    }
    // The whole image is fitted to the view, so its length along the axis is simply the ruler's
    // own.
    if (level == 0) {
        *m = {rulerLength, vertical ? g_VisibleRect.top : 0};
        return true;
    }
    if (level == -1) {
        *m = PercentMeasure(vertical);
        return true;
    }
    if (level < 1 || level > 5) return false;
    // At these levels an image pixel is a cell of whole window pixels, so both length and offset
    // are plain products.
    ZoomCellSize(level, &cw, &ch);
    if (vertical)
        *m = {ch * g_ImageHeight, ch * g_VisibleRect.top};
    else
        *m = {cw * g_ImageWidth, cw * g_VisibleRect.left};
    return true;
}

// Image pixels per inch along the axis, for turning lengths into pixels. Weaving and knitting have
// separate values across and down; the other modes share one resolution.
double RulerDensity(bool vertical) {
    if (g_WorkMode == kWorkModeWeaving)
        return vertical ? g_WeaveDocument.weftDensity : g_WeaveDocument.warpDensity;
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2)
        return vertical ? g_KnitGauge.rowsPerInch : g_KnitGauge.stitchesPerInch;
    return g_Resolution;
}

// Picks how many major positions lie between numbers so that they do not crowd. k is the room in
// pixels a number wants and d the units in a group; q comes out zero or negative. For k = 15 and d
// = 10, a step of 3 gives q = 0 and a number at each group, a step of 1 gives q = -1 and an
// interval of 5, and a step of 0.25 gives q = -6 and an interval of 10.
int32_t LabelInterval(double step, int32_t k, int32_t d) {
    int32_t q = int32_t(-k / step) / d;
    if (q == 0) return 1;
    return ((6 - q) / 5) * 5;
}

int32_t StitchInterval(double step, int32_t k) {
    int32_t level = EffectiveZoomLevel();
    int32_t cw, ch;
    // Knit S2 counts every cell view by the spacing alone.
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2CellView(&cw, &ch) ? LabelInterval(step, k, 10) : 50;
    // The fit, percentage and 1:1 views use fixed intervals; from level 2 up the spacing decides.
    if (level == 0 || level == -1) return 50;
    if (level == 1) return 20;
    return LabelInterval(step, k, 10);
}

// False when the unit has no scale (a density of zero or below, or an unknown unit).
bool RulerScale(bool vertical, int32_t unit, const Measure& m, Scale* s) {
    int32_t size = vertical ? g_ImageHeight : g_ImageWidth;
    // Window pixels to one image pixel: an image 200 wide shown over 800 pixels gives 4.
    double perPixel = double(m.length) / size;
    *s = {perPixel, 10, 1, 0, 1, false, false, false};
    // One image pixel is one stitch or row here, so the step is perPixel itself and no density is
    // needed.
    if (unit == 3) {
        s->interval = StitchInterval(perPixel, vertical ? 50 : 30);
        // Rows are numbered from the image height at the top down towards 1 at the bottom.
        if (vertical) {
            s->first = g_ImageHeight;
            s->direction = -1;
        } else if (!g_RulerHandKnit) {
            // Zero goes to the middle of the width. For 200 stitches n starts at -100, so without
            // signs the numbers read 100 at the left edge, 50 at stitch 50 and 0 at stitch 100.
            // With g_RulerHandKnit set, counting starts from 0 at the left edge.
            s->first = -(g_ImageWidth / 2);
        }
        s->absolute = !vertical;
        s->numbersUnits = true;
        return true;
    }
    if (unit != 1 && unit != 2) return false;
    double density = RulerDensity(vertical);
    // Written as a negation so that a NaN density is turned down too.
    if (!(density > 0)) return false;
    s->inches = unit == 2;
    s->group = s->inches ? 16 : 10;
    // Density times perPixel is window pixels per inch, which is then split into millimetres or
    // sixteenths. A density of 254 shown at half size gives 254 * 0.5 / 25.4 = 5 pixels to a
    // millimetre; a density of 96 at full size gives 6 pixels to a sixteenth.
    s->step = density * perPixel / (s->inches ? 16.0 : 25.4);
    s->interval = LabelInterval(s->step, vertical ? 10 : 15, s->group);
    return true;
}

// Which classes of tick have room, meaning at least 3 pixels between neighbours of that class.
// `five` is the middle of a group: 5 millimetres or half an inch.
struct Flags {
    bool minor;
    bool five;
    bool eighth;
    bool major;
};

Flags TickFlags(const Scale& s) {
    // For example, a metric step of 0.5 leaves 0.5 pixels between units, 2.5 between fives and 5
    // between tens, so just the tens are drawn.
    if (s.inches) return {s.step >= 3, 8 * s.step >= 3, 2 * s.step >= 3, 16 * s.step >= 3};
    return {s.step >= 3, 5 * s.step >= 3, false, 10 * s.step >= 3};
}

// The tick (and label) of unit 0 of a group, whose number is n.
void MajorMark(const Scale& s, const Flags& f, int32_t x, int32_t n, std::vector<RulerMark>& out) {
    int32_t label = s.absolute ? std::abs(n) : n;
    bool labelled = n % s.interval == 0;
    if (!labelled && (!f.major || f.five)) {
        if (f.five) out.push_back({x, 12, -1});
        return;
    }
    if (!labelled) {
        out.push_back({x, 6, -1});
        return;
    }
    out.push_back({x, 12, label});
}

// Tick length of unit u (not 0) of a group; 0 for none.
int32_t MinorLength(const Scale& s, const Flags& f, int32_t u) {
    // In inches u counts sixteenths: 8 is the half inch, odd values are sixteenths, and the other
    // even ones, quarters included, share the eighth's length.
    if (s.inches) {
        if (u == 8) return f.five ? 9 : 0;
        if (u % 2) return f.minor ? 3 : 0;
        return f.eighth ? 6 : 0;
    }
    if (u == 5) return f.five ? 8 : 0;
    return f.minor ? 4 : 0;
}

// Positions are relative to the ruler window and may lie a little outside it, so that a number
// half out of view is still drawn. The list is empty when the zoom level or the unit has no scale.
std::vector<RulerMark> RulerMarks(bool vertical, int32_t length) {
    std::vector<RulerMark> out;
    Measure m;
    Scale s;
    if (!RulerMeasure(vertical, length, &m)) return out;
    if (!RulerScale(vertical, CurrentRulerUnit(), m, &s)) return out;
    if (s.step < kMinStep) return out;
    Flags f = TickFlags(s);
    // Only the units that can show: from just before the view origin to just past the end.
    int64_t firstUnit = std::max<int64_t>(0, int64_t((m.offset - kLabelReach) / s.step));
    // With an offset of 500, a step of 5, a ruler of 300 and a longer image, the loop runs from
    // unit 92 to unit 167, just short of position 840.
    double end = std::min<double>(m.length, double(m.offset) + length + kLabelReach);
    for (int64_t i = firstUnit; i * s.step < end; ++i) {
        // The position comes from i each time, not from a running sum, so rounding errors do not
        // build up. Truncating before the offset is taken off keeps ticks on the same image
        // position while scrolling.
        int32_t x = int32_t(i * s.step) - m.offset;
        int32_t u = int32_t(i % s.group);
        if (u == 0) {
            // Unit 30 is counted as 30 on a stitch ruler but as 3 on a centimetre ruler.
            int32_t count = int32_t(s.numbersUnits ? i : i / s.group);
            int32_t n = s.first + s.direction * count;
            MajorMark(s, f, x, n, out);
            continue;
        }
        int32_t len = MinorLength(s, f, u);
        if (len) out.push_back({x, len, -1});
    }
    return out;
}

// `narrow`: letters averaging what the design's small face averages, 5 pixels at a 12-pixel
// cell.
FontHandle RulerFont(int height, bool narrow = false) {
    FontSpec spec;
    spec.height = height;
    // The narrow width is rounded to the nearest pixel: a height of 8 gives 3 and a height of 10
    // gives 4. Zero leaves the width to the font mapper. The caller has to delete the font.
    spec.width = narrow ? (height * 5 + 6) / 12 : 0;
    spec.escapement = 1;
    spec.orientation = 1;
    spec.weight = FW_NORMAL;
    spec.charSet = ANSI_CHARSET;
    std::snprintf(spec.face, sizeof spec.face, "%s", "Small Fonts");
    return CreateFontFromSpec(spec);
}

// A vertical label has only the room left of its right end; the substitute's digits are
// wider than the design face's, so one that would run off the ruler's edge is drawn narrow.
void VerticalLabel(DcHandle dc, int right, int y, const char* text, int n, FontHandle font,
                   FontHandle narrow) {
    Size extent{};
    // The text is right-aligned at `right`, so a width above `right` would start left of the
    // window. A failed measurement counts as not fitting.
    bool fits = GetTextExtent(dc, text, n, &extent) && extent.cx <= right;
    SelectObject(dc, fits ? font : narrow);
    TextOut(dc, right, y, text, n);
    // The normal font is put back, since the caller's DC is expected to hold it for the next
    // label.
    SelectObject(dc, font);
}

void PaintRuler(WindowHandle window, bool vertical) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect r;
    GetClientRect(window, &r);
    FillRect(dc, r, g_hBackgroundBrush);
    int32_t unit = CurrentRulerUnit();
    std::vector<RulerMark> marks = RulerMarks(vertical, vertical ? r.bottom : r.right);
    // Stitch and row rulers use the smaller face.
    FontHandle font = RulerFont(unit == 3 ? 8 : 10);
    FontHandle narrow = RulerFont(unit == 3 ? 8 : 10, true);
    GdiHandle oldFont = SelectObject(dc, font);
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, kRulerBackground);
    SetBackMode(dc, TRANSPARENT);
    SetTextAlign(dc, vertical ? TA_RIGHT | TA_BOTTOM : TA_CENTER | TA_BOTTOM);
    for (const RulerMark& k : marks) {
        if (vertical) {
            // Ticks grow from the edge next to the drawing area. LineTo leaves out its end point,
            // so exactly k.length pixels are drawn.
            MoveTo(dc, r.right - 1, k.position, nullptr);
            LineTo(dc, r.right - 1 - k.length, k.position);
        } else {
            MoveTo(dc, k.position, r.bottom - 1, nullptr);
            LineTo(dc, k.position, r.bottom - 1 - k.length);
        }
        if (k.label < 0) continue;
        char text[16];
        int n = std::snprintf(text, sizeof text, "%-d", k.label);
        if (vertical)
            VerticalLabel(dc, r.right - 6, k.position, text, n, font, narrow);
        else
            TextOut(dc, k.position, r.bottom - 9, text, n);
    }
    // The old objects go back in first, because GDI does not free a font that is still selected
    // into a DC.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteObject(narrow);
    EndPaint(window, &info);
}

// The unit's name centred near the top, then a raised edge.
void PaintUnitBox(DcHandle dc, const Rect& r, const char* name) {
    FillRect(dc, r, g_hBackgroundBrush);
    FontHandle font = RulerFont(10);
    GdiHandle oldFont = SelectObject(dc, font);
    // Without a name just the background and the edge are painted.
    if (name) {
        SetTextColour(dc, MakeColour(0, 0, 0));
        SetBackColour(dc, kRulerBackground);
        SetBackMode(dc, OPAQUE);
        SetTextAlign(dc, TA_CENTER | TA_TOP);
        TextOut(dc, (r.left + r.right) / 2, r.top + 4, name, int(std::strlen(name)));
    }
    // White left and top sides with black right and bottom ones make the box look raised. The pen
    // changes halfway, but the lines stay joined because LineTo continues from the current
    // position.
    GdiHandle oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void PaintRulerUnitBox(DcHandle dc, const Rect& r) {
    static const char* const kNames[] = {"CM", "IN", "r/s"};
    int32_t unit = CurrentRulerUnit();
    // A unit outside 1 to 3 would index past the names, so it passes null.
    PaintUnitBox(dc, r, unit >= 1 && unit <= 3 ? kNames[unit - 1] : nullptr);
}

// The ruler windows only paint: every other message goes to the default procedure.
LRESULT PaintingProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     void (*paint)(WindowHandle, bool), bool vertical) {
    if (message == WM_CREATE) return 0;
    if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
    paint(window, vertical);
    return 0;
}

LRESULT HorizontalRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    return PaintingProc(window, message, wParam, lParam, PaintRuler, false);
}

LRESULT VerticalRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PaintingProc(window, message, wParam, lParam, PaintRuler, true);
}

LRESULT RulerUnitWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_PAINT: {
        PaintInfo info;
        DcHandle dc = BeginPaint(window, &info);
        Rect r;
        GetClientRect(window, &r);
        PaintRulerUnitBox(dc, r);
        EndPaint(window, &info);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The unit must change before the repaints. In the knit modes this call may open a modal
        // dialog, and the box and rulers are then redrawn after it has closed, with the answer
        // already in effect.
        StepRulerUnit();
        InvalidateRect(window, nullptr, false);
        UpdateWindow(window);
        SendMessage(GetParent(window), UM_RULERS_REFRESH, 0, 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// dx and dy are measured from the drawing area's top left corner. A width or height of 0 takes
// that of the drawing area, so a ruler runs along its full side.
WindowHandle CreateRulerWindow(WindowHandle drawArea, const char* className, WindowProc proc,
                               bool arrow, int dx, int dy, int width, int height) {
    WindowClass cls;
    cls.name = className;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = proc;
    cls.cursor = arrow ? LoadSystemCursor(IDC_ARROW) : nullptr;
    WindowClass known;
    // The class outlives its windows, so it is registered only when it is not yet known; rulers
    // can be destroyed and created again.
    if (!GetWindowClassInfo(className, &known)) RegisterWindowClass(cls);
    WindowHandle parent = GetParent(drawArea);
    Rect r;
    GetWindowRect(drawArea, &r);
    Point p = {r.left, r.top};
    // The ruler is a sibling of the drawing area, and a child window is placed in its parent's
    // client coordinates, not in screen ones.
    ScreenToClient(parent, &p);
    WindowParams params;
    params.className = className;
    params.style = WS_CHILD | WS_VISIBLE;
    params.x = p.x + dx;
    params.y = p.y + dy;
    params.width = width ? width : r.right - r.left;
    params.height = height ? height : r.bottom - r.top;
    params.parent = parent;
    return CreateWindow(params);
}

// ---- Print-area rulers ------------------------------------------------------------------

WindowHandle CreatePrintAreaWindow(WindowHandle parent, const char* className, WindowProc proc,
                                   bool arrow, const Rect& place) {
    WindowClass cls;
    cls.name = className;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = proc;
    cls.cursor = arrow ? LoadSystemCursor(IDC_ARROW) : nullptr;
    WindowClass known;
    if (!GetWindowClassInfo(className, &known)) RegisterWindowClass(cls);
    return CreateWindowInRect(className, WS_CHILD | WS_VISIBLE, parent, place);
}

void PaintPrintAreaRuler(WindowHandle window, bool vertical) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect r;
    GetClientRect(window, &r);
    FillRect(dc, r, g_hBackgroundBrush);
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    FontHandle font = RulerFont(10);
    GdiHandle oldFont = SelectObject(dc, font);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, kRulerBackground);
    SetBackMode(dc, OPAQUE);
    int t = g_RulerThickness;
    // Matches the length of a numbered tick, 15 or 16. With centimetres and a thickness of 30, the
    // label box runs from edge - 29 to edge - 15, just beyond the tick's end.
    int labelDepth = g_PrintAreaRulerUnit == 1 ? 15 : 16;
    if (vertical) {
        // Lines the sides of the ruler that meet at its far end, before the ticks go on top.
        MoveTo(dc, r.left, r.top, nullptr);
        LineTo(dc, r.left, r.bottom - 1);
        LineTo(dc, r.right, r.bottom - 1);
    } else {
        MoveTo(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right - 1, r.top);
        LineTo(dc, r.right - 1, r.bottom);
    }
    for (const RulerMark& k : PrintAreaRulerMarks(vertical, vertical ? r.bottom : r.right)) {
        int edge = vertical ? r.right - 1 : r.bottom - 1;
        if (vertical) {
            MoveTo(dc, edge, k.position, nullptr);
            LineTo(dc, edge - k.length, k.position);
        } else {
            MoveTo(dc, k.position, edge, nullptr);
            LineTo(dc, k.position, edge - k.length);
        }
        if (k.label < 0) continue;
        char text[16];
        int n = std::snprintf(text, sizeof text, "%-4d", k.label);
        // A number sits before its tick, above it on the vertical ruler and to its left on the
        // horizontal one, with the box ending at the tick's position.
        Rect box = vertical
                       ? Rect{edge - (t - 1), k.position - 10, edge - (t - labelDepth), k.position}
                       : Rect{k.position - 15, edge - (t - 1), k.position, edge - (t - labelDepth)};
        // DT_BOTTOM takes effect only together with DT_SINGLELINE.
        DrawText(dc, text, n, &box, DT_RIGHT | DT_SINGLELINE | (vertical ? DT_BOTTOM : 0));
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    DeleteObject(font);
    EndPaint(window, &info);
}

LRESULT PrintAreaHorizontalRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam) {
    return PaintingProc(window, message, wParam, lParam, PaintPrintAreaRuler, false);
}

LRESULT PrintAreaVerticalRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    return PaintingProc(window, message, wParam, lParam, PaintPrintAreaRuler, true);
}

bool InvalidateChild(WindowHandle child, intptr_t) {
    InvalidateRect(child, nullptr, false);
    // Returning true keeps the enumeration going to the next child.
    return true;
}

LRESULT PrintAreaRulerUnitWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_PAINT: {
        PaintInfo info;
        DcHandle dc = BeginPaint(window, &info);
        Rect r;
        GetClientRect(window, &r);
        PaintUnitBox(dc, r, g_PrintAreaRulerUnit == 2 ? "IN" : "CM");
        EndPaint(window, &info);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        g_PrintAreaRulerUnit = g_PrintAreaRulerUnit == 1 ? 2 : 1;
        WindowHandle parent = GetParent(window);
        InvalidateRect(parent, nullptr, false);
        // Reaches both rulers as well as this box, since they are children of the same parent, so
        // they switch units together.
        EnumChildWindows(parent, InvalidateChild, 0);
        return 0;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t RulerSettingsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Focus starts on the button that stands for the present choice. Returning 0 tells the
        // dialog manager to leave the focus where it was put.
        SetFocus(GetDialogItem(dialog, g_RulerHandKnit == 1 ? IDCANCEL : IDOK));
        return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), kRulerBackground);
        // For these messages the returned brush paints the background behind the control.
        return intptr_t(g_hBackgroundBrush);
    case WM_COMMAND: {
        int id = LowWord(wParam);
        if (id != IDOK && id != IDCANCEL) return 0;
        // Both buttons are answers: OK stores 0 and Cancel stores 1. Cancel does not leave the
        // setting as it was.
        g_RulerHandKnit = id == IDOK ? 0 : 1;
        WriteRulerSettings(g_UserName);
        // The check box has to be read before EndDialog, while the dialog still exists.
        if (SendDialogItemMessage(dialog, kHandKnitCheck, BM_GETCHECK, 0, 0) == BST_CHECKED)
            g_RulerAskHandKnit = 0;
        EndDialog(dialog, id);
        return 1;
    }
    }
    return 0;
}

} // namespace

// The knit modes keep a unit of their own, so switching work modes does not disturb either choice.
// 1 is metric, 2 is inches and 3 is stitches and rows.
int32_t CurrentRulerUnit() {
    return g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2 ? g_KnitRulerUnit
                                                                          : g_RulerUnit;
}

std::vector<RulerMark> HorizontalRulerMarks(int32_t length) {
    return RulerMarks(false, length);
}

std::vector<RulerMark> VerticalRulerMarks(int32_t length) {
    return RulerMarks(true, length);
}

std::vector<RulerMark> PrintAreaRulerMarks(bool vertical, int32_t length) {
    std::vector<RulerMark> out;
    double inches = vertical ? g_PrintAreaHeightInches : g_PrintAreaWidthInches;
    if (!(inches > 0) || length <= 0) return out;
    bool cm = g_PrintAreaRulerUnit == 1;
    // The ruler's full length stands for the full print size: 508 pixels for 10 inches gives 2
    // pixels to a millimetre. Unlike RulerMarks, this does not thin out ticks that lie close
    // together.
    double step = length / inches / (cm ? 25.4 : 16.0);
    if (step < kMinStep) return out;
    int32_t group = cm ? 10 : 16;
    for (int64_t i = 0; i * step < length; ++i) {
        int32_t x = int32_t(i * step);
        int32_t u = int32_t(i % group);
        if (u == 0) {
            out.push_back({x, cm ? 15 : 16, int32_t(i / group)});
            continue;
        }
        // Metric ticks are 10 long at the fives and 5 elsewhere. In inches the half is 12, odd
        // sixteenths are 4 and the remaining even ones 8.
        int32_t len = cm ? (u == 5 ? 10 : 5) : (u == 8 ? 12 : u % 2 ? 4 : 8);
        out.push_back({x, len, -1});
    }
    return out;
}

// The given corners are those of the area being measured, and the ruler lies just outside it. With
// a thickness of 20 and top 60, it covers rows 40 to 59.
WindowHandle CreatePrintAreaHorizontalRuler(WindowHandle parent, int left, int top, int right,
                                            int) {
    int t = g_RulerThickness;
    return CreatePrintAreaWindow(parent, "PrintAreaHorizontalRuler",
                                 PrintAreaHorizontalRulerWndProc, true,
                                 {left, top - t, right, top});
}

WindowHandle CreatePrintAreaVerticalRuler(WindowHandle parent, int left, int top, int, int bottom) {
    int t = g_RulerThickness;
    return CreatePrintAreaWindow(parent, "PrintAreaVerticalRuler", PrintAreaVerticalRulerWndProc,
                                 true, {left - t, top, left, bottom});
}

// Fills the square corner that the two rulers leave free at the top left.
WindowHandle CreatePrintAreaRulerUnit(WindowHandle parent, int left, int top, int, int) {
    int t = g_RulerThickness;
    return CreatePrintAreaWindow(parent, "PrintAreaRulerUnit", PrintAreaRulerUnitWndProc, false,
                                 {left - t, top - t, left, top});
}

WindowHandle CreateHorizontalRuler(WindowHandle drawArea) {
    int t = g_RulerThickness;
    return CreateRulerWindow(drawArea, "HorizontalRuler", HorizontalRulerWndProc, true, 0, -t, 0,
                             t);
}

WindowHandle CreateVerticalRuler(WindowHandle drawArea) {
    int t = g_RulerThickness;
    return CreateRulerWindow(drawArea, "VerticalRuler", VerticalRulerWndProc, true, -t, 0, t, 0);
}

WindowHandle CreateRulerUnit(WindowHandle drawArea) {
    int t = g_RulerThickness;
    return CreateRulerWindow(drawArea, "RulerUnit", RulerUnitWndProc, false, -t, -t, t, t);
}

void CreateRulers(WindowHandle drawArea) {
    // Old windows go first, or their handles would be overwritten and the windows left behind.
    DestroyRulers();
    g_hHorizontalRuler = CreateHorizontalRuler(drawArea);
    g_hVerticalRuler = CreateVerticalRuler(drawArea);
    g_hRulerUnit = CreateRulerUnit(drawArea);
}

void DestroyRulers() {
    // Goes through pointers so that the globals themselves become null, which makes a second call
    // harmless.
    for (WindowHandle* w : {&g_hHorizontalRuler, &g_hVerticalRuler, &g_hRulerUnit}) {
        if (*w) DestroyWindow(*w);
        *w = nullptr;
    }
}

void RefreshRulers() {
    for (WindowHandle w : {g_hHorizontalRuler, g_hVerticalRuler, g_hRulerUnit}) {
        if (!w) continue;
        ShowWindow(w, SW_SHOW);
        // Marks the window for a later WM_PAINT. No erase is asked for, since the painters fill
        // the whole client area themselves.
        InvalidateRect(w, nullptr, false);
    }
}

void StepRulerUnit() {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        // Steps 1, 2, 3 and back to 1. Arriving at 3 asks how stitches are to be counted, as that
        // unit is the one g_RulerHandKnit affects.
        g_KnitRulerUnit = g_KnitRulerUnit % 3 + 1;
        if (g_KnitRulerUnit == 3) ShowRulerSettings();
        return;
    }
    // Outside the knit modes unit 3 is not offered, and a value other than 1 goes back to 1.
    g_RulerUnit = g_RulerUnit == 1 ? 2 : 1;
}

void ShowRulerSettings() {
    if (g_WorkMode != kWorkModeKnitS1 && g_WorkMode != kWorkModeKnitS2) return;
    if (!g_RulerAskHandKnit) return;
    // Blocks until the dialog is answered; the dialog procedure itself stores the choice, so the
    // result is not used here.
    RunModalDialog(g_hLanguageModule, kRulerSettingsTemplate, g_hDrawArea, RulerSettingsDlgProc, 0);
}

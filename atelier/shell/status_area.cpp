/*
 * Paints a strip of four framed boxes with the cursor position, colour values, a progress bar and
 * a notice. ComputeBoxes measures the boxes on WM_CREATE and WM_SIZE into g_Boxes, from where the
 * painters take them. WM_PAINT redraws notice, colour and progress, while the private UM_ messages
 * redraw a single box at once through PaintNow. The progress globals have to be set before
 * UM_STATUS_REPAINT is sent; UM_STATUS_CLEAR_NAME resets them itself.
 */
#include "shell/status_area.h"

#include "colour/colour_entry.h"
#include "drawarea/image_buffers.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

WindowHandle g_hStatusArea = nullptr;
double g_ProgressFraction = 0;
char g_ProgressText[256] = "";

namespace {

constexpr const char* kClassName = "StatusArea";
constexpr const char* kNoticeText = "Atelier";
constexpr Colour kLightGrey = MakeColour(192, 192, 192);

// Client coordinates, laid out from left to right. Neighbouring boxes share an edge value.
struct StatusBoxes {
    Rect position, colour, progress, notice;
};
StatusBoxes g_Boxes;

// Leaves room for the frame: 4 pixels at the left and top, 5 at the right and bottom. A box 100
// wide keeps an inner width of 91.
Rect Inset(const Rect& r) {
    return {r.left + 4, r.top + 4, r.right - 5, r.bottom - 5};
}

int TextWidth(DcHandle dc, const char* text) {
    Size size;
    GetTextExtent(dc, text, int(std::strlen(text)), &size);
    return size.cx;
}

// Widths come from sample strings in the UI font, so the font must be selected before the first
// TextWidth call. Position and colour are laid from the left, the notice from the right, and
// progress takes what lies between. In a narrow window that rest can be zero or negative, which
// PaintProgressBox tests for.
void ComputeBoxes(WindowHandle window) {
    Rect client;
    GetClientRect(window, &client);
    DcHandle dc = GetWindowDc(window);
    GdiHandle old = SelectObject(dc, g_hUiFont);
    int positionRight = client.left + TextWidth(dc, "SX : 0000SY : 0000SS");
    int colourRight = positionRight + TextWidth(dc, "SS000-000-000SS");
    // Besides its text the notice needs room for the circle that PaintNoticeBox draws to the left
    // of it.
    int noticeLeft = client.right - (TextWidth(dc, kNoticeText) + g_UiFontHeight + 8);
    if (old) SelectObject(dc, old);
    ReleaseWindowDc(window, dc);
    g_Boxes.position = {client.left, client.top, positionRight, client.bottom};
    g_Boxes.colour = {positionRight, client.top, colourRight, client.bottom};
    g_Boxes.progress = {colourRight, client.top, noticeLeft, client.bottom};
    g_Boxes.notice = {noticeLeft, client.top, client.right, client.bottom};
}

// Draws a framed box with a centred line of text, opaque on the light grey.
void PaintTextBox(DcHandle dc, const Rect& box, const char* text) {
    // Filling the whole box first removes what a longer earlier text would leave beside a shorter
    // one.
    BrushHandle grey = CreateSolidBrush(kLightGrey);
    FillRect(dc, box, grey);
    DeleteObject(grey);
    DrawPanelFrame(dc, box);
    Rect inner = Inset(box);
    GdiHandle old = SelectObject(dc, g_hUiFont);
    SetBackMode(dc, OPAQUE);
    SetBackColour(dc, kLightGrey);
    SetTextColour(dc, MakeColour(0, 0, 0));
    // With TA_CENTER the x given to TextOut is the middle of the text. The former alignment is put
    // back because OnPaint hands the same DC to several painters.
    uint32_t align = SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOut(dc, (inner.left + inner.right) / 2, inner.top, text, int(std::strlen(text)));
    SetTextAlign(dc, align);
    if (old) SelectObject(dc, old);
}

void PaintPositionBox(DcHandle dc, LPARAM imagePoint) {
    char text[64];
    FormatCursorPosText(text, sizeof text, imagePoint, g_ImageHeight);
    PaintTextBox(dc, g_Boxes.position, text);
}

void PaintColourBox(DcHandle dc) {
    char text[96];
    FormatColourText(text, sizeof text, g_CurrentColourEntry);
    PaintTextBox(dc, g_Boxes.colour, text);
}

// Drawn in one piece through a memory bitmap so that the bar does not flicker.
void PaintProgressBox(DcHandle dc) {
    const Rect& box = g_Boxes.progress;
    // Inset takes 9 pixels, so 10 is the smallest width that leaves a column to draw. Negative
    // widths stop here too.
    if (box.right - box.left < 10) return;
    DrawPanelFrame(dc, box);
    Rect inner = Inset(box);
    int w = inner.right - inner.left, h = inner.bottom - inner.top;
    if (w <= 0 || h <= 0) return;
    DcHandle mem = CreateMemoryDc(dc);
    BitmapHandle bitmap = CreateCompatibleBitmap(dc, w, h);
    GdiHandle oldBitmap = SelectObject(mem, bitmap);
    int bar = ProgressBarWidth(w, g_ProgressFraction);
    BrushHandle blue = CreateSolidBrush(MakeColour(0, 0, 255));
    BrushHandle grey = CreateSolidBrush(kLightGrey);
    // Blue from 0 to bar and grey from bar to w cover the bitmap without a gap; a new bitmap has
    // no defined content of its own.
    FillRect(mem, {0, 0, bar, h}, blue);
    FillRect(mem, {bar, 0, w, h}, grey);
    DeleteObject(blue);
    DeleteObject(grey);
    if (g_ProgressFraction != 0) {
        GdiHandle oldFont = SelectObject(mem, g_hUiFont);
        SetBackMode(mem, TRANSPARENT);
        SetTextColour(mem, MakeColour(0, 0, 0));
        SetTextAlign(mem, TA_CENTER | TA_TOP);
        TextOut(mem, w / 2, 0, g_ProgressText, int(std::strlen(g_ProgressText)));
        if (oldFont) SelectObject(mem, oldFont);
    }
    BitBlt(dc, inner.left, inner.top, w, h, mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDc(mem);
}

void PaintNoticeBox(DcHandle dc) {
    const Rect& box = g_Boxes.notice;
    if (box.left >= box.right) return;
    DrawPanelFrame(dc, box);
    // The circle's diameter is the box height less 5 pixels above and below. A box 30 high gives d
    // = 20 and q = 5, so the inner arc lies in a square of 10.
    int d = box.bottom - box.top - 10;
    int l = box.left + 6, t = box.top + 5;
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, l, t, l + d, t + d);
    int q = d / 4;
    // The last two points are the right-hand corners of the inner square, where the arc starts and
    // ends, which leaves it open to the right.
    Arc(dc, l + q, t + q, l + d - q, t + d - q, l + d - q, t + q, l + d - q, t + d - q);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    SetBackMode(dc, OPAQUE);
    SetBackColour(dc, kLightGrey);
    SetTextColour(dc, MakeColour(0, 0, 128));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, box.left + d + 6, box.top + 4, kNoticeText, int(std::strlen(kNoticeText)));
    if (oldFont) SelectObject(dc, oldFont);
}

// Paints one part outside WM_PAINT.
template <typename Painter> void PaintNow(WindowHandle window, Painter paint) {
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    paint(dc);
    ReleaseWindowDc(window, dc);
}

void ClearProgress() {
    g_ProgressFraction = 0;
    g_ProgressText[0] = 0;
}

// No image point is stored, so the position box gets its text from UM_SHOW_CURSOR_POS and is not
// redrawn here.
LRESULT OnPaint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    PaintNoticeBox(dc);
    PaintColourBox(dc);
    PaintProgressBox(dc);
    EndPaint(window, &info);
    return 0;
}

} // namespace

// The row is turned over: with a height of 100, y = 0 shows 99 and y = 99 shows 0. The field
// widths keep the text at 18 characters for numbers from 0 to 9999.
void FormatCursorPosText(char* out, size_t size, LPARAM imagePoint, int32_t imageHeight) {
    int x = LowWord(uintptr_t(imagePoint)), y = HighWord(uintptr_t(imagePoint));
    std::snprintf(out, size, "%5s%4d%5s%4d", " X : ", x, " Y : ", imageHeight - y - 1);
}

void FormatColourText(char* out, size_t size, const ColourEntry& e) {
    // The bytes are stored in the reverse of the shown order: {10, 20, 30} is printed as 30-20-10.
    const uint8_t* s = e.screen;
    const uint8_t* p = e.printer;
    if (s[0] == p[0] && s[1] == p[1] && s[2] == p[2]) {
        std::snprintf(out, size, "%d-%d-%d", s[2], s[1], s[0]);
        return;
    }
    std::snprintf(out, size, "[S] %d-%d-%d   [P] %d-%d-%d", s[2], s[1], s[0], p[2], p[1], p[0]);
}

// Keeps the bar within 0 and width and drops the part pixel: width 91 at 0.5 gives 45.
int32_t ProgressBarWidth(int32_t width, double fraction) {
    if (fraction <= 0) return 0;
    if (fraction >= 1) return width;
    return int32_t(width * fraction);
}

WindowHandle CreateStatusArea(WindowHandle parent, int left, int top, int right, int bottom) {
    WindowClass cls;
    cls.name = kClassName;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = StatusAreaWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kLightGrey;
    WindowClass existing;
    // A registered class outlives its windows, so a second creation finds it here and does not
    // register it again.
    if (!GetWindowClassInfo(kClassName, &existing) && !RegisterWindowClass(cls)) return nullptr;
    g_hStatusArea =
        CreateWindowInRect(kClassName, WS_CHILD | WS_VISIBLE, parent, {left, top, right, bottom});
    return g_hStatusArea;
}

LRESULT StatusAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        ClearProgress();
        ComputeBoxes(window);
        return 0;
    case WM_SIZE:
        ComputeBoxes(window);
        return 0;
    case WM_PAINT:
        return OnPaint(window);
    case WM_MOUSEMOVE:
        SendMessage(GetParent(window), UM_MOUSE_HINT, 1, LPARAM(""));
        SendMessage(GetParent(window), UM_MOUSE_HINT, 2, LPARAM(""));
        return 0;
    case WM_DESTROY:
        // The comparison keeps the handle of a Status Area created later from being cleared by an
        // older one.
        if (g_hStatusArea == window) g_hStatusArea = nullptr;
        return 0;
    case UM_SHOW_CURSOR_POS:
        PaintNow(window, [lParam](DcHandle dc) { PaintPositionBox(dc, lParam); });
        return 0;
    case UM_SET_CURRENT_COLOUR:
        PaintNow(window, PaintColourBox);
        return 0;
    case UM_STATUS_REPAINT:
        PaintNow(window, PaintProgressBox);
        return 0;
    case UM_STATUS_CLEAR_NAME:
        ClearProgress();
        PaintNow(window, PaintProgressBox);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

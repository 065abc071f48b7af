/*
 * Draws a colour tool's strip: an underlined title over one or two bevelled boxes, laid out from
 * the strip's centre in scaled units. The drawing goes straight to the caller's device context,
 * and both strip painters finish by closing the strip to further drawing. ColourPanelProc paints
 * nothing itself but hands a painter to the parent window.
 */
#include "colour/colour_panels.h"

#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstring>

namespace {

// The caller owns the font and must delete it.
FontHandle CreatePanelFont(bool underline) {
    FontSpec spec;
    spec.height = ScaleY(14);
    spec.underline = underline;
    spec.charSet = g_UiCharSet;
    std::strcpy(spec.face, "Times New Roman");
    return CreateFontFromSpec(spec);
}

// The align argument adds only the vertical reference, baseline or top; cx is the middle in both
// cases. Alignment, background mode and text colour stay changed on the device context.
void DrawCentredText(DcHandle dc, int cx, int y, const char* text, bool underline, uint32_t align) {
    FontHandle font = CreatePanelFont(underline);
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_CENTER | align);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    TextOut(dc, cx, y, text, int(std::strlen(text)));
    // The font must be selected out before it is deleted, as GDI objects may not be deleted while
    // in use.
    SelectObject(dc, previous);
    DeleteObject(font);
}

void DrawCentred(DcHandle dc, int cx, int y, int text, bool underline, uint32_t align) {
    char buffer[256];
    GetUiString(text, buffer, sizeof buffer);
    DrawCentredText(dc, cx, y, buffer, underline, align);
}

} // namespace

void DrawColourBox(DcHandle dc, const Rect& box, uint32_t colour) {
    DrawBevelRect(dc, box, 1);
    BrushHandle brush = CreateSolidBrush(colour == uint32_t(-1) ? kUiBackground : colour);
    // The inset is one real pixel, not a scaled one, so the fill leaves the bevel line visible.
    FillRect(dc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, brush);
    DeleteObject(brush);
}

void DrawPanelTitle(DcHandle dc, int cx, int baseline, int title) {
    DrawCentred(dc, cx, baseline, title, true, TA_BASELINE);
}

void DrawPanelText(DcHandle dc, int cx, int baseline, const char* text) {
    DrawCentredText(dc, cx, baseline, text, false, TA_BASELINE);
}

void PaintTwoColourPanel(DcHandle dc, const Rect& strip, int title, int leftLabel, int rightLabel,
                         uint32_t leftColour, uint32_t rightColour) {
    int cx = strip.left + (strip.right - strip.left) / 2;
    int top = strip.top + ScaleY(30), bottom = strip.top + ScaleY(90);
    DrawPanelTitle(dc, cx, strip.top + ScaleY(20), title);
    Rect left = {cx - ScaleX(70), top, cx - ScaleX(10), bottom};
    Rect right = {cx + ScaleX(10), top, cx + ScaleX(70), bottom};
    DrawColourBox(dc, left, leftColour);
    DrawColourBox(dc, right, rightColour);
    // A label is centred under its box: 40 is the middle between the box edges at 10 and 70.
    if (leftLabel) DrawCentred(dc, cx - ScaleX(40), bottom + ScaleY(5), leftLabel, false, TA_TOP);
    if (rightLabel) DrawCentred(dc, cx + ScaleX(40), bottom + ScaleY(5), rightLabel, false, TA_TOP);
    // This must come last, since nothing drawn in the strip afterwards shows; a later background
    // fill therefore leaves the panel alone.
    ExcludeClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
}

void PaintOneColourPanel(DcHandle dc, const Rect& strip, int title, uint32_t colour) {
    int cx = strip.left + (strip.right - strip.left) / 2;
    DrawPanelTitle(dc, cx, strip.top + ScaleY(20), title);
    DrawColourBox(
        dc, {cx - ScaleX(30), strip.top + ScaleY(30), cx + ScaleX(30), strip.top + ScaleY(90)},
        colour);
    ExcludeClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
}

LRESULT ColourPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                        void (*painter)(WindowHandle, DcHandle, int, int, int, int)) {
    switch (message) {
    case UM_PANEL_OPEN:
        // The painter travels as a plain pointer in lParam, so the receiver must cast it back to
        // exactly this signature.
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(painter));
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

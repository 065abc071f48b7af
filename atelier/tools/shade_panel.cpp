#include "tools/shade.h"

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

void DrawTitle(DcHandle dc, int mid, int top) {
    char caption[256];
    GetUiString(115, caption, sizeof caption);
    FontSpec spec;
    spec.height = int(14 * g_UiScaleY);
    spec.underline = true;
    spec.charSet = g_UiCharSet;
    std::strcpy(spec.face, "Times New Roman");
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_BASELINE | TA_CENTER);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    TextOut(dc, mid, int(20 * g_UiScaleY + top), caption, int(std::strlen(caption)));
    SelectObject(dc, previous);
    DeleteObject(font);
}

void DrawColourBox(DcHandle dc, int left, int top, int right, int bottom, int32_t colour) {
    DrawBevelRect(dc, {left, top, right, bottom}, 1);
    BrushHandle brush = CreateSolidBrush(colour == -1 ? kUiBackground : Colour(colour));
    FillRect(dc, {left + 1, top + 1, right - 1, bottom - 1}, brush);
    DeleteObject(brush);
}

} // namespace

LRESULT ShadePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_PANEL_OPEN) {
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintShadePanel));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        InvalidateRect(window, nullptr, false);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintShadePanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    int mid = left + (right - left) / 2;
    DrawTitle(dc, mid, top);
    double sx = g_UiScaleX, sy = g_UiScaleY;
    int boxTop = int(top + 30 * sy), boxBottom = int(top + 90 * sy);
    DrawColourBox(dc, int(mid - 70 * sx), boxTop, int(mid - 10 * sx), boxBottom,
                  g_ShadeFirstColour);
    DrawColourBox(dc, int(mid + 10 * sx), boxTop, int(mid + 70 * sx), boxBottom,
                  g_ShadeSecondColour);
    ExcludeClipRect(dc, left, top, right, bottom);
}

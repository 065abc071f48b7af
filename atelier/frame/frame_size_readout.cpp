/*
 * Paints the size of the rectangle being dragged, in pixels and in units, and keeps the strings it
 * painted. The window procedure hands the painter to the main window on UM_PANEL_OPEN and
 * invalidates its own window on UM_PANEL_UPDATE; the painter measures the two global corners and
 * writes four texts. Those strings outlive the paint, since the next one wipes them by drawing
 * them again in the background colour.
 */
#include "frame/frame_size_readout.h"

#include "drawarea/draw_area.h"
#include "frame/def_rect_win.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "tools/measure_units.h"
#include "tools/readout_captions.h"

#include "platform/draw.h"
#include "platform/font.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTextSize = 32;
char g_ReadoutTexts[4][kTextSize] = {};

// The previous text in the panel's own background wipes it; the new one follows in black.
void WriteText(DcHandle dc, int index, const char* text, int x, int y, uint32_t align) {
    SetTextAlign(dc, align);
    char* old = g_ReadoutTexts[index];
    SetTextColour(dc, kUiBackground);
    TextOut(dc, x, y, old, int(std::strlen(old)));
    SetTextColour(dc, MakeColour(0, 0, 0));
    TextOut(dc, x, y, text, int(std::strlen(text)));
    // Remembering what was drawn lets the next call wipe exactly these glyphs, provided the index
    // keeps its position, alignment and font.
    std::snprintf(old, kTextSize, "%s", text);
}

} // namespace

void PaintFrameSizeReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    if (g_DefRectFirstCorner.x == -1) return;
    BrushHandle frame = CreateSolidBrush(MakeColour(128, 128, 0));
    FrameRect(dc, {left + ScaleX(60), top + ScaleY(43), left + ScaleX(97), top + ScaleY(82)},
              frame);
    FrameRect(dc, {left + ScaleX(152), top + ScaleY(43), left + ScaleX(189), top + ScaleY(82)},
              frame);
    DeleteObject(frame);
    DrawReadoutUnitCaptions(dc, left, top, right, bottom, 77, 36, 169, 36);
    // Until the mouse first moves there is no second corner: the band is one pixel.
    Point a = g_DefRectFirstCorner;
    Point b = g_DefRectSecondCorner.x == -1 ? a : g_DefRectSecondCorner;
    // Both corners belong to the band, hence the 1: x 10 and 14 give a width of 5, whichever way
    // the drag went.
    int w = std::abs(a.x - b.x) + 1, h = std::abs(a.y - b.y) + 1;
    char texts[4][kTextSize];
    std::snprintf(texts[0], kTextSize, "%d", w);
    std::snprintf(texts[1], kTextSize, "%d", h);
    FormatUnitValue(texts[2], kTextSize, w, CountPerInchX());
    FormatUnitValue(texts[3], kTextSize, h, CountPerInchY());
    FontHandle font = CreateUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    WriteText(dc, 0, texts[0], left + ScaleX(77), top + ScaleY(87), TA_TOP | TA_CENTER);
    WriteText(dc, 1, texts[1], left + ScaleX(53), top + ScaleY(66), TA_BOTTOM | TA_RIGHT);
    WriteText(dc, 2, texts[2], left + ScaleX(169), top + ScaleY(87), TA_TOP | TA_CENTER);
    WriteText(dc, 3, texts[3], left + ScaleX(144), top + ScaleY(66), TA_BOTTOM | TA_RIGHT);
    // The font is deselected first, because a GDI object must not be deleted while a DC holds it.
    SelectObject(dc, previous);
    DeleteObject(font);
    // Takes the panel out of the clip region so that later drawing through this DC leaves it
    // alone.
    ExcludeClipRect(dc, left, top, right, bottom);
}

void FrameSizeReadoutTexts(char out[4][32]) {
    std::memcpy(out, g_ReadoutTexts, sizeof g_ReadoutTexts);
}

LRESULT FrameSizeReadoutWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    if (message == UM_PANEL_OPEN) {
        SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintFrameSizeReadout));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        InvalidateRect(window, nullptr, wParam != 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

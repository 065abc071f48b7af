/*
 * Keeps changing numbers on a panel readable without repainting it: the old text is drawn over in
 * the background colour, then the new text is stored in the slot and drawn. The remaining helpers
 * turn design units into screen points and lines.
 */
#include "tools/readout_values.h"

#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

int KeepTextWithin(DcHandle dc, const char* text, int x, uint32_t anchor, int left, int right) {
    Size extent = {0, 0};
    if (!GetTextExtent(dc, text, int(std::strlen(text)), &extent)) return x;
    int start = x;
    // TA_CENTER contains the TA_RIGHT bit, so the whole mask is compared, and compared first.
    if ((anchor & TA_CENTER) == TA_CENTER)
        start = x - extent.cx / 2;
    else if (anchor & TA_RIGHT)
        start = x - extent.cx;
    int shift = 0;
    if (start + extent.cx > right) shift = right - (start + extent.cx);
    // Tested last so that the left limit wins. Text 50 wide starting at 90 within 70 .. 100 first
    // gets shift -40, which would start it at 50; this makes it -20, so it starts at 70.
    if (start + shift < left) shift = left - start;
    return x + shift;
}

void DrawReadoutValueWithin(DcHandle dc, ReadoutSlot slot, const char* text, int x, int y,
                            uint32_t anchor, int left, int right) {
    FontHandle font = CreateUiFont();
    GdiHandle previous = SelectObject(dc, font);
    int mode = SetBackMode(dc, TRANSPARENT);
    uint32_t align = SetTextAlign(dc, anchor);
    // The old text in the panel's own background wipes it, where it was kept inside.
    SetTextColour(dc, kUiBackground);
    // The wipe needs the font, x, anchor and limits of the earlier draw, or it misses the old
    // pixels.
    TextOut(dc, KeepTextWithin(dc, slot, x, anchor, left, right), y, slot, int(std::strlen(slot)));
    std::snprintf(slot, kReadoutTextSize, "%s", text);
    SetTextColour(dc, MakeColour(0, 0, 0));
    TextOut(dc, KeepTextWithin(dc, slot, x, anchor, left, right), y, slot, int(std::strlen(slot)));
    SetTextAlign(dc, align);
    SetBackMode(dc, mode);
    SelectObject(dc, previous);
    DeleteObject(font);
}

void DrawReadoutValue(DcHandle dc, ReadoutSlot slot, const char* text, int x, int y,
                      uint32_t anchor) {
    // Halved limits leave room for the additions in KeepTextWithin without overflow.
    DrawReadoutValueWithin(dc, slot, text, x, y, anchor, INT_MIN / 2, INT_MAX / 2);
}

void FormatPixelCount(char* out, int64_t pixels) {
    std::snprintf(out, kReadoutTextSize, "%" PRId64, pixels);
}

Point ReadoutPoint(int left, int top, int x, int y) {
    return {left + ScaleX(x), top + ScaleY(y)};
}

void ReadoutLine(DcHandle dc, int left, int top, int x1, int y1, int x2, int y2) {
    Point a = ReadoutPoint(left, top, x1, y1), b = ReadoutPoint(left, top, x2, y2);
    MoveTo(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

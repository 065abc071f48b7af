// What every size read-out shares: the value slots that keep the text drawn last, the grey
// pictogram pen and the layout in design units of a 1024 x 768 screen.
#pragma once

#include "platform/draw.h"
#include "platform/font.h"
#include "platform/types.h"

#include <cstdint>

constexpr int kReadoutTextSize = 32;
using ReadoutSlot = char[kReadoutTextSize];

// Anchors of a value: its top centre, bottom right, top left or top right at the position.
constexpr uint32_t kAnchorCentre = TA_TOP | TA_CENTER;
constexpr uint32_t kAnchorBottomRight = TA_BOTTOM | TA_RIGHT;
constexpr uint32_t kAnchorLeft = TA_TOP | TA_LEFT;
constexpr uint32_t kAnchorTopRight = TA_TOP | TA_RIGHT;

// The slot's old text again in the panel's background, then `text` in black, kept in the slot;
// in a copy of the UI font, transparent, at the screen point (x, y).
void DrawReadoutValue(DcHandle dc, ReadoutSlot slot, const char* text, int x, int y,
                      uint32_t anchor);
// The same, moved sideways as little as needed to lie within columns left .. right - 1 of the
// panel, so that neither its edge nor the sub-command strip cuts it (the left edge wins when
// the text is wider than the room).
void DrawReadoutValueWithin(DcHandle dc, ReadoutSlot slot, const char* text, int x, int y,
                            uint32_t anchor, int left, int right);
// The x at which `text`, anchored at x by the horizontal part of `anchor`, lies within
// left .. right - 1 in the font selected into dc.
int KeepTextWithin(DcHandle dc, const char* text, int x, uint32_t anchor, int left, int right);
// A pixel count as the read-outs write it.
void FormatPixelCount(char* out, int64_t pixels);
// Draws with a one-pixel pen of `colour` (width `width`) and no fill; restores the context.
template <typename F> void WithOutlinePen(DcHandle dc, Colour colour, int width, F f) {
    PenHandle pen = CreatePen(PS_SOLID, width, colour);
    GdiHandle oldPen = SelectObject(dc, pen);
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    f();
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}
// Design point (x, y) of the rectangle at (left, top) on the screen.
Point ReadoutPoint(int left, int top, int x, int y);
// Lines from design point to design point.
void ReadoutLine(DcHandle dc, int left, int top, int x1, int y1, int x2, int y2);

/*
 * Lays out, draws and hit-tests a grid of chips with two buttons. Painting works from the front
 * back: chips and button pictures each cut themselves out of the clip region, and the grey fill
 * then covers just what is left, so FinishChipGridPaint has to come last. A click becomes a chip
 * index or a negative code and changes flags that the caller owns; no state is kept here.
 */
#include "colour/chip_grid.h"

#include "colour/colour_box_area.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

namespace {

constexpr int kHandCursor = 101;
constexpr int kTextCycleAll = 1108, kTextKeepAll = 1107;

void DrawButtonPicture(DcHandle dc, const Rect& r, const char* base, int pressed) {
    BitmapHandle bitmap = LoadButtonPicture(RecordModule(), base, pressed);
    if (bitmap) DrawScaledBitmap(dc, r, bitmap, pressed);
    if (bitmap) DeleteObject(bitmap);
    // The area is cut out even when no picture loads, so the later grey fill skips it in that case
    // too.
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

void SendHint(const char* text) {
    if (g_hMainWindow) SendMessage(g_hMainWindow, UM_MOUSE_HINT, 1, LPARAM(text));
}

} // namespace

// At scale 1 a client of 300 x 400 puts none at 269 to 290 and all at 243 to 264 across, a gap of
// 5, and both at 368 to 390 down.
ChipGridButtons LayoutChipGridButtons(const Rect& client) {
    int w = client.right - client.left, h = client.bottom - client.top;
    ChipGridButtons b;
    b.none.right = int(w - 10 * g_UiScaleX);
    b.none.bottom = int(h - 10 * g_UiScaleY);
    b.none.left = int(b.none.right - 21 * g_UiScaleX);
    b.none.top = int(b.none.bottom - 22 * g_UiScaleY);
    b.all.right = int(w - 36 * g_UiScaleX);
    b.all.bottom = b.none.bottom;
    b.all.left = int(b.all.right - 21 * g_UiScaleX);
    b.all.top = b.none.top;
    return b;
}

// At scale 1 a client of 206 x 443 gives a pitch of 20 both ways, so index 23 is column 3, row 2,
// with its corner at 65, 45 and a size of 16 x 18. Points in the gaps between chips hit nothing.
Rect ColourChipGridRect(const Rect& c, int index) {
    double sx = g_UiScaleX, sy = g_UiScaleY;
    double pitchX = (c.right - c.left - 6 * sx) / 10, pitchY = (c.bottom - c.top - 43 * sy) / 20;
    int column = index % 10, row = index / 10;
    int x0 = c.left + int(5 * sx + column * pitchX), y0 = c.top + int(5 * sy + row * pitchY);
    return {x0, y0, x0 + int(pitchX - 4 * sx), y0 + int(pitchY - 2 * sy)};
}

int HitTestColourChipGrid(const Rect& client, int count, Point p) {
    for (int i = 0; i < count; ++i)
        if (PointInRect(ColourChipGridRect(client, i), p)) return i;
    return kChipGridNone;
}

void DrawGridChip(DcHandle dc, const Rect& r, uint32_t colorref, int flagged) {
    Colour black = MakeColour(0, 0, 0), white = MakeColour(255, 255, 255);
    PenHandle topLeft = CreatePen(0, 1, flagged ? black : white);
    PenHandle bottomRight = CreatePen(0, 1, flagged ? white : black);
    GdiHandle old = SelectObject(dc, topLeft);
    MoveTo(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, bottomRight);
    // LineTo leaves out its end point, so the top right corner is drawn by this pen and the bottom
    // left one stays with the first.
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(topLeft);
    DeleteObject(bottomRight);
    BrushHandle fill = CreateSolidBrush(
        MakeColour(uint8_t(colorref), uint8_t(colorref >> 8), uint8_t(colorref >> 16)));
    FillRect(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, fill);
    DeleteObject(fill);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

void DrawChipGridButtons(DcHandle dc, const ChipGridButtons& b, int pressed) {
    DrawButtonPicture(dc, b.all, "ComboAllClr", pressed == kChipGridAll);
    DrawButtonPicture(dc, b.none, "KeepAllClr", pressed == kChipGridNoneButton);
}

void ShowChipGridHints(WindowHandle window, const ChipGridButtons& b, Point p) {
    int text = PointInRect(b.all, p) ? kTextCycleAll : PointInRect(b.none, p) ? kTextKeepAll : 0;
    SetWindowClassCursor(window, text ? LoadCursorResource(GetProgramModule(), kHandCursor)
                                      : LoadSystemCursor(IDC_ARROW));
    char hint[128] = "";
    if (text) GetUiString(text, hint, sizeof hint);
    SendHint(hint);
}

// The buttons are tested first, so they win wherever a chip overlaps them.
int HitTestChipGridClick(const Rect& client, const ChipGridButtons& b, int count, Point p) {
    if (PointInRect(b.all, p)) return kChipGridAll;
    if (PointInRect(b.none, p)) return kChipGridNoneButton;
    return HitTestColourChipGrid(client, count, p);
}

int ApplyChipGridClick(WindowHandle window, const ChipGridButtons& b, int32_t* flags, int count,
                       Point p) {
    Rect client;
    GetClientRect(window, &client);
    int hit = HitTestChipGridClick(client, b, count, p);
    if (hit == kChipGridNone) return 0;
    // Chip hits are 0 or more and button codes negative, so what passes this test is a button;
    // that path returns 1 even when the flags already held the value.
    if (hit >= 0) {
        flags[hit] = !flags[hit];
        return 1;
    }
    DcHandle dc = GetWindowDc(window);
    DrawChipGridButtons(dc, b, hit);
    ReleaseWindowDc(window, dc);
    for (int i = 0; i < count; ++i)
        flags[i] = hit == kChipGridAll;
    return 1;
}

void FinishChipGridPaint(DcHandle dc, const Rect& client) {
    BrushHandle grey = CreateSolidBrush(kUiBackground);
    FillRect(dc, client, grey);
    DeleteObject(grey);
    // The frame is drawn after the fill, which covers the whole client area and would hide it.
    DrawPanelFrame(dc, client);
}

/*
 * Paints and drives the drag and pour rulers of the warp and the weft, with one shared procedure
 * per kind that takes the side as an argument. Painting walks the side's band list through
 * ForEachVisibleBand, which turns running yarn sums into ruler pixels for both kinds. Mouse
 * messages go first to a copy or delete mode that is on, on a drag ruler also to the insert mode,
 * and otherwise to the drag edit or the pour. The lists, the selected band and the mode flags are
 * shared with the other weave windows, so a change made here also invalidates the windows that
 * show it.
 */
#include "weave/weave_rulers.h"

#include "colour/colour_entry.h"
#include "colour/extract_colours.h"
#include "drawarea/draw_area.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_band_edit.h"
#include "weave/weave_band_geometry.h"
#include "weave/weave_band_list.h"
#include "weave/weave_layout.h"
#include "weave/weave_render.h"
#include "weave/weave_status.h"
#include "weave/weave_windows.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

int32_t g_WeaveGetColourMode = 0;

namespace {

constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kLightGrey = MakeColour(192, 192, 192);
constexpr Colour kSelectedGrey = MakeColour(128, 128, 128);
constexpr int kPourCursor = 100, kPickCursor = 102;

// One band's cell along the ruler, in ruler pixels.
struct BandCell {
    // Index into the list; in the fit view the same index comes up once per repeat.
    int32_t band;
    // The cell runs from start up to but not including end, and either may lie outside the client
    // area.
    int32_t start;
    int32_t end;
};

// The mouse position along the ruler: y for the weft, x for the warp. Both procedures compute it
// for each message, but it means something only where lParam holds a point.
int32_t AlongOf(int side, LPARAM lParam) {
    return side == kWeftList ? PointY(lParam) : PointX(lParam);
}

int32_t LengthOf(WindowHandle window, int side) {
    Rect r;
    GetClientRect(window, &r);
    return side == kWeftList ? r.bottom - r.top : r.right - r.left;
}

// Caps the index one past the visible end before the cast, so a huge yarn sum cannot overflow the
// integer. With hi at 500, a band ending at 1e12 is converted as 501.
int32_t ClampedPixel(int side, double index, int32_t hi, int32_t length) {
    return int32_t(ImageIndexToRulerPixel(side, int64_t(std::min(index, double(hi) + 1)), length));
}

// Calls `cell` for each band that reaches the visible columns, in order; in the fit view the
// list repeats, its running sum going on, until the right edge of the view.
template <typename CellFn>
void ForEachVisibleBand(const WeaveBandList& list, int32_t length, CellFn cell) {
    // The visible rectangle is in image pixels, one per yarn, so the sums below compare with it
    // directly.
    const Rect& v = g_VisibleRect;
    int32_t lo = list.side == kWeftList ? v.top : v.left;
    int32_t hi = list.side == kWeftList ? v.bottom : v.right;
    int repeat = g_ZoomLevel == 0;
    double sum = 0;
    do {
        double passStart = sum;
        for (int32_t k = 0; k < *list.count; ++k) {
            // Edges are rounded from the running sum, not from each width, so neighbours share an
            // edge and rounding errors do not add up. Three bands of 2.4 yarns end at 2, 5 and 7,
            // giving cells 2, 3 and 2 wide.
            double a = std::floor(sum + 0.5);
            sum += LaidOutYarn(list.bands[k]);
            double b = std::floor(sum + 0.5);
            // Sums only grow along the list, so the first band past the visible end finishes the
            // whole walk, repeats included.
            if (a >= hi) return;
            if (b <= lo) continue;
            cell(BandCell{k, ClampedPixel(list.side, a, hi, length),
                          ClampedPixel(list.side, b, hi, length)});
        }
        // A pass that leaves the rounded sum where it was ends the walk. Without this, an empty
        // list or one with only zero widths would loop forever in the fit view.
        if (std::floor(sum + 0.5) == std::floor(passStart + 0.5)) return;
    } while (repeat);
}

// A cell spans the full breadth of the ruler and takes its length from the band.
Rect CellRect(int side, const Rect& client, const BandCell& c) {
    if (side == kWeftList) return {client.left, c.start, client.right, c.end};
    return {c.start, client.top, c.end, client.bottom};
}

// The drag ruler's frame is open toward the cloth: top, right and left for the warp.
Rect DragRulerInside(int side, const Rect& r) {
    if (side == kWeftList) return {r.left + 1, r.top + 1, r.right, r.bottom - 1};
    return {r.left + 1, r.top + 1, r.right - 1, r.bottom};
}

void DrawDragRulerFrame(DcHandle dc, int side, const Rect& r) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    if (side == kWeftList) {
        MoveTo(dc, r.right - 1, r.top, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.left, r.bottom - 1);
        LineTo(dc, r.right, r.bottom - 1);
        return;
    }
    MoveTo(dc, r.left, r.bottom, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    LineTo(dc, r.right - 1, r.bottom);
}

// The marks belong to one list at a time: they show only on the marked side, not while the range
// is held by the other list, and not in copy state 2.
int ShowsRangeMarks(int side) {
    int otherSide = side == kWarpList ? kWeftList : kWarpList;
    return g_WeaveRangeSide != otherSide && g_WeaveMarkSide == side && g_WeaveCopyState != 2;
}

// Draws a line through the middle of the cell along the ruler, three pixels thick. The old pen
// goes back before the delete, both because a selected pen must not be deleted and because the
// next cell's outline needs the black one.
void DrawRangeMark(DcHandle dc, int side, const Rect& cell, Colour colour) {
    PenHandle pen = CreatePen(PS_SOLID, 3, colour);
    GdiHandle old = SelectObject(dc, pen);
    if (side == kWeftList) {
        int32_t x = (cell.left + cell.right) / 2;
        MoveTo(dc, x, cell.top, nullptr);
        LineTo(dc, x, cell.bottom);
    } else {
        int32_t y = (cell.top + cell.bottom) / 2;
        MoveTo(dc, cell.left, y, nullptr);
        LineTo(dc, cell.right, y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The end is tested first, so a range of a single band shows the red end mark and no green start
// mark.
void DrawRangeMarks(DcHandle dc, int side, const Rect& cell, int32_t band) {
    if (band == g_WeaveRangeEnd) return DrawRangeMark(dc, side, cell, MakeColour(255, 0, 0));
    if (band == g_WeaveRangeStart) DrawRangeMark(dc, side, cell, MakeColour(0, 255, 0));
}

void PaintDragRuler(WindowHandle window, int side) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    // The frame is drawn before the clip is narrowed to the inside, which would otherwise cut it
    // off. The clip then keeps cell outlines and range marks from painting over the frame.
    DrawDragRulerFrame(dc, side, client);
    Rect inside = DragRulerInside(side, client);
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    BrushHandle light = CreateSolidBrush(kLightGrey), dark = CreateSolidBrush(kSelectedGrey);
    FillRect(dc, inside, light);
    WeaveBandList list = WeaveListOf(side);
    int marks = ShowsRangeMarks(side);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    ForEachVisibleBand(list, LengthOf(window, side), [&](const BandCell& c) {
        Rect r = CellRect(side, client, c);
        // Rectangle fills with the selected brush and outlines with the black pen, so choosing the
        // brush here is what shows the selected band.
        SelectObject(dc, c.band == *list.selected ? dark : light);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        if (marks) DrawRangeMarks(dc, side, r, c.band);
    });
    // A stock brush replaces ours in the device context first, because a brush must not be deleted
    // while it is selected.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(light);
    DeleteObject(dark);
    EndPaint(window, &info);
}

// The pour ruler's colours are one strip of pixels along the ruler, stretched across it; the
// strip is kept between paints and freed with the ruler.
struct PourStrip {
    uint8_t* bits;
    // Counted in pixels at 4 bytes each, which is enough for the weft's 4-byte rows and for the
    // warp's 3-byte pixels.
    int32_t capacity;
};
// Indexed by side, so each strip serves the one pour ruler of that side.
PourStrip g_PourStrips[2] = {};

// Only ever grows: a strip of 800 pixels serves a length of 600 as it is. The old pixels are
// dropped, not copied, since each paint refills the strip. A failed allocation leaves capacity 0,
// so the next paint tries again.
int SizePourStrip(PourStrip& s, int32_t length) {
    if (s.capacity >= length) return 1;
    FreeBlock(s.bits);
    s.bits = static_cast<uint8_t*>(AllocQuiet(size_t(length) * 4, 0));
    s.capacity = s.bits ? length : 0;
    return s.bits != nullptr;
}

void FreePourStrip(int side) {
    FreeBlock(g_PourStrips[side].bits);
    g_PourStrips[side] = {};
}

// Writes blue, green, red for the pixels from `from` up to but not including `to`; nothing when
// the range is empty. With a step of 4 the fourth byte is left alone. The caller keeps the range
// inside the strip.
void FillStrip(uint8_t* p, int32_t from, int32_t to, int step, Colour colour) {
    for (int32_t i = from; i < to; ++i) {
        uint8_t* px = p + size_t(i) * size_t(step);
        px[0] = ColourBlue(colour), px[1] = ColourGreen(colour), px[2] = ColourRed(colour);
    }
}

void PaintPourRuler(WindowHandle window, int side) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    BrushHandle black = CreateSolidBrush(kBlack);
    FrameRect(dc, client, black);
    DeleteObject(black);
    Rect inside = {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    int32_t length = LengthOf(window, side);
    PourStrip& strip = g_PourStrips[side];
    // A window too small to have an inside gets just its frame, and so does one whose strip could
    // not be allocated.
    if (inside.right > inside.left && inside.bottom > inside.top && SizePourStrip(strip, length)) {
        // A row for the warp; for the weft a column, bottom-up, one pixel in each 4-byte row.
        int step = side == kWeftList ? 4 : 3;
        // Turns a ruler position into a strip position. Bottom-up reverses the order, so the two
        // ends of a cell swap: at length 100 a weft cell from 10 to 30 fills pixels 70 to 90.
        auto at = [&](int32_t i) { return side == kWeftList ? length - i : i; };
        // Grey first, so the stretch beyond the last band does not show colours kept from an
        // earlier paint.
        FillStrip(strip.bits, 0, length, step, kLightGrey);
        WeaveBandList list = WeaveListOf(side);
        ForEachVisibleBand(list, length, [&](const BandCell& c) {
            // Cells partly scrolled out have edges outside the ruler; unclamped, FillStrip would
            // write outside the strip.
            int32_t a = std::clamp(c.start, 0, length), b = std::clamp(c.end, 0, length);
            Colour colour = Colour(list.bands[c.band].colour & 0xFFFFFF);
            if (side == kWeftList)
                FillStrip(strip.bits, at(b), at(a), step, colour);
            else
                FillStrip(strip.bits, a, b, step, colour);
        });
        BgrBuffer buffer = {strip.bits, side == kWeftList ? 1 : length,
                            side == kWeftList ? length : 1, side == kWeftList ? 4 : length * 3};
        // Leaves out the frame's pixel at either end, so the strip maps one to one along the ruler
        // and is stretched only across it.
        Rect source = side == kWeftList ? Rect{0, inside.top, 1, inside.bottom}
                                        : Rect{inside.left, 0, inside.right, 1};
        StretchBgrBuffer(dc, inside, buffer, &source);
    }
    EndPaint(window, &info);
}

// Hovering alone selects the band under the mouse. In the colour mode it instead reports the
// band's colour and returns before touching the selection or the focus.
void PourMove(int side, int32_t along) {
    WeaveBandList list = WeaveListOf(side);
    double before;
    int32_t k =
        GetBandAtImageIndex(list.bands, *list.count, RulerPixelToImageIndex(side, along), &before);
    int onBand = k < *list.count;
    if (g_WeaveGetColourMode) {
        SetCursor(onBand ? LoadCursorResource(GetProgramModule(), kPickCursor)
                         : LoadSystemCursor(IDC_ARROW));
        // The panel is told only when the colour differs from the last one, not at each mouse move
        // within a band.
        if (!onBand || list.bands[k].colour == g_GetClrColour) return;
        g_GetClrColour = list.bands[k].colour;
        SendMessage(g_hMainWindow, UM_PANEL_UPDATE, 0, 0);
        return;
    }
    SetCursor(onBand ? LoadCursorResource(GetProgramModule(), kPourCursor)
                     : LoadSystemCursor(IDC_ARROW));
    if (onBand) {
        *list.selected = k;
        InvalidateWeaveBandRulers();
    }
    // With the focus in the width edit, a width typed while the mouse rests on a band applies to
    // that band.
    if (HasCurrentBand(list)) SetFocus(WeaveWidthEditOf(side));
    // Repainting the status window also rewrites the width edits from the newly selected band.
    if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
}

// Unpacks the colour from its highest byte down: 0x112233 gives 0x11, 0x22, 0x33. The address of
// the local entry may be passed because SendMessage returns only after the message is handled.
void PickBandColour(const WeaveBand& band) {
    ColourEntry entry = {};
    entry.screen[0] = uint8_t(band.colour >> 16);
    entry.screen[1] = uint8_t(band.colour >> 8);
    entry.screen[2] = uint8_t(band.colour);
    SendMessage(g_hMainWindow, UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
}

void PourClick(WindowHandle window, int side, int32_t along) {
    WeaveBandList list = WeaveListOf(side);
    double before;
    int32_t k =
        GetBandAtImageIndex(list.bands, *list.count, RulerPixelToImageIndex(side, along), &before);
    if (k >= *list.count) return;
    // Picking returns before the snapshot, so it changes neither the band nor the undo state.
    if (g_WeaveGetColourMode) return PickBandColour(list.bands[k]);
    // The snapshot must come before the colour changes, or undo would bring back the new colour.
    SaveWeaveUndo();
    // A new band is built only to take its colour from it; the yarns of the clicked band stay as
    // they are.
    list.bands[k].colour = MakeWeaveBand(0).colour;
    *list.selected = k;
    InvalidateRect(window, nullptr, false);
    RenderWeaveClothAndRefresh();
    if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
}

Point ClientPoint(LPARAM lParam) {
    return {PointX(lParam), PointY(lParam)};
}

LRESULT DragRulerProc(int side, WindowHandle window, uint32_t message, WPARAM wParam,
                      LPARAM lParam) {
    int32_t along = AlongOf(side, lParam);
    switch (message) {
    // A new ruler starts with no band edit open, whatever the flag held when the previous window
    // went away.
    case WM_CREATE:
        *WeaveListOf(side).editActive = 0;
        return 0;
    case WM_PAINT:
        PaintDragRuler(window, side);
        return 0;
    case WM_MOUSEMOVE:
        if (g_WeaveInsertMode) return TrackInsertedBand(side, along, LengthOf(window, side)), 0;
        if (g_WeaveCopyMode) return HoverCopyRange(side, window, ClientPoint(lParam)), 0;
        if (g_WeaveDeleteMode) return HoverDeleteRange(side, window, ClientPoint(lParam)), 0;
        DragRulerMove(side, along, LengthOf(window, side));
        return 0;
    // The modes are tested before the plain drag, so a click meant for a running command cannot
    // start a band edit.
    case WM_LBUTTONDOWN:
        if (g_WeaveCopyMode) return ChooseCopyRangeClick(side, window, ClientPoint(lParam)), 0;
        if (g_WeaveDeleteMode) return DeleteBandClick(side, window, ClientPoint(lParam)), 0;
        if (g_WeaveInsertMode) return InsertBandClick(side, along, LengthOf(window, side)), 0;
        DragRulerFirstClick(side, along, LengthOf(window, side));
        return 0;
    case UM_COLOUR_PICKED:
        RecolourEditedBand(side);
        return 0;
    case UM_WEAVE_DROP:
        return PasteCopyAtCursor(side, window, ClientPoint(lParam));
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT PourRulerProc(int side, WindowHandle window, uint32_t message, WPARAM wParam,
                      LPARAM lParam) {
    int32_t along = AlongOf(side, lParam);
    switch (message) {
    case WM_CREATE:
        return 0;
    // The strip lives as long as the window; freeing also zeroes its capacity, so a ruler created
    // later allocates afresh.
    case WM_DESTROY:
        FreePourStrip(side);
        return 0;
    case WM_PAINT:
        PaintPourRuler(window, side);
        return 0;
    case WM_MOUSEMOVE:
        if (g_WeaveCopyMode) return HoverCopyRange(side, window, ClientPoint(lParam)), 0;
        if (g_WeaveDeleteMode) return HoverDeleteRange(side, window, ClientPoint(lParam)), 0;
        PourMove(side, along);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_WeaveCopyMode) return ChooseCopyRangeClick(side, window, ClientPoint(lParam)), 0;
        if (g_WeaveDeleteMode) return DeleteBandClick(side, window, ClientPoint(lParam)), 0;
        PourClick(window, side, along);
        return 0;
    case UM_WEAVE_DROP:
        return PasteCopyAtCursor(side, window, ClientPoint(lParam));
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

LRESULT HorizontalWeaveDragRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam) {
    return DragRulerProc(kWarpList, window, message, wParam, lParam);
}

LRESULT VerticalWeaveDragRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    return DragRulerProc(kWeftList, window, message, wParam, lParam);
}

LRESULT HorizontalWeavePourRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam) {
    return PourRulerProc(kWarpList, window, message, wParam, lParam);
}

LRESULT VerticalWeavePourRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    return PourRulerProc(kWeftList, window, message, wParam, lParam);
}

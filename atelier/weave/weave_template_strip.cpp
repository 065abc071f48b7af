/*
 * Scales two pixel strips to the current zoom and paints them into the two dummy rulers. A ruler's
 * window procedure hands WM_PAINT to a shared painter, which calls back the horizontal or vertical
 * draw function; that turns template pixels into a yarn count, cuts it to g_VisibleRect, expands
 * the visible yarns into a temporary buffer and blits it. The button procedures free a strip and
 * invalidate its ruler, so the next paint shows plain grey. Painting and discarding share the
 * strip pointers and their sizes, and a null pointer alone means that there is no strip.
 */
#include "weave/weave_template_strip.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "shell/alloc.h"
#include "shell/ui_painters.h"
#include "weave/weave_document.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Freeing a strip nulls its pointer but leaves the sizes below as they were, so test the pointer
// before using them.
uint8_t* g_WeaveTemplateStripH = nullptr;
int32_t g_TemplateWidth = 0;
int32_t g_TemplateStripRows = 0;
uint8_t* g_WeaveTemplateStripV = nullptr;
int32_t g_TemplateHeight = 0;
int32_t g_TemplateStripColumns = 0;

namespace {

constexpr Colour kLightGrey = MakeColour(192, 192, 192);

// Rows of the drawn strip hold a width rounded down to a multiple of 8, plus 8 pixels.
int32_t PaddedStride(int32_t width) {
    // The stride always exceeds the pixels of the row and is a multiple of 24 bytes: a width of 10
    // gives 48, a width of 16 gives 72.
    return (width / 8 * 8 + 8) * 3;
}

// The yarns of a strip n yarns long that the view shows, `shown` from its first column or
// row on. A view that starts before the cloth (an image smaller than the Drawing Area)
// shows `skipped` columns or rows of no yarn first.
struct VisibleYarns {
    // `first` indexes the yarns of the strip, while `skipped` is a distance in the view, so the
    // drawing starts `skipped` yarns into the ruler.
    int32_t skipped, first, count;
};

VisibleYarns VisibleYarnsOf(int32_t n, int32_t viewFirst, int32_t shown) {
    // With n 100 and 20 shown, a view from -5 gives skipped 5, first 0, count 15, and a view from
    // 90 gives count 10. A view from 120 gives count -20, so callers must reject counts below 1.
    int32_t skipped = std::max(-viewFirst, 0), first = std::max(viewFirst, 0);
    return {skipped, first, std::min(n - first, shown - skipped)};
}

// Draws `bits` (rows bottom-up) at (x, y) and keeps the rest of the paint off it.
void BlitStrip(DcHandle dc, int32_t x, int32_t y, const uint8_t* bits, int32_t width,
               int32_t height, int32_t stride) {
    BgrBuffer buffer = {bits, width, height, stride};
    BlitBgrBuffer(dc, x, y, buffer, nullptr);
    ExcludeClipRect(dc, x, y, x + width, y + height);
}

// The strip goes first because it cuts its own area out of the clip; the grey fill and the black
// frame then cover only what is left, and the strip doesn't flicker.
void PaintDummyRuler(WindowHandle window, void (*drawStrip)(DcHandle)) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    drawStrip(dc);
    Rect r;
    GetClientRect(window, &r);
    BrushHandle grey = CreateSolidBrush(kLightGrey), black = CreateSolidBrush(MakeColour(0, 0, 0));
    FillRect(dc, r, grey);
    FrameRect(dc, r, black);
    // The brushes are made anew for each paint, so they must be deleted here or every repaint
    // would leak two.
    DeleteObject(grey);
    DeleteObject(black);
    EndPaint(window, &info);
}

LRESULT DummyRulerProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                       void (*drawStrip)(DcHandle)) {
    if (message == WM_CREATE) return 0;
    if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
    PaintDummyRuler(window, drawStrip);
    return 0;
}

// Takes the address of the global pointer, so that the draw functions see null at the next paint
// and return before reading freed pixels.
void DiscardStrip(uint8_t** strip, WindowHandle dummyRuler) {
    FreeBlock(*strip);
    *strip = nullptr;
    // No erase is asked for, since the paint covers the whole client area itself.
    if (dummyRuler) InvalidateRect(dummyRuler, nullptr, false);
}

// The window is only a holder for one owner-drawn child button, whose draw requests and clicks
// arrive here as messages to the parent.
LRESULT StripButtonProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                        int buttonId, uint8_t** strip, WindowHandle dummyRuler) {
    switch (message) {
    case WM_CREATE: {
        WindowParams p;
        p.className = kButtonClass;
        p.text = "X";
        p.style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
        p.parent = window;
        p.id = buttonId;
        CreateWindow(p);
        return 0;
    }
    // Keeps the button as large as its holder, which is created with an empty rectangle and gets
    // its size later.
    case WM_SIZE:
        MoveWindow(FindChildById(window, buttonId), 0, 0, PointX(lParam), PointY(lParam));
        return 0;
    case WM_DRAWITEM: {
        const DrawItemInfo* item = reinterpret_cast<const DrawItemInfo*>(lParam);
        DrawButtonFace(item->dc, item->rect, "X", MakeColour(0, 0, 0),
                       (item->itemState & ODS_SELECTED) != 0);
        return 1;
    }
    case WM_COMMAND:
        // The low word names the control and the high word the notification, so notifications
        // other than a click are ignored.
        if (LowWord(wParam) == buttonId && HighWord(wParam) == BN_CLICKED)
            DiscardStrip(strip, dummyRuler);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

// Rounds to the nearest yarn: 300 pixels at density 40 and resolution 400 give 30. A result that
// is zero, negative or not a number gives 0, which callers take as nothing to draw.
int32_t TemplateStripYarns(int32_t pixels, double density, int32_t resolution) {
    if (resolution <= 0) return 0;
    double n = std::floor(double(pixels) * density / resolution + 0.5);
    // Density and resolution come from files and settings: a strip never outgrows the image.
    if (!(n > 0)) return 0;
    // The comparison is made in double, before the cast, because converting a value too large for
    // int32_t is undefined.
    return n < double(kMaxImageSide) ? int32_t(n) : kMaxImageSide;
}

// Needs `from` and `to` of at least 1. From 100 pixels to 30 yarns, index 10 reads pixel 33, and
// index 35 would read 116 but is held at 99. The product is taken in 64 bits so that it can't
// overflow.
int32_t ResampleStrip(int32_t j, int32_t from, int32_t to) {
    // Past either end of the destination stays on the strip's last pixel there.
    return int32_t(std::clamp<int64_t>(int64_t(j) * from / to, 0, from - 1));
}

int32_t StripZoomFactor(int32_t zoomLevel) {
    static const int32_t kFactors[6] = {1, 1, 2, 4, 12, 20};
    return zoomLevel >= 0 && zoomLevel <= 5 ? kFactors[zoomLevel] : 1;
}

// Only the width is scaled; rows keep their order, so bottom-up input stays bottom-up. `out` needs
// g_TemplateStripRows rows of at least c x factor x 3 bytes, and the padding after them isn't
// written.
void ExpandStripColumns(int32_t n, int32_t first, int32_t c, int32_t factor, uint8_t* out,
                        int32_t outStride) {
    size_t stripStride = size_t(g_TemplateWidth) * 3;
    for (int32_t row = 0; row < g_TemplateStripRows; ++row) {
        const uint8_t* src = g_WeaveTemplateStripH + size_t(row) * stripStride;
        uint8_t* dst = out + size_t(row) * size_t(outStride);
        for (int32_t j = 0; j < c; ++j) {
            const uint8_t* p = src + size_t(ResampleStrip(first + j, g_TemplateWidth, n)) * 3;
            for (int32_t f = 0; f < factor; ++f, dst += 3)
                std::memcpy(dst, p, 3);
        }
    }
}

// Only the height is scaled, so whole rows are copied. With c 3 and factor 4 the output has 12
// rows; top-down row 5 belongs to yarn first + 1 and is stored as row 6.
void ExpandStripRows(int32_t n, int32_t first, int32_t c, int32_t factor, uint8_t* out,
                     int32_t outStride) {
    size_t rowBytes = size_t(g_TemplateStripColumns) * 3;
    int32_t height = c * factor;
    for (int32_t y = 0; y < height; ++y) {
        // Both are bottom-up: top-down row y of the output, top-down row s of the strip.
        int32_t s = ResampleStrip(first + y / factor, g_TemplateHeight, n);
        const uint8_t* src = g_WeaveTemplateStripV + size_t(g_TemplateHeight - 1 - s) * rowBytes;
        std::memcpy(out + size_t(height - 1 - y) * size_t(outStride), src, rowBytes);
    }
}

void DrawHorizontalTemplateStrip(DcHandle dc) {
    if (!g_WeaveTemplateStripH || g_TemplateWidth < 1 || g_TemplateStripRows < 1) return;
    int32_t n = TemplateStripYarns(g_TemplateWidth, g_WeaveDocument.warpDensity, g_Resolution);
    VisibleYarns v =
        VisibleYarnsOf(n, g_VisibleRect.left, g_VisibleRect.right - g_VisibleRect.left);
    // An n of 0 would be a division by zero in ResampleStrip, and a count below 1 would give a
    // useless or negative buffer size.
    if (n < 1 || v.count < 1) return;
    int32_t factor = StripZoomFactor(g_ZoomLevel), d = v.count * factor, stride = PaddedStride(d);
    uint8_t* out =
        static_cast<uint8_t*>(AllocOrWarn(size_t(stride) * size_t(g_TemplateStripRows), 1));
    if (!out) return;
    ExpandStripColumns(n, v.first, v.count, factor, out, stride);
    // The offset of 1 leaves the left and top frame lines free. Five skipped yarns at factor 4
    // move the strip to x 21.
    BlitStrip(dc, 1 + v.skipped * factor, 1, out, d, g_TemplateStripRows, stride);
    FreeBlock(out);
}

// Mirrors the horizontal version with weft density and the view's rows: here the buffer height
// grows with the zoom, while its width stays g_TemplateStripColumns.
void DrawVerticalTemplateStrip(DcHandle dc) {
    if (!g_WeaveTemplateStripV || g_TemplateHeight < 1 || g_TemplateStripColumns < 1) return;
    int32_t n = TemplateStripYarns(g_TemplateHeight, g_WeaveDocument.weftDensity, g_Resolution);
    VisibleYarns v = VisibleYarnsOf(n, g_VisibleRect.top, g_VisibleRect.bottom - g_VisibleRect.top);
    if (n < 1 || v.count < 1) return;
    int32_t factor = StripZoomFactor(g_ZoomLevel), d = v.count * factor;
    int32_t stride = PaddedStride(g_TemplateStripColumns);
    uint8_t* out = static_cast<uint8_t*>(AllocOrWarn(size_t(stride) * size_t(d), 1));
    if (!out) return;
    ExpandStripRows(n, v.first, v.count, factor, out, stride);
    BlitStrip(dc, 1, 1 + v.skipped * factor, out, g_TemplateStripColumns, d, stride);
    FreeBlock(out);
}

// Unlike DiscardStrip this doesn't invalidate the rulers, so strips already on screen stay there
// until the next paint.
void FreeWeaveTemplateStrips() {
    FreeBlock(g_WeaveTemplateStripH);
    FreeBlock(g_WeaveTemplateStripV);
    g_WeaveTemplateStripH = g_WeaveTemplateStripV = nullptr;
}

LRESULT HorizontalWeaveDummyRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam) {
    return DummyRulerProc(window, message, wParam, lParam, DrawHorizontalTemplateStrip);
}

LRESULT VerticalWeaveDummyRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam) {
    return DummyRulerProc(window, message, wParam, lParam, DrawVerticalTemplateStrip);
}

// The ruler handle is read afresh for each message; it is still null while the buttons are first
// created, because they come before the rulers.
LRESULT HorizontalWeaveButtonWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam) {
    return StripButtonProc(window, message, wParam, lParam, kHorizontalStripButtonId,
                           &g_WeaveTemplateStripH, g_hHorizontalWeaveDummyRuler);
}

LRESULT VerticalWeaveButtonWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    return StripButtonProc(window, message, wParam, lParam, kVerticalStripButtonId,
                           &g_WeaveTemplateStripV, g_hVerticalWeaveDummyRuler);
}

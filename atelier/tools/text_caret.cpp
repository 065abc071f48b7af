#include "tools/text_tool.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/span_preview.h"
#include "drawarea/view_geometry.h"
#include "knits2/knits2_marks.h"
#include "tools/text_caret.h"
#include "tools/tool_protocol.h"

#include "platform/draw.h"
#include "platform/font.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

namespace {

constexpr int32_t kTallCellLevel = 5;

struct CaretLine {
    Point from; // window points
    Point to;
};

// Fit and percentage views: the window pixel of image pixel (x, y), or of the sample nearest
// before it when no window pixel samples it.
Rect ScaledPixelArea(const SpanView& view, int32_t x, int32_t y) {
    int32_t sx = x - view.vx, sy = y - view.vy;
    if (sx < 0 || sy < 0 || sx >= g_ImageWidth || sy >= g_ImageHeight) return {};
    int32_t shownHeight = view.extent.bottom - view.extent.top;
    int32_t wx = int32_t(view.reverseColumns[sx] & kWindowIndexMask);
    int32_t wy =
        shownHeight - 1 - int32_t(view.reverseRows[g_ImageHeight - 1 - sy] & kWindowIndexMask);
    return {wx, wy, wx + 1, wy + 1};
}

// The window area of image pixel (x, y); rows above the image count as row 0, columns beside
// it as its edge column.
Rect PixelArea(const SpanView& view, int32_t x, int32_t y) {
    x = std::clamp(x, 0, g_ImageWidth - 1);
    y = std::clamp(y, 0, g_ImageHeight - 1);
    if (view.level <= 0) return ScaledPixelArea(view, x, y);
    return SpanRowArea(view, x, x, y);
}

// From the top of the ascent, slanted by s columns, down to the bottom of the baseline's row.
int MapCaretLine(WindowHandle window, int32_t x, int32_t y, CaretLine* line) {
    if (y < 0 || y >= g_ImageHeight || x < 0 || x >= g_ImageWidth) return 0;
    int32_t ascent, slant;
    GetTextCaretMetrics(&ascent, &slant);
    SpanView view = MakeSpanView(window);
    Rect top = PixelArea(view, x + slant, y - ascent + 1);
    Rect base = PixelArea(view, x, y);
    if (top.right <= top.left || base.right <= base.left) return 0;
    int32_t inset = view.gridCells ? 1 : 0;
    line->from = {top.left + inset, top.top};
    line->to = {base.left + inset, base.bottom};
    // The tall cells without grid start the line one cell higher, as the designer knows it.
    if (view.level == kTallCellLevel && !g_GridState) line->from.y -= view.cellHeight;
    return 1;
}

Rect CaretBounds(const CaretLine& l) {
    return {std::min(l.from.x, l.to.x), std::min(l.from.y, l.to.y), std::max(l.from.x, l.to.x) + 1,
            std::max(l.from.y, l.to.y) + 1};
}

} // namespace

void GetTextCaretMetrics(int32_t* ascent, int32_t* slant) {
    TextMetrics tm;
    GetTextFontMetrics(g_TextFont, &tm);
    *ascent = tm.ascent;
    *slant = g_TextFont.lfItalic ? (tm.ascent - tm.internalLeading) * 32 / 100 : 0;
}

void DrawTextCaret(WindowHandle window, int32_t x, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2DrawTextCaret(window, x, y);
    DrawTextCaretAtZoom(window, x, y);
}

void EraseTextCaret(WindowHandle window, int32_t x, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2EraseTextCaret(window, x, y);
    EraseTextCaretAtZoom(window, x, y);
}

void DrawTextCaretAtZoom(WindowHandle window, int32_t x, int32_t y) {
    CaretLine line;
    if (x != -1 && MapCaretLine(window, x, y, &line)) DrawTextCaretLine(window, line.from, line.to);
}

void EraseTextCaretAtZoom(WindowHandle window, int32_t x, int32_t y) {
    CaretLine line;
    if (x != -1 && MapCaretLine(window, x, y, &line))
        RestoreTextCaretBox(window, CaretBounds(line));
}

void DrawTextCaretLine(WindowHandle window, Point from, Point to) {
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    PenHandle pen = CreatePen(PS_SOLID, 1, CurrentColourRef());
    GdiHandle previous = SelectObject(dc, pen);
    MoveTo(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, previous);
    DeleteObject(pen);
    ReleaseWindowDc(window, dc);
}

void RestoreTextCaretBox(WindowHandle window, const Rect& r) {
    if (!g_hBackBuffer || r.right <= r.left || r.bottom <= r.top) return;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, g_hBackBuffer);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(window, dc);
}

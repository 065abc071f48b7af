/*
 * Places the text caret over whole stitch cells and picks the picture for stroke previews. Drawing
 * and erasing share one mapping, so an erase covers the drawn line only while position, view and
 * caret metrics are unchanged. Outside a cell view both hand over to the ordinary zoom routines.
 */
#include "knits2/knits2_marks.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_spans.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_images.h"
#include "tools/text_caret.h"
#include "tools/text_tool.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

namespace {

// The caret's line in window pixels (end excluded) and the box its erase copies back.
struct CellCaret {
    Point from, to;
    Rect box;
};

// Coordinates are kept inside the image before they place anything.
int MapCellCaret(int32_t x, int32_t y, int32_t w, int32_t h, CellCaret* c) {
    // Tested before the clamp, which would turn -1 into column 0 and has no valid range for an
    // empty image.
    if (x == -1 || g_ImageWidth < 1 || g_ImageHeight < 1) return 0;
    x = std::clamp(x, 0, g_ImageWidth - 1);
    y = std::clamp(y, 0, g_ImageHeight - 1);
    int32_t ascent, slant;
    GetTextCaretMetrics(&ascent, &slant);
    int32_t vl = g_VisibleRect.left, vt = g_VisibleRect.top;
    // The foot's row counts towards the ascent: with h 16, ascent 5 and y 9 rows below the view's
    // top, the line runs from 80 to 160.
    int32_t top = h * (y - vt - ascent + 1);
    c->from = {w * (x + slant - vl), top};
    c->to = {w * (x - vl), h * (y - vt + 1)};
    // Without the extra pixel an upright caret (slant 0) would give a box of no width.
    c->box = {c->to.x, top, c->from.x + 1, top + h * ascent + 1};
    return 1;
}

} // namespace

void KnitS2DrawTextCaret(WindowHandle window, int32_t x, int32_t y) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return DrawTextCaretAtZoom(window, x, y);
    CellCaret c;
    if (!MapCellCaret(x, y, w, h, &c)) return;
    DrawTextCaretLine(window, c.from, c.to);
}

void KnitS2EraseTextCaret(WindowHandle window, int32_t x, int32_t y) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return EraseTextCaretAtZoom(window, x, y);
    CellCaret c;
    if (MapCellCaret(x, y, w, h, &c)) RestoreTextCaretBox(window, c.box);
}

const StitchPicture* KnitS2PreviewPicture() {
    int32_t step = KnitS2CurrentStep();
    if (step < 0) return nullptr;
    // Built-in stitches have one picture per step, hence cell (0, 0).
    const StitchPicture* p =
        KnitS2CellPicture(KnitDefaultStitch() ? kStitchReverseJersey : kStitchJersey, 0, 0, step);
    return p && p->width > 0 && p->height > 0 ? p : nullptr;
}

void KnitS2RubberBandEraseSpanRow(DcHandle dc, DcHandle memory, int32_t left, int32_t right,
                                  int32_t y, const SpanView& view) {
    // SpanRowArea clamps the span to the image and lays it on the step's cells.
    EraseSpanRowAtZoom(dc, memory, left, right, y, view);
}

#include "tools/circle_marker.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"

#include <algorithm>
#include <cmath>

namespace {

void SetRowSpans(RowSpanPair* spans, int32_t y, int32_t a, int32_t b, int32_t c, int32_t d) {
    if (y < 0 || y >= g_ImageHeight) return;
    int32_t w = g_ImageWidth;
    a = std::max(a, 0), b = std::min(b, w - 1), c = std::max(c, 0), d = std::min(d, w - 1);
    RowSpanPair s = {w + 1, -1, w + 1, -1};
    if (a <= b) s.left1 = a, s.right1 = b;
    if (c <= d) {
        if (s.right1 == -1) {
            s.left1 = c, s.right1 = d;
        } else {
            s.left2 = c, s.right2 = d;
        }
    }
    spans[y] = s;
}

} // namespace

void PreviewCircleMarker(WindowHandle window, int32_t x, int32_t y, int32_t radius,
                         RowSpanPair* spans) {
    ResetShapeSpans();
    for (int32_t dy = -radius; dy <= radius && radius > 0; ++dy) {
        int32_t outer = int32_t(std::sqrt(double(radius) * radius - double(dy) * dy));
        int32_t r1 = radius - 1;
        int32_t inner =
            std::abs(dy) < r1 ? int32_t(std::sqrt(double(r1) * r1 - double(dy) * dy)) : -1;
        if (inner < 0) {
            SetRowSpans(spans, y + dy, x - outer, x + outer, 1, 0);
        } else {
            SetRowSpans(spans, y + dy, x - outer, x - inner - 1, x + inner + 1, x + outer);
        }
    }
    uint8_t saved[3] = {g_CurrentColour[0], g_CurrentColour[1], g_CurrentColour[2]};
    g_CurrentColour[0] = 0, g_CurrentColour[1] = 255, g_CurrentColour[2] = 255;
    const Rect& v = g_VisibleRect;
    PreviewShapeSpans(window, v.left, v.top, v.right, v.bottom, spans);
    std::copy(saved, saved + 3, g_CurrentColour);
}

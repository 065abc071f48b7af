#include "fill/rotate_fill_preview.h"

#include "drawarea/framed_source.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/turned_row_walk.h"
#include "drawarea/view_geometry.h"
#include "fill/rotate_fill_copy.h"
#include "fill/rotate_fill_geometry.h"
#include "knitedit/knit_pattern_fill.h"

#include <cstring>

namespace {

// The turned source where it shows, else the image: the image row first, then the carried
// pixels over it, their sources found by stepping.
void TurnedRow(Point centre, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    RotateFillParams& p = g_RotateFillParams;
    if (count < 1) return;
    const FramedSource framed = FramedSource::Now();
    std::memcpy(out, framed.image + ImagePixelIndex(left, y) * kBytesPerPixel,
                size_t(count) * kBytesPerPixel);
    TurnedRowWalk walk({p.sinAngle, p.cosAngle, p.sourceCentre}, centre, left, y);
    Point s = {};
    for (int32_t i = 0; i < count; ++i, out += kBytesPerPixel) {
        s = walk.Next();
        const uint8_t* from = framed.Shown(s);
        if (from) out[0] = from[0], out[1] = from[1], out[2] = from[2];
    }
    p.lastSource = s;
}

void TurnedRowAtDefineCentre(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    TurnedRow(g_RotateFillParams.defineCentre, left, y, count, out);
}

void TurnedRowAtPlaceCentre(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    TurnedRow(g_RotateFillParams.placeCentre, left, y, count, out);
}

} // namespace

void DrawRotateFill(WindowHandle window, Rect r) {
    // The knit preview engine draws Knit S1's cell levels and Knit S2's cell views.
    if (DrawKnitToolPreview(window, r, KnitRotateFillRule)) return;
    DrawToolPreview(window, r, TurnedRowAtDefineCentre);
}

void DrawRotateFillPlaced(WindowHandle window, Rect r) {
    if (DrawKnitToolPreview(window, r, KnitRotateFillPlacedRule)) return;
    // The zoomed views ask for whole rows, which the kept copy serves; the scaled ones sample
    // single pixels far apart.
    if (EffectiveZoomLevel() >= 1 && KeepPlacedCopy())
        DrawToolPreview(window, r, PlacedCopyRow);
    else
        DrawToolPreview(window, r, TurnedRowAtPlaceCentre);
}

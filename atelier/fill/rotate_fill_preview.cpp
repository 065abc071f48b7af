#include "fill/rotate_fill_preview.h"

#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/turned_row_walk.h"
#include "fill/rotate_fill_geometry.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_fill.h"
#include "shell/view_toggles.h"

#include <cstring>

namespace {

// The turned source where it lies in the frame's shape and is not transparent, else the image:
// the image row first, then the carried pixels over it, their sources found by stepping.
void TurnedRow(Point centre, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    RotateFillParams& p = g_RotateFillParams;
    if (count < 1) return;
    const Colour t = g_TransparentColour;
    const uint8_t key[3] = {ColourBlue(t), ColourGreen(t), ColourRed(t)};
    const int keyed = g_TransparencyOn;
    // Held in locals: the writes through out could otherwise be the globals themselves.
    const Rect f = g_FrameRect;
    const uint8_t* image = g_ImageBits;
    const uint8_t* plane = g_FramePlane;
    const uint32_t frameWidth = uint32_t(f.right - f.left),
                   frameHeight = uint32_t(f.bottom - f.top);
    const size_t width = size_t(g_ImageWidth);
    const int32_t lastRow = g_ImageHeight - 1;
    std::memcpy(out, image + ImagePixelIndex(left, y) * kBytesPerPixel,
                size_t(count) * kBytesPerPixel);
    TurnedRowWalk walk({p.sinAngle, p.cosAngle, p.sourceCentre}, centre, left, y);
    Point s = {};
    for (int32_t i = 0; i < count; ++i, out += kBytesPerPixel) {
        s = walk.Next();
        if (uint32_t(s.x - f.left) >= frameWidth || uint32_t(s.y - f.top) >= frameHeight) continue;
        size_t at = size_t(lastRow - s.y) * width + size_t(s.x);
        if (!(plane[at] & kFrameInside)) continue;
        const uint8_t* from = image + at * kBytesPerPixel;
        if (keyed && from[0] == key[0] && from[1] == key[1] && from[2] == key[2]) continue;
        out[0] = from[0], out[1] = from[1], out[2] = from[2];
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
    DrawToolPreview(window, r, TurnedRowAtPlaceCentre);
}

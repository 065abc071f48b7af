#include "fill/rotate_fill_preview.h"

#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "fill/rotate_fill_geometry.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_fill.h"
#include "shell/view_toggles.h"

#include <cstring>

namespace {

// The turned source where it lies in the frame's shape and is not transparent, else the image.
// The source point is RotateFillInverse about `centre`, with the row's terms taken once.
void TurnedRow(Point centre, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    RotateFillParams& p = g_RotateFillParams;
    const Colour t = g_TransparentColour;
    const uint8_t key[3] = {ColourBlue(t), ColourGreen(t), ColourRed(t)};
    const Rect& f = g_FrameRect;
    const Point origin = p.sourceCentre;
    const double dy = double(y - centre.y), sinDy = p.sinAngle * dy, cosDy = p.cosAngle * dy;
    const uint8_t* row = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    Point s = p.lastSource;
    for (int32_t i = 0; i < count; ++i, out += kBytesPerPixel) {
        const uint8_t* q = row + size_t(i) * kBytesPerPixel;
        double dx = double(left + i - centre.x);
        s = {origin.x + int32_t(FloorToInt(p.cosAngle * dx + sinDy + 0.5)),
             origin.y + int32_t(FloorToInt(cosDy - p.sinAngle * dx + 0.5))};
        if (s.x >= f.left && s.x < f.right && s.y >= f.top && s.y < f.bottom) {
            size_t at = ImagePixelIndex(s.x, s.y);
            const uint8_t* from = g_ImageBits + at * kBytesPerPixel;
            int keyed = g_TransparencyOn && std::memcmp(from, key, 3) == 0;
            if ((g_FramePlane[at] & kFrameInside) && !keyed) q = from;
        }
        std::memcpy(out, q, kBytesPerPixel);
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

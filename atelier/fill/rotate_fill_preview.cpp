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
template <int (*SourcePoint)(int32_t, int32_t)>
void TurnedRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const Colour t = g_TransparentColour;
    const uint8_t key[3] = {ColourBlue(t), ColourGreen(t), ColourRed(t)};
    for (int32_t i = 0; i < count; ++i, out += kBytesPerPixel) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(left + i, y) * kBytesPerPixel;
        if (SourcePoint(left + i, y)) {
            Point s = g_RotateFillParams.lastSource;
            size_t at = ImagePixelIndex(s.x, s.y);
            const uint8_t* q = g_ImageBits + at * kBytesPerPixel;
            int keyed = g_TransparencyOn && std::memcmp(q, key, 3) == 0;
            if ((g_FramePlane[at] & kFrameInside) && !keyed) p = q;
        }
        std::memcpy(out, p, kBytesPerPixel);
    }
}

} // namespace

void DrawRotateFill(WindowHandle window, Rect r) {
    // Work mode 3: KnitS2DrawRotateFill (Knit S2) draws the preview in its cells.
    if (DrawKnitToolPreview(window, r, KnitRotateFillRule)) return;
    DrawToolPreview(window, r, TurnedRow<RotateFillSourcePoint>);
}

void DrawRotateFillPlaced(WindowHandle window, Rect r) {
    // Work mode 3: KnitS2DrawRotateFillPlaced (Knit S2) draws the preview in its cells.
    if (DrawKnitToolPreview(window, r, KnitRotateFillPlacedRule)) return;
    DrawToolPreview(window, r, TurnedRow<RotateFillSourcePointPlaced>);
}

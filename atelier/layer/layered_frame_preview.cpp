/*
 * Draws the frame floating over the layers, mirrored or upside down on request.
 * DrawLayeredFramePreview stores the offset and the turn in g_Preview and passes FramePreviewRow
 * to DrawToolPreview as the rule for its rows, so the state must be set before the draw.
 */
#include "layer/layered_frame_preview.h"

#include "drawarea/tool_preview.h"
#include "frame/frame_state.h"
#include "layer/layered_composite.h"
#include "shell/view_toggles.h"

int32_t g_FrameSourceLayer = -1;

namespace {

// The running preview: target-to-frame offset and the turn.
struct FramePreviewState {
    int32_t dx, dy;
    int mirrored, upsideDown, transparency;
};
FramePreviewState g_Preview = {};

void FramePreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const FramePreviewState& p = g_Preview;
    const Rect& f = g_FrameRect;
    int32_t sy = y + p.dy;
    // The frame's bottom and right are exclusive, hence the - 1: in a frame of rows 10 .. 19
    // (bottom 20), row 10 reads from 19 and row 19 from 10. Columns are mirrored the same way.
    int32_t flippedY = p.upsideDown ? f.top + f.bottom - 1 - sy : sy;
    for (int32_t k = 0; k < count; ++k, out += 3) {
        int32_t x = left + k, sx = x + p.dx;
        if (!FramedAt(sx, sy)) {
            WriteBgr(out, LayeredPixelOutsideFloat(x, y));
            continue;
        }
        int32_t flippedX = p.mirrored ? f.left + f.right - 1 - sx : sx;
        WriteBgr(out, p.transparency ? GetLayeredFramePixelTransparent(flippedX, flippedY, x, y)
                                     : GetLayeredFramePixel(flippedX, flippedY, x, y));
    }
}

} // namespace

void DrawLayeredFramePreview(WindowHandle window, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int mirrored, int upsideDown) {
    if (left == -1 || g_FrameRect.left == -1) return;
    g_Preview = {g_FrameRect.left - left, g_FrameRect.top - top, mirrored, upsideDown,
                 g_TransparencyOn};
    DrawToolPreview(window, {left, top, right, bottom}, FramePreviewRow);
}

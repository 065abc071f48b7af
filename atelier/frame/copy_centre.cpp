#include "drawarea/image_buffers.h"
#include "frame/copy_move.h"
#include "frame/frame_state.h"

namespace {

// The start of a run of `size` centred on c, the guides' midpoint, shifted inside 0 .. limit.
int32_t CentredStart(int32_t c, int32_t size, int32_t limit) {
    int32_t start = (2 * c - size + 1) / 2;
    if (start < 0) return 0;
    if (start + size > limit) return limit - size;
    return start;
}

} // namespace

Rect CentredCopyTarget(Point a, Point b, int32_t mode) {
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    int32_t left = mode == 1 ? f.left : CentredStart((a.x + b.x) / 2, w, g_ImageWidth);
    int32_t top = mode == 2 ? f.top : CentredStart((a.y + b.y) / 2, h, g_ImageHeight);
    return {left, top, left + w - 1, top + h - 1};
}

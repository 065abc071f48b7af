/*
 * Walks once round the border of a marked region, setting a mark for each open side and widening a
 * rectangle over the pixels visited. The state is a pixel and the side being followed; a step
 * either moves to a neighbour or turns to the pixel's next side. The walk succeeds when it is back
 * at its start on side 1.
 */
#include "transform/trace_marked_region.h"

#include "drawarea/image_buffers.h"
#include "fill/fill_walk.h"
#include "frame/frame_state.h"

#include <algorithm>

// In the order of the walk's sides 1 to 4. Memory rows run upwards in the image, so side 2, facing
// r - 1, is the bottom.
const TraceSideMarks kFrameEdgeMarks = {{kFrameLeft, kFrameBottom, kFrameRight, kFrameTop}};

namespace {

struct MarkedPlane {
    const uint8_t* mask;
    uint8_t bit;
    int32_t width;
    int32_t height;

    bool In(int32_t x, int32_t r) const {
        // Beyond the image counts as unmarked, so a region touching its edge is closed there.
        if (x < 0 || r < 0 || x >= width || r >= height) return false;
        return mask[size_t(r) * size_t(width) + size_t(x)] & bit;
    }
};

void Widen(Rect* out, int32_t x, int32_t r) {
    out->left = std::min(out->left, x);
    out->right = std::max(out->right, x);
    out->top = std::min(out->top, r);
    out->bottom = std::max(out->bottom, r);
}

} // namespace

int TraceMarkedRegion(const uint8_t* mask, uint8_t* mark, uint8_t testBit,
                      const TraceSideMarks& marks, int32_t x, int32_t r, int64_t stepBound,
                      Rect* out) {
    const MarkedPlane m = {mask, testBit, g_ImageWidth, g_ImageHeight};
    if (x < 0 || r < 0 || x >= m.width || r >= m.height) return 0;
    // Side 1 needs an unmarked pixel to its left, so the start moves to the left end of its run.
    while (m.In(x - 1, r))
        --x;
    const int32_t x0 = x, r0 = r;
    *out = {x0, r0, x0, r0};
    auto atStart = [&] { return x == x0 && r == r0; };
    FillPoll poll;
    poll.countdown = 1; // an Esc already queued stops the walk before its first step
    int side = 1;
    for (int64_t step = 0; step < stepBound; ++step) {
        if (FillEscPressed(&poll)) return 0;
        Widen(out, x, r);
        // mask and mark may be one plane, as in WriteAndTrace; ORing keeps the tested bit.
        mark[size_t(r) * size_t(m.width) + size_t(x)] |= marks.side[side - 1];
        switch (side) {
        case 1:
            if (m.In(x - 1, r - 1)) {
                --x, --r, side = 4;
            } else if (m.In(x, r - 1)) {
                --r;
                if (atStart()) return 1;
            } else {
                side = 2;
            }
            break;
        case 2:
            if (m.In(x + 1, r - 1)) {
                ++x, --r;
                if (atStart()) return 1;
                side = 1;
            } else if (m.In(x + 1, r)) {
                ++x;
            } else {
                side = 3;
            }
            break;
        case 3:
            if (m.In(x + 1, r + 1)) {
                ++x, ++r, side = 2;
            } else if (m.In(x, r + 1)) {
                ++r;
            } else {
                side = 4;
            }
            break;
        default:
            if (m.In(x - 1, r + 1)) {
                --x, ++r, side = 3;
            } else if (m.In(x - 1, r)) {
                --x;
            } else {
                // A lone pixel turns through sides 1, 2 and 3 and ends here on its fourth step.
                if (atStart()) return 1;
                side = 1;
            }
            break;
        }
    }
    return 0;
}

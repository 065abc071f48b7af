// Fill Stitch: the region of the seed's colour and stitch, traced as the knit colour fill traces
// it, then painted with the current stitch tiled from the placement rectangle.
#include "knit/stitch_placement.h"

#include "drawarea/image_buffers.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_fill.h"

#include "platform/cursor.h"

#include <algorithm>

int FillStitchRegion(int32_t x, int32_t y, const Rect& placement, Rect* bounds) {
    bounds->left = -1;
    if (g_CurrentStitch < 0 || !g_StitchTable[g_CurrentStitch]) return 1;
    if (x < 0 || y < 0 || x >= g_ImageWidth || y >= g_ImageHeight) return 1;
    CursorHandle cursor = ShowWaitCursor();
    g_FillDiagonals = 0;
    const uint8_t* seed = g_ImageBits + ImagePixelIndex(x, y) * 3;
    uint32_t colour = uint32_t(seed[0]) | uint32_t(seed[1]) << 8 | uint32_t(seed[2]) << 16;
    uint8_t stitch = g_KnitStitchPlane[KnitPlaneIndex(x, y)];
    int32_t row = g_ImageHeight - 1 - y;
    Rect traced = {-1, 0, 0, 0};
    int done = KnitTraceFillOutline(g_ImageBits, g_FramePlane, x, row, &traced);
    if (traced.left >= 0) {
        // The tracer's rectangles count storage rows, bottom-up; ours count image rows.
        int32_t low = std::min(traced.top, traced.bottom),
                high = std::max(traced.top, traced.bottom);
        *bounds = {traced.left, g_ImageHeight - 1 - high, traced.right, g_ImageHeight - 1 - low};
    }
    done = done && traced.left >= 0 &&
           KnitTraceFillHoles(g_ImageBits, g_FramePlane, traced, colour, stitch) &&
           FillStitchSpans(*bounds, placement, g_UndoRowSpans);
    SetCursor(cursor);
    return done;
}

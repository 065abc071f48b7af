#include "tools/align_lines_state.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "tools/tool_settings.h"

#include <algorithm>

namespace {

// The flags are read only within the count they were allocated with: a coordinate equal to
// the size, which the range test lets through, finds no flag at its own position.
int32_t NearestDistance(const uint8_t* flags, int32_t count, int32_t size, int32_t v) {
    int32_t below = -1, above = -1;
    for (int32_t i = std::min(v, count - 1); i >= 1 && flags; --i)
        if (flags[i] & 1) {
            below = i;
            break;
        }
    for (int32_t i = v; i < std::min(size, count) && flags; ++i)
        if (flags[i] & 1) {
            above = i;
            break;
        }
    if (below < 0 && above < 0) return v;
    if (above < 0 || (below >= 0 && v - below <= above - v)) return v - below;
    return v - above;
}

} // namespace

int AlignmentLinesVisible() {
    return g_AlignLinesOn && g_WorkMode == kWorkModeNormal ? 1 : 0;
}

Point FindNearestAlignmentLines(int32_t x, int32_t y) {
    if (x < 0 || x > g_ImageWidth || y < 0 || y > g_ImageHeight) return {x, y};
    return {NearestDistance(g_AlignColumnFlags, g_AlignColumnCount, g_ImageWidth, x),
            NearestDistance(g_AlignRowFlags, g_AlignRowCount, g_ImageHeight, y)};
}

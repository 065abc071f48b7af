/*
 * Draws and erases dashed guide lines in a byte mask over the image and keeps a short list of
 * boxes around what was marked. Drawing walks the clipped line through ForEachGuideByte and then
 * adds the line's box; erasing walks the same bytes but leaves the boxes alone. Clearing empties
 * both and redraws the view.
 */
#include "frame/guide_mask.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"

#include <algorithm>
#include <cstring>

uint8_t* g_GuideMask = nullptr;
GuideMaskBoxes g_GuideMaskBoxes = {};

namespace {

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The mask bytes of a guide line's range, clipped to the image; f(byte, index along it).
template <typename F> void ForEachGuideByte(int32_t x0, int32_t y0, int32_t x1, int32_t y1, F f) {
    if (!g_GuideMask) return;
    int32_t w = g_ImageWidth, h = g_ImageHeight;
    if (x0 == x1) {
        int32_t from = std::min(y0, y1), to = std::min(std::max(y0, y1), h - 1);
        if (x0 < 0 || x0 >= w) return;
        for (int32_t y = std::max(from, 0); y <= to; ++y)
            f(g_GuideMask[ImagePixelIndex(x0, y)], y - from);
        return;
    }
    int32_t row = std::min(y0, h - 1), from = std::min(x0, x1), to = std::max(x0, x1);
    if (row < 0) return;
    // The index counts from the unclipped start, so clipping does not shift the dashes: a line
    // from -4 shows its first pixel with index 4.
    for (int32_t x = std::max(from, 0); x <= std::min(to, w - 1); ++x)
        f(g_GuideMask[ImagePixelIndex(x, row)], x - from);
}

Rect GuideLineBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t w = g_ImageWidth, h = g_ImageHeight;
    if (x0 == x1)
        return {x0, std::max(std::min(y0, y1), 0), x0 + 1, std::min(std::max(y0, y1), h - 1) + 1};
    int32_t row = std::min(y0, h - 1);
    return {std::max(std::min(x0, x1), 0), row, std::min(std::max(x0, x1), w - 1) + 1, row + 1};
}

} // namespace

void AddGuideMaskBox(const Rect& box) {
    GuideMaskBoxes& g = g_GuideMaskBoxes;
    if (box.right <= box.left || box.bottom <= box.top) return;
    if (g.count < kGuideMaskBoxLimit) {
        g.boxes[g.count++] = box;
        return;
    }
    Rect all = box;
    // Reached only with all eight entries in use, so each one is valid; the ninth box joins them
    // and the count falls to 1.
    for (const Rect& b : g.boxes)
        all = Union(all, b);
    g.boxes[0] = all;
    g.count = 1;
}

void ClearGuideMaskBoxes() {
    g_GuideMaskBoxes.count = 0;
}

void DrawDashedGuideLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // 10 on, then 5 off and 11 on: past the first dash the pattern repeats every 16 bytes.
    ForEachGuideByte(x0, y0, x1, y1, [](uint8_t& b, int32_t i) {
        // Indexes 0 to 9 are set, 10 to 14 skipped, 15 to 25 set, 26 to 30 skipped.
        if (i < 10 || (i - 10) % 16 >= 5) b = 1;
    });
    AddGuideMaskBox(GuideLineBox(x0, y0, x1, y1));
}

void EraseDashedGuideLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The line's box stays listed, which still holds, as boxes only promise that no 1 lies outside
    // them.
    ForEachGuideByte(x0, y0, x1, y1, [](uint8_t& b, int32_t) { b = 0; });
}

void ClearGuideMask() {
    if (g_GuideMask) std::memset(g_GuideMask, 0, ImagePixelCount());
    ClearGuideMaskBoxes();
    RedrawViewInPlace();
}

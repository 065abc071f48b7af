#include "frame/guide_mask.h"

#include <algorithm>

uint8_t* g_GuideMask = nullptr;
GuideMaskBoxes g_GuideMaskBoxes = {};

namespace {

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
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
    for (const Rect& b : g.boxes)
        all = Union(all, b);
    g.boxes[0] = all;
    g.count = 1;
}

void ClearGuideMaskBoxes() {
    g_GuideMaskBoxes.count = 0;
}

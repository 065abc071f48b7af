/*
 * Keeps up to two composed rectangles of the layered picture so that repeated drawing need not
 * walk the layers again. KeepLayeredComposite refreshes an entry when its rectangle or inputs have
 * changed, and KeptLayeredRow then hands out pointers into it. Lookups do not compare the inputs
 * again, so the keeping call must come first whenever the layers may have changed.
 */
#include "layer/layered_composite_cache.h"

#include "drawarea/image_buffers.h"
#include "layer/layer_table.h"
#include "layer/layered_composite.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cstring>

namespace {

// A window-sized view or frame is kept; a whole large image at fit is composed per row.
constexpr int64_t kMaxKeptPixels = int64_t(1) << 22;

// What the composite depends on besides the layers' pixels, which no preview edits.
struct CompositeInputs {
    int32_t count = 0;
    Colour ground = 0, background = 0;
    struct Layer {
        int32_t shown;
        const uint8_t* bits;
        Rect bounds;
    } layers[kLayerSlots] = {};
    // Only the slots in use are compared. Bits are compared by address, so new pixels written into
    // the same buffer do not make the inputs differ.
    bool operator==(const CompositeInputs& o) const {
        if (count != o.count || ground != o.ground || background != o.background) return false;
        for (int32_t i = 0; i < count; ++i) {
            const Layer &a = layers[i], &b = o.layers[i];
            if (a.shown != b.shown || a.bits != b.bits || !SameRect(a.bounds, b.bounds))
                return false;
        }
        return true;
    }
    static bool SameRect(const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

CompositeInputs CurrentInputs() {
    CompositeInputs in;
    // The clamp keeps the loop within the fixed array even if the count were out of range.
    in.count = std::clamp(g_LayerCount, 0, kLayerSlots);
    in.ground = g_LayerGroundColour;
    in.background = g_BackgroundColour;
    for (int32_t i = 0; i < in.count; ++i) {
        const LayerRecord& l = g_LayerTable[i];
        in.layers[i] = {l.shown, l.bits, l.bounds};
    }
    return in;
}

// The buffer and its capacity outlast valid, so an entry that no longer applies can reuse its
// memory.
struct KeptComposite {
    Rect rect = {0, 0, 0, 0};
    CompositeInputs inputs;
    uint8_t* bits = nullptr;
    size_t capacity = 0;
    bool valid = false;
};

KeptComposite g_Kept[2];

void Compose(KeptComposite& k) {
    int32_t width = k.rect.right - k.rect.left;
    // Kept rows run from the top down, unlike the layers' own bottom-up rows.
    for (int32_t y = k.rect.top; y < k.rect.bottom; ++y)
        ComposeLayeredRow(k.rect.left, y, width,
                          k.bits + size_t(y - k.rect.top) * size_t(width) * 3);
}

bool Holds(const KeptComposite& k, int32_t left, int32_t y, int32_t count) {
    return k.valid && y >= k.rect.top && y < k.rect.bottom && left >= k.rect.left &&
           left + count <= k.rect.right;
}

} // namespace

void KeepLayeredComposite(int slot, Rect r) {
    // The mask maps whatever slot number is passed onto one of the two entries.
    KeptComposite& k = g_Kept[slot & 1];
    r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth),
         std::min(r.bottom, g_ImageHeight)};
    CompositeInputs inputs = CurrentInputs();
    if (k.valid && CompositeInputs::SameRect(k.rect, r) && k.inputs == inputs) return;
    // Cleared before the checks that can return early, so a failed refresh leaves no old picture
    // to be found.
    k.valid = false;
    int64_t pixels = int64_t(r.right - r.left) * (r.bottom - r.top);
    // Empty rectangles are refused, and so is more than 4194304 pixels: 2048 x 2048 is still kept,
    // 2049 x 2048 is not.
    if (r.right <= r.left || r.bottom <= r.top || pixels > kMaxKeptPixels) return;
    size_t bytes = size_t(pixels) * 3;
    // The buffer only grows. After a failed allocation the capacity is 0, so the next call tries
    // again.
    if (bytes > k.capacity) {
        FreeBlock(k.bits);
        k.bits = static_cast<uint8_t*>(AllocQuiet(bytes, 0));
        k.capacity = k.bits ? bytes : 0;
        if (!k.bits) return;
    }
    k.rect = r;
    k.inputs = inputs;
    Compose(k);
    k.valid = true;
}

// The pointer belongs to the cache and holds only until the entry is refreshed or freed. Null
// means that no entry covers the whole run, even if the two together would.
const uint8_t* KeptLayeredRow(int32_t left, int32_t y, int32_t count) {
    for (const KeptComposite& k : g_Kept) {
        if (!Holds(k, left, y, count)) continue;
        size_t width = size_t(k.rect.right - k.rect.left);
        return k.bits + (size_t(y - k.rect.top) * width + size_t(left - k.rect.left)) * 3;
    }
    return nullptr;
}

void FreeKeptLayeredComposite() {
    for (KeptComposite& k : g_Kept) {
        FreeBlock(k.bits);
        // Resetting the entry also clears its capacity, so a later keep allocates afresh instead
        // of writing into freed memory.
        k = {};
    }
}

#include "colour/colour_separation.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <cmath>
#include <cstring>

SeparationList g_SeparationList = {};

namespace {

constexpr size_t kColourBitSetBytes = size_t(1) << 21; // one bit per 24-bit colour

// Red << 16 | green << 8 | blue of an image pixel: one 4-byte load, which the image's spare
// row keeps inside the buffer at the last pixel.
uint32_t ColourKey(const uint8_t* bgr) {
    uint32_t v;
    std::memcpy(&v, bgr, 4);
    return v & 0xFFFFFF;
}

// The flag of each pixel's colour, looked up once per distinct colour of the list.
int ListedIndex(const uint8_t* bgr) {
    const SeparationList& l = g_SeparationList;
    for (int i = 0; i < l.count; ++i)
        if (std::memcmp(l.colours[i], bgr, 3) == 0) return i;
    return -1;
}

int32_t PreviewStride(int32_t width) {
    return (width / 8 + 1) * 8;
}

// Frame sample for output index i of n over a source of `size`: the first one when n is 1.
int32_t SampleIndex(int32_t i, int32_t n, int32_t size) {
    if (n <= 1) return 0;
    double step = double(size - 1) / double(n - 1);
    return int32_t(std::floor(i * step + 0.5));
}

} // namespace

void CollectSeparationColours() {
    SeparationList& l = g_SeparationList;
    l.count = 0;
    auto* seen = static_cast<uint8_t*>(AllocOrWarn(kColourBitSetBytes, 1));
    const Rect& f = g_FrameRect;
    uint32_t last = 0xFFFFFFFF; // no 24-bit key: the first pixel is always tested
    for (int32_t y = f.bottom - 1; y >= f.top && l.count <= kMaxSeparationColours; --y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(f.left, y) * kBytesPerPixel;
        for (int32_t x = f.left; x < f.right; ++x, p += kBytesPerPixel) {
            uint32_t key = ColourKey(p);
            // A run of one colour needs one test of the set.
            if (key == last) continue;
            last = key;
            uint8_t bit = uint8_t(1u << (key & 7));
            if (seen[key >> 3] & bit) continue;
            if (l.count == kMaxSeparationColours) {
                l.count = kMaxSeparationColours + 1; // stops both loops
                break;
            }
            seen[key >> 3] |= bit;
            std::memcpy(l.colours[l.count], p, 3);
            l.colours[l.count][3] = 0;
            l.selected[l.count++] = 0;
        }
    }
    if (l.count > kMaxSeparationColours) l.count = kMaxSeparationColours;
    FreeBlock(seen);
}

int SeparationMaskValue(const int32_t* selected, int32_t column, int32_t row) {
    const Rect& f = g_FrameRect;
    int32_t x = f.left + column, y = f.bottom - 1 - row;
    size_t index = ImagePixelIndex(x, y);
    if (!(g_FramePlane[index] & kFrameInside)) return 1;
    int listed = ListedIndex(g_ImageBits + index * kBytesPerPixel);
    return listed >= 0 && selected[listed] ? 0 : 1;
}

uint8_t* BuildSeparationMask(const int32_t* selected) {
    const Rect& f = g_FrameRect;
    int64_t width = f.right - f.left, height = f.bottom - f.top;
    auto* mask = static_cast<uint8_t*>(AllocQuiet(size_t(width * height), 0));
    if (!mask) return nullptr;
    // Each pixel's colour is looked up once: the answer is kept for the next equal pixel.
    uint32_t last = 0xFFFFFFFF;
    uint8_t lastValue = 1;
    uint8_t* out = mask;
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        size_t index = ImagePixelIndex(f.left, y);
        const uint8_t* p = g_ImageBits + index * kBytesPerPixel;
        const uint8_t* plane = g_FramePlane + index;
        for (int32_t x = 0; x < width; ++x, p += kBytesPerPixel) {
            if (!(plane[x] & kFrameInside)) {
                *out++ = 1;
                continue;
            }
            uint32_t key = ColourKey(p);
            if (key != last) {
                int listed = ListedIndex(p);
                lastValue = listed >= 0 && selected[listed] ? 0 : 1;
                last = key;
            }
            *out++ = lastValue;
        }
    }
    return mask;
}

void RenderSeparationPreview() {
    SeparationList& l = g_SeparationList;
    if (!l.previewBits) return;
    const Rect& f = g_FrameRect;
    int32_t width = f.right - f.left, height = f.bottom - f.top;
    size_t stride = size_t(PreviewStride(l.previewWidth)) * 3;
    for (int32_t r = 0; r < l.previewHeight; ++r) {
        uint8_t* out = l.previewBits + size_t(r) * stride;
        int32_t row = SampleIndex(r, l.previewHeight, height);
        for (int32_t c = 0; c < l.previewWidth; ++c, out += 3) {
            int32_t column = SampleIndex(c, l.previewWidth, width);
            std::memset(out, SeparationMaskValue(l.selected, column, row) ? 255 : 0, 3);
        }
    }
}

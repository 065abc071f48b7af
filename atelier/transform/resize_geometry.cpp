/*
 * Computes where a resized frame lands and which source pixels feed each of its pixels. The
 * rectangle functions work from the anchor, the mouse and a set of toggles, and differ just in
 * which toggles they read. The sampling functions map a target pixel back into the source through
 * g_ResizeParams, so its source and target fields must be set before they are called. Nearest
 * sampling picks one pixel; smooth sampling builds a footprint per axis and averages the pixels
 * under both.
 */
#include "transform/resize_geometry.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "transform/resize_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The source and target sizes start at 1 rather than 0 because the mappings divide by them.
ResizeParams g_ResizeParams = {0, 0, 0, 0, 1, 1, {-1, 0, 0, 0}, 1, 1, 0};

namespace {

// Lays `length` pixels from the anchor towards the mouse side.
void LayFromAnchor(int32_t anchor, int32_t mouse, int32_t length, int32_t* low, int32_t* high) {
    if (mouse >= anchor) {
        *low = anchor;
        *high = anchor + length - 1;
    } else {
        *high = anchor;
        *low = anchor - length + 1;
    }
}

// The product is formed in 64 bits and the result never drops below one pixel: 3 * 100 / 400 would
// be 0 and becomes 1.
int32_t Scaled(int64_t length, int32_t numerator, int32_t denominator) {
    return int32_t(std::max<int64_t>(length * numerator / denominator, 1));
}

// The mouse's x sets the width and the source ratio gives the height; y only chooses up or down.
// If the height passes the image's top or bottom it is cut, and the width is recomputed from what
// is left. Source 200 x 100, anchor (10, 10), x = 109: width 100, height 50, bottom 59. In an
// image 40 rows high, bottom becomes 39, height 30, width 60 and right 69.
void AspectRect(Rect* r, int32_t x, int32_t y) {
    const ResizeParams& p = g_ResizeParams;
    int32_t ax = p.anchorX, ay = p.anchorY;
    r->left = std::min(ax, x);
    r->right = std::max(ax, x);
    int32_t h = Scaled(int64_t(std::abs(int64_t(x) - ax)) + 1, p.sourceHeight, p.sourceWidth);
    LayFromAnchor(ay, y, h, &r->top, &r->bottom);
    int clamped = 0;
    if (y >= ay && r->bottom >= g_ImageHeight) {
        r->bottom = g_ImageHeight - 1;
        clamped = 1;
    }
    if (y < ay && r->top < 0) {
        r->top = 0;
        clamped = 1;
    }
    if (!clamped) return;
    int32_t w = Scaled(int64_t(r->bottom) - r->top + 1, p.sourceWidth, p.sourceHeight);
    LayFromAnchor(ax, x, w, &r->left, &r->right);
}

double SourceEdge(int32_t offset, int32_t sourceSize, int32_t targetSize, int32_t sourceStart) {
    return double(int64_t(offset) * sourceSize) / double(targetSize) + sourceStart;
}

// Splits the source interval a..b into whole pixels with edge weights. Shrinking 3 pixels to 2,
// the first target pixel covers 0..1.5: pixels 0 and 1 with weights 1 and 0.5. The second covers
// 1.5..3: pixel 1 with 0.5, and pixel 2 with 1 after the empty pixel 3 is dropped.
FootprintSpan Footprint(double a, double b) {
    int32_t ia = int32_t(std::floor(a)), ib = int32_t(std::floor(b));
    // The whole interval lies inside one pixel, as happens when enlarging, so its weight is the
    // interval's length.
    if (ib <= a) return {ia, ia, b - a, b - a};
    FootprintSpan s = {ia, ib, 1.0 - (a - ia), b - ib};
    // A last pixel of weight 0 adds exactly nothing to any sum, so it is not visited.
    if (s.lastWeight == 0) {
        --s.last;
        s.lastWeight = 1.0;
    }
    return s;
}

double SpanWeight(const FootprintSpan& s, int32_t i) {
    // First is tested before last because both can be the same pixel. For 0.5..1 the last pixel is
    // dropped and lastWeight becomes 1, yet the right weight is firstWeight, 0.5.
    if (i == s.first) return s.firstWeight;
    if (i == s.last) return s.lastWeight;
    return 1.0;
}

uint32_t PixelAt(const uint8_t* source, int32_t x, int32_t y) {
    const uint8_t* p = source + ImagePixelIndex(x, y) * kBytesPerPixel;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

} // namespace

ResizeToggles CardResizeToggles() {
    return {ResizeSubCommands[kResizeAspectRatio].state != 0,
            ResizeSubCommands[kResizeHorizontal].state != 0,
            ResizeSubCommands[kResizeVertical].state != 0};
}

Rect* ComputeResizedRectWith(Rect* out, int32_t x, int32_t y, const ResizeToggles& toggles) {
    const ResizeParams& p = g_ResizeParams;
    int32_t ax = p.anchorX, ay = p.anchorY;
    // The toggles are ranked, not combined: aspect wins over width only, and width only over
    // height only.
    if (toggles.aspect) {
        AspectRect(out, x, y);
    } else if (toggles.widthOnly) {
        out->left = std::min(ax, x);
        out->right = std::max(ax, x);
        // The fixed side keeps the source's height, but still flips above or below the anchor with
        // the mouse.
        LayFromAnchor(ay, y, p.sourceHeight, &out->top, &out->bottom);
    } else if (toggles.heightOnly) {
        out->top = std::min(ay, y);
        out->bottom = std::max(ay, y);
        LayFromAnchor(ax, x, p.sourceWidth, &out->left, &out->right);
    } else {
        *out = {std::min(ax, x), std::min(ay, y), std::max(ax, x), std::max(ay, y)};
    }
    return out;
}

Rect* ComputeResizedRect(Rect* out, int32_t x, int32_t y) {
    return ComputeResizedRectWith(out, x, y, CardResizeToggles());
}

ResizeToggles BarResizeToggles() {
    return {ResizeBarSubCommands[kResizeBarAspectRatio].state != 0,
            ResizeBarSubCommands[kResizeBarHorizontal].state != 0,
            ResizeBarSubCommands[kResizeBarVertical].state != 0};
}

Rect* ComputeResizedRectBar(Rect* out, int32_t x, int32_t y) {
    return ComputeResizedRectWith(out, x, y, BarResizeToggles());
}

int32_t NearestSourceColumn(int32_t x) {
    const ResizeParams& p = g_ResizeParams;
    // The offset is multiplied before dividing, in 64 bits, to keep precision: with 200 source
    // columns on 100 target columns, offset 15 reads source offset 30.
    return p.sourceLeft + int32_t(int64_t(x - p.target.left) * p.sourceWidth / p.targetWidth);
}

int32_t NearestSourceRow(int32_t y) {
    const ResizeParams& p = g_ResizeParams;
    return p.sourceTop + int32_t(int64_t(y - p.target.top) * p.sourceHeight / p.targetHeight);
}

FootprintSpan ColumnFootprint(int32_t x) {
    const ResizeParams& p = g_ResizeParams;
    // Counted from the full target's left edge, not from the part inside the image, so cutting the
    // target does not shift the picture. Edge i + 1 of one column is edge i of the next, so
    // neighbouring footprints meet without gap or overlap.
    int32_t i = x - p.target.left;
    return Footprint(SourceEdge(i, p.sourceWidth, p.targetWidth, p.sourceLeft),
                     SourceEdge(i + 1, p.sourceWidth, p.targetWidth, p.sourceLeft));
}

FootprintSpan RowFootprint(int32_t y) {
    const ResizeParams& p = g_ResizeParams;
    int32_t i = y - p.target.top;
    return Footprint(SourceEdge(i, p.sourceHeight, p.targetHeight, p.sourceTop),
                     SourceEdge(i + 1, p.sourceHeight, p.targetHeight, p.sourceTop));
}

uint32_t AverageFootprint(const uint8_t* source, const FootprintSpan& columns,
                          const FootprintSpan& rows) {
    // A pixel outside the buffer (a row above the top or below the bottom, or the column past
    // the last pixel of the top row) adds nothing.
    double b = 0, g = 0, r = 0, total = 0;
    for (int32_t row = rows.first; row <= rows.last; ++row) {
        if (row < 0 || row >= g_ImageHeight) continue;
        double rowWeight = SpanWeight(rows, row);
        int32_t last = row == 0 ? std::min(columns.last, g_ImageWidth - 1) : columns.last;
        const uint8_t* px = source + ImagePixelIndex(columns.first, row) * kBytesPerPixel;
        for (int32_t column = columns.first; column <= last; ++column, px += 3) {
            double w = rowWeight * SpanWeight(columns, column);
            b += px[0] * w;
            g += px[1] * w;
            r += px[2] * w;
            // Only weights actually counted are summed, so a footprint partly outside the buffer
            // is still a true mean and does not darken.
            total += w;
        }
    }
    // Nothing under the footprint was inside the buffer; the frame's top-left pixel stands in and
    // a division by zero is avoided.
    if (total == 0) return PixelAt(source, g_FrameRect.left, g_FrameRect.top);
    // The means are at least 0.5, where truncation is the floor.
    auto channel = [total](double sum) { return uint32_t(int64_t(sum / total + 0.5)); };
    return channel(b) | channel(g) << 8 | channel(r) << 16;
}

uint32_t SampleResizedPixel(const uint8_t* source, int32_t x, int32_t y) {
    if (g_ResizeParams.smooth) return SmoothResizedPixel(source, x, y);
    return PixelAt(source, NearestSourceColumn(x), NearestSourceRow(y));
}

uint32_t SmoothResizedPixel(const uint8_t* source, int32_t x, int32_t y) {
    return AverageFootprint(source, ColumnFootprint(x), RowFootprint(y));
}

/*
 * Recolours the marked pixels inside the frame by moving each channel by the distance from their
 * mean colour to a target, and draws the same change into a small preview buffer. The mean has to
 * be computed first, since a target is measured against it. Changes read the undo copy and write
 * the image, while the mean is taken from the image as it stands. With gray tone on, a pixel's
 * grey stands in for its three channels before the move.
 */
#include "colour/tonal_change.h"

#include "colour/change_colour_preview.h"
#include "colour/colour_precision.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "shell/ui_metrics.h"

#include <algorithm>
#include <cmath>
#include <vector>

int32_t g_GrayToneOn = 0;
uint8_t g_MarkedMeanColour[3] = {0, 0, 0};
uint32_t g_TonalTarget = 0;
uint32_t g_TonalPreviousTarget = 0;
// Allocated when the panel is created and freed when it is destroyed; null in between, which
// RenderTonalPreview checks.
uint8_t* g_TonalPreviewBits = nullptr;
int32_t g_TonalPreviewWidth = 0;
int32_t g_TonalPreviewHeight = 0;
TonalLayout g_TonalLayout = {};

namespace {

constexpr uint8_t kMarkedAndFramed = kFrameInside | kColourGroupMark;
constexpr uint8_t kOutsideGrey = 233;

// Cuts the frame to the image so that ForEachMarkedPixel stays within the planes. A frame wholly
// outside gives right <= left or bottom <= top, which makes the loops run zero times.
Rect FrameInImage() {
    const Rect& f = g_FrameRect;
    return {std::max(f.left, 0), std::max(f.top, 0), std::min(f.right, g_ImageWidth),
            std::min(f.bottom, g_ImageHeight)};
}

uint8_t Clamp(int32_t v) {
    return uint8_t(std::clamp(v, 0, 255));
}

Rect Scaled(int x, int y, int width, int height) {
    int left = ScaleX(x), top = ScaleY(y);
    return {left, top, left + ScaleX(width), top + ScaleY(height)};
}

// Visits every marked framed pixel of the frame rectangle with its image and saved bytes.
template <typename Visit> void ForEachMarkedPixel(Visit visit) {
    Rect f = FrameInImage();
    for (int32_t y = f.top; y < f.bottom; ++y) {
        size_t at = ImagePixelIndex(f.left, y);
        const uint8_t* plane = g_FramePlane + at;
        uint8_t* p = g_ImageBits + at * kBytesPerPixel;
        const uint8_t* saved = g_UndoBits + at * kBytesPerPixel;
        // The step of 3 has to equal kBytesPerPixel, which placed the row start.
        for (int32_t x = f.left; x < f.right; ++x, ++plane, p += 3, saved += 3)
            if ((*plane & kMarkedAndFramed) == kMarkedAndFramed) visit(p, saved);
    }
}

int32_t GreyOfSquares(int32_t squares) {
    return int32_t(std::sqrt(double(squares) * (1.0 / 3.0)));
}

// The grey of every R² + G² + B², worked out once: a sqrt per pixel costs more than the whole
// rest of a change.
const uint8_t* GreyTable() {
    static const std::vector<uint8_t> table = [] {
        // White has the largest sum, 3 × 255² = 195075, hence the + 1. R 200, G 150, B 100 sums to
        // 72500 and gives grey 155.
        std::vector<uint8_t> t(3 * 255 * 255 + 1);
        for (size_t s = 0; s < t.size(); ++s)
            t[s] = uint8_t(GreyOfSquares(int32_t(s)));
        return t;
    }();
    return table.data();
}

int32_t GreyOf(const uint8_t* table, const uint8_t* bgr) {
    return table[bgr[0] * bgr[0] + bgr[1] * bgr[1] + bgr[2] * bgr[2]];
}

} // namespace

int32_t GrayToneValue(int32_t r, int32_t g, int32_t b) {
    return GreyOfSquares(r * r + g * g + b * b);
}

// Averages the image, not the undo copy, so the image has to hold the saved colours or their grey
// tones at this moment; after an applied change the mean would include that change. The division
// truncates, and with no marked pixel the mean is 0.
void ComputeMarkedMeanColour() {
    int64_t sum[3] = {0, 0, 0}, count = 0;
    ForEachMarkedPixel([&](const uint8_t* p, const uint8_t*) {
        sum[0] += p[0], sum[1] += p[1], sum[2] += p[2], ++count;
    });
    for (int i = 0; i < 3; ++i)
        g_MarkedMeanColour[i] = count ? uint8_t(sum[i] / count) : 0;
}

// The target's low byte is blue, so t, m, saved and out all run B, G, R. A target equal to the
// mean gives back the saved value, or its grey with gray tone on.
void TonalPixel(const uint8_t* saved, uint32_t target, uint8_t* out) {
    const int32_t t[3] = {int32_t(target & 0xFF), int32_t(target >> 8 & 0xFF),
                          int32_t(target >> 16 & 0xFF)};
    const uint8_t* m = g_MarkedMeanColour;
    if (g_GrayToneOn) {
        int32_t g = GrayToneValue(saved[2], saved[1], saved[0]);
        for (int i = 0; i < 3; ++i)
            out[i] = Clamp(t[i] + g - m[i]);
        return;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = Clamp(saved[i] + t[i] - m[i]);
}

void ApplyTonalChange(uint32_t target) {
    // Every value of each channel moved by target minus mean and clamped, in pixel order B, G, R.
    uint8_t moved[3][256];
    for (int c = 0; c < 3; ++c) {
        // With target 180 and mean 150, d is 30: a saved 100 becomes 130 and a saved 240 stops at
        // 255. The saved 240 itself is untouched, so the next target starts from it again.
        int32_t d = int32_t(target >> 8 * c & 0xFF) - g_MarkedMeanColour[c];
        for (int32_t v = 0; v < 256; ++v)
            moved[c][v] = Clamp(v + d);
    }
    if (g_GrayToneOn) {
        const uint8_t* grey = GreyTable();
        ForEachMarkedPixel([&](uint8_t* p, const uint8_t* s) {
            int32_t g = GreyOf(grey, s);
            p[0] = moved[0][g], p[1] = moved[1][g], p[2] = moved[2][g];
        });
        return;
    }
    ForEachMarkedPixel([&](uint8_t* p, const uint8_t* s) {
        p[0] = moved[0][s[0]], p[1] = moved[1][s[1]], p[2] = moved[2][s[2]];
    });
}

void MakeMarkedGrayTone() {
    const uint8_t* grey = GreyTable();
    ForEachMarkedPixel([&](uint8_t* p, const uint8_t* saved) {
        p[0] = p[1] = p[2] = uint8_t(GreyOf(grey, saved));
    });
}

void RenderTonalPreview(uint32_t target) {
    Rect f = FrameInImage();
    int32_t width = g_TonalPreviewWidth, height = g_TonalPreviewHeight;
    if (!g_TonalPreviewBits || f.right <= f.left || f.bottom <= f.top) return;
    double stepX = SampleStep(f.right - f.left, width),
           stepY = SampleStep(f.bottom - f.top, height);
    double rowPosition = 0.0;
    for (int32_t j = 0; j < height; ++j, rowPosition += stepY) {
        // Row 0 of the buffer takes the frame's bottom row, and y falls as j rises.
        int32_t y = f.bottom - 1 - int32_t(std::floor(rowPosition + 0.5));
        uint8_t* out = g_TonalPreviewBits + size_t(PreviewStride(width)) * j;
        double column = 0.0;
        for (int32_t i = 0; i < width; ++i, column += stepX, out += 3) {
            size_t at = ImagePixelIndex(f.left + int32_t(std::floor(column + 0.5)), y);
            const uint8_t* saved = g_UndoBits + at * kBytesPerPixel;
            uint8_t plane = g_FramePlane[at];
            if (!(plane & kFrameInside))
                out[0] = out[1] = out[2] = kOutsideGrey;
            else if (plane & kColourGroupMark)
                TonalPixel(saved, target, out);
            else
                out[0] = saved[0], out[1] = saved[1], out[2] = saved[2];
        }
    }
}

// Has to run before the panel is created, because its controls and preview size are taken from
// these rectangles.
void ComputeTonalLayout() {
    TonalLayout& l = g_TonalLayout;
    l.preview = Scaled(93, 6, 155, 200);
    const int sliderX[3] = {11, 40, 70}, valueX[3] = {11, 37, 63};
    for (int i = 0; i < 3; ++i) {
        l.sliders[i] = Scaled(sliderX[i], 35, 17, 150);
        l.values[i] = Scaled(valueX[i], 210, 24, 16);
    }
    l.lighter = Scaled(11, 15, 76, 15);
    l.darker = Scaled(11, 190, 76, 15);
    l.swatch = Scaled(11, 232, 76, 55);
    l.show = Scaled(93, 210, 155, 20);
    l.restore = Scaled(93, 235, 155, 20);
    l.addColours = Scaled(93, 260, 155, 20);
}

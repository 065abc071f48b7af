/*
 * Paints a gradation into the region around a start point. Each fill gives FillRampRegion two
 * callbacks: the first seeds the generator, builds the gradient and finishes the ramp for the fill
 * rectangle, and the second paints. For each pixel the ramp gives a place, and a random draw turns
 * that place into one of two neighbouring gradient entries. The knit modes use their own painters
 * instead.
 */
#include "tools/shade.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "knitedit/knit_painters.h"
#include "tools/random.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

ShadeGradient g_ShadeGradient = {};
BrushRamp g_ShadeRamp = {};

namespace {

uint8_t Channel(int32_t colour, int shift) {
    return uint8_t(colour >> shift);
}

void CopyColour(uint8_t* pixel, const uint8_t* colour) {
    pixel[0] = colour[0];
    pixel[1] = colour[1];
    pixel[2] = colour[2];
}

// The generator is seeded anew for every fill.
void PrepareShade() {
    SeedRandom(uint32_t(std::time(nullptr)));
    BuildShadeGradient();
}

} // namespace

void BuildShadeGradient() {
    int32_t a = g_ShadeFirstColour, b = g_ShadeSecondColour;
    int32_t n = 0;
    // The largest channel difference sets the number of steps, so no channel changes by more than
    // one level per step. It is at most 255, so entries 0 .. n fit the 256 places.
    for (int shift : {0, 8, 16})
        n = std::max(n, std::abs(Channel(b, shift) - Channel(a, shift)));
    g_ShadeGradient.steps = n;
    for (int32_t i = 0; i <= n; ++i)
        for (int c = 0; c < 3; ++c) {
            // Entry bytes are Blue, Green, Red; COLORREF shifts are Red 0, Green 8, Blue 16.
            int shift = 16 - 8 * c;
            double first = Channel(a, shift), second = Channel(b, shift);
            // With red going 10 to 20 and green 0 to 5, n is 10 and entry 3 has red 13 and green
            // 1.5, stored as 2. Equal colours give n = 0 and a single entry, without a division by
            // zero.
            double v = n == 0 ? first : first + i * (second - first) / n;
            g_ShadeGradient.colours[i][c] = uint8_t(std::floor(v + 0.5));
        }
}

const uint8_t* ShadeColourAtPlace(double t) {
    int32_t n = g_ShadeGradient.steps;
    double l = t * n;
    int32_t k = int32_t(std::floor(l));
    // With n = 10 and t = 0.37, l is 3.7 and k is 3; about 70 draws in 100 move on to entry 4.
    if (double(NextRandom()) / kRandomMax < l - k) ++k;
    // Rounding can put a corner pixel a hair beyond the ramp's end.
    return g_ShadeGradient.colours[std::clamp(k, 0, n)];
}

int ApplyLinearShade(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rect* region) {
    region->left = -1;
    // Returns 1, since 0 would mean stopped by Esc; the region's left of -1 says there is nothing
    // to redraw.
    if (!SetupRampLine(&g_ShadeRamp, x0, y0, x1, y1)) return 1;
    return FillRampRegion(
        x0, y0, region,
        [](const Rect& fill) {
            PrepareShade();
            ComputeRampLineEnds(&g_ShadeRamp, fill);
        },
        [](const Rect& fill) {
            if (KnitWorkMode())
                return KnitLinearShade(g_ImageBits, g_FramePlane, fill.left, fill.top, fill.right,
                                       fill.bottom, g_UndoRowSpans);
            return PaintRampRuns(fill, [](uint8_t* pixel, int32_t x, int32_t row) {
                CopyColour(pixel, ShadeColourAtPlace(LinearRampPlace(g_ShadeRamp, x, row)));
            });
        });
}

int ApplyCircularShade(int32_t x, int32_t y, Rect* region) {
    return FillRampRegion(
        x, y, region,
        [x, y](const Rect& fill) {
            PrepareShade();
            // The ramp counts rows from the bottom while y counts from the top: in an image 100
            // high, y = 0 becomes row 99.
            SetupRampCircle(&g_ShadeRamp, fill, x, g_ImageHeight - 1 - y);
        },
        [](const Rect& fill) {
            if (KnitWorkMode())
                return KnitCircularShade(g_ImageBits, g_FramePlane, fill.left, fill.top, fill.right,
                                         fill.bottom, g_UndoRowSpans);
            return PaintRampRuns(fill, [](uint8_t* pixel, int32_t px, int32_t row) {
                CopyColour(pixel, ShadeColourAtPlace(CircularRampPlace(g_ShadeRamp, px, row)));
            });
        });
}

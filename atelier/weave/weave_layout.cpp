/*
 * Computes the per-pixel colour and cell maps for one direction of the cloth, writing into the
 * caller's buffers and keeping no state. Band edges come from the running yarn sum, not from
 * added-up rounded widths, so rounding errors do not accumulate.
 */
#include "weave/weave_layout.h"

#include <cmath>
#include <cstring>

namespace {

// Exchanges the red and blue bytes: 0x0A141E becomes 0x1E140A.
uint32_t ScreenColour(uint32_t colourReference) {
    return (colourReference & 0xFF) << 16 | (colourReference & 0xFF00) |
           (colourReference >> 16 & 0xFF);
}

// The pixel edge after running sum c, clamped to the length; NaN and infinity clamp too.
int32_t BandEdge(double c, double density, double resolution, int32_t length) {
    // At density 80 and resolution 100 a running sum of 10 yarns gives 12.5 + 0.5, so the edge is
    // pixel 13.
    double e = std::floor(c / density * resolution + 0.5);
    return e < double(length) ? int32_t(e) : length;
}

} // namespace

double LaidOutYarn(const WeaveBand& band) {
    return std::isfinite(band.yarns) && band.yarns > 0 ? band.yarns : 0;
}

void LayOutWeaveBands(const WeaveBand* bands, int32_t count, double density, double resolution,
                      int repeat, uint32_t* colours, int32_t length) {
    int32_t pos = 0;
    double sum = 0;
    while (count > 0 && pos < length) {
        int32_t passStart = pos;
        for (int32_t k = 0; k < count && pos < length; ++k) {
            sum += LaidOutYarn(bands[k]);
            int32_t end = BandEdge(sum, density, resolution, length);
            uint32_t colour = ScreenColour(bands[k].colour);
            for (; pos < end; ++pos)
                colours[pos] = colour;
        }
        // Without the second test, a list whose yarns sum to 0 would repeat for ever.
        if (!repeat || pos == passStart) break;
    }
    if (pos < length) std::memset(colours + pos, 0, size_t(length - pos) * sizeof *colours);
}

double LaidOutYarns(const WeaveBand* bands, int32_t count) {
    double sum = 0;
    for (int32_t k = 0; k < count; ++k)
        sum += LaidOutYarn(bands[k]);
    return sum;
}

int32_t WeaveCellPixels(double resolution, double density) {
    constexpr double kMaxCell = 1 << 30;
    double cell = std::floor(resolution / density + 0.5);
    // The negated test also catches NaN. 300 / 80 rounds to 4 pixels, while 20 / 80 rounds to 0
    // and becomes 1.
    if (!(cell >= 1)) return 1;
    return cell < kMaxCell ? int32_t(cell) : int32_t(kMaxCell);
}

void FillStructureIndex(int32_t* cells, int32_t length, int32_t cellPixels, int32_t period) {
    int32_t cell = 0, within = 0;
    for (int32_t i = 0; i < length; ++i) {
        cells[i] = cell;
        // With cellPixels 2 and period 3 the cells run 0 0 1 1 2 2 0.
        if (++within < cellPixels) continue;
        within = 0;
        if (++cell == period) cell = 0;
    }
}
